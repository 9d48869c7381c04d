// glibc's strstr and strcasestr selection, mirrored (LibcVariant.h).
#include "sweep/machine/LibcVariant.h"

#include <cpuid.h>
#include <gnu/libc-version.h>
// The header spells its results _Bool, the C name, which g++ takes in C++
// and clang++ does not.
#ifdef __clang__
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#ifdef __clang__
#undef _Bool
#endif

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// The processor's features and glibc's two preferences are gathered into a StrstrFacts, and a
// fixed order of tests turns them into words naming the strstr in use. ReadStrstrFacts fills in
// the features and the vendor's defaults first and then hands the struct to ApplyTunables, so that
// an entry in the environment overrides a default. StrstrVariant looks at nothing but the struct,
// so any combination can be put to it on any processor. LibcVersion compares the running version
// with this constant.
constexpr std::string_view MirroredVersion = "2.36";

bool IsIntel() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return false;
  char vendor[13] = {};
  // CPUID leaf 0 spells the vendor across EBX, EDX and ECX in that order, so edx is copied before
  // ecx. The thirteenth byte stays zero and ends the string.
  std::memcpy(vendor, &ebx, 4);
  std::memcpy(vendor + 4, &edx, 4);
  std::memcpy(vendor + 8, &ecx, 4);
  return std::string_view(vendor) == "GenuineIntel";
}

}  // namespace

void ApplyTunables(const char* tunables, StrstrFacts& facts) {
  if (!tunables) return;
  // GLIBC_TUNABLES is name=value pairs separated by ':'; hwcaps' value is a
  // list separated by ','.
  std::string_view rest(tunables);
  while (!rest.empty()) {
    const std::size_t end = rest.find(':');
    const std::string_view pair = rest.substr(0, end);
    // Taken before the key is tested, since the continue below would otherwise meet the same pair
    // forever. The last pair needs its own case: npos + 1 wraps to 0 and would give the whole
    // string again.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    constexpr std::string_view Key = "glibc.cpu.hwcaps=";
    if (pair.substr(0, Key.size()) != Key) continue;
    std::string_view list = pair.substr(Key.size());
    while (!list.empty()) {
      const std::size_t comma = list.find(',');
      std::string_view entry = list.substr(0, comma);
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
      // "-Prefer_No_AVX512" gives clear = true and leaves the bare name, so the preference becomes
      // false. An empty entry, as between two commas, matches neither name.
      const bool clear = !entry.empty() && entry[0] == '-';
      if (clear) entry.remove_prefix(1);
      if (entry == "Prefer_No_AVX512") facts.preferNoAvx512 = !clear;
      if (entry == "Fast_Unaligned_Load") facts.fastUnalignedLoad = !clear;
    }
  }
}

StrstrFacts ReadStrstrFacts() {
  StrstrFacts facts;
  facts.avx512vl = CPU_FEATURE_ACTIVE(AVX512VL);
  facts.avx512bw = CPU_FEATURE_ACTIVE(AVX512BW);
  facts.avx512dq = CPU_FEATURE_ACTIVE(AVX512DQ);
  facts.bmi2 = CPU_FEATURE_ACTIVE(BMI2);
  const bool intel = IsIntel();
  // The defaults use what the processor has, whatever the tunables disable.
  facts.preferNoAvx512 = intel && !CPU_FEATURE_PRESENT(AVX512ER) && !CPU_FEATURE_PRESENT(AVX_VNNI);
  facts.fastUnalignedLoad = intel && CPU_FEATURE_PRESENT(SSE4_2);
  ApplyTunables(std::getenv("GLIBC_TUNABLES"), facts);
  return facts;
}

std::string StrstrVariant(const StrstrFacts& facts) {
  const struct {
    bool active;
    const char* name;
  } features[] = {
      {facts.avx512vl, "AVX512VL"}, {facts.avx512bw, "AVX512BW"}, {facts.avx512dq, "AVX512DQ"}, {facts.bmi2, "BMI2"}};
  std::string missing, all;
  for (const auto& f : features) {
    all += all.empty() ? f.name : std::string(", ") + f.name;
    if (!f.active) missing += missing.empty() ? f.name : std::string(", ") + f.name;
  }
  // Missing features are collected before this test so that they take precedence as the reason:
  // with BMI2 inactive and preferNoAvx512 set, the text says "without BMI2 active" and leaves the
  // preference out.
  if (missing.empty() && !facts.preferNoAvx512) return "AVX-512 (__strstr_avx512: the processor has " + all + ")";
  const std::string why = !missing.empty() ? "without " + missing + " active" : "glibc prefers no AVX-512 here";
  if (facts.fastUnalignedLoad) return "SSE2 (__strstr_sse2_unaligned: " + why + ")";
  return "generic C (__strstr_generic, the portable two-way search: " + why + ", and unaligned loads not rated fast)";
}

std::string StrcasestrVariant() {
  return "generic C (__strcasestr, the portable two-way search: glibc has one strcasestr for every processor)";
}

std::string LibcVersion() {
  const std::string version = gnu_get_libc_version();
  std::string out = "glibc " + version;
  if (version != MirroredVersion)
    out += " (the variants are named by glibc " + std::string(MirroredVersion) + "'s rule, which may differ)";
  return out;
}
