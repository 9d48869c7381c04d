// glibc's strstr choice as mirrored: each feature and preference that decides
// it, and the tunables that change the preferences.
#include "sweep/LibcVariant.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins down the strstr choice through the exact text StrstrVariant returns, which names the
// variant and the reason for it. The cases start from facts with the four processor features on
// and then change one or two of them. The tunables test runs strings through ApplyTunables, which
// edits the facts in place, and reads back the two preferences.
StrstrFacts AllFeatures() {
  StrstrFacts facts;
  facts.avx512vl = facts.avx512bw = facts.avx512dq = facts.bmi2 = true;
  return facts;
}

TEST(StrstrVariant, NeedsEveryFeatureAndNoPreferenceAgainst) {
  StrstrFacts noBw = AllFeatures();
  noBw.avx512bw = false;
  StrstrFacts noBwFast = noBw;
  // Differs from noBw by this preference alone, which moves the fallback from the generic search
  // to SSE2.
  noBwFast.fastUnalignedLoad = true;
  StrstrFacts preferNo = AllFeatures();
  preferNo.preferNoAvx512 = true;
  // With fast loads set, the fallback is SSE2 although no feature is missing.
  preferNo.fastUnalignedLoad = true;
  StrstrFacts noBmi2 = AllFeatures();
  noBmi2.bmi2 = false;
  const struct {
    StrstrFacts facts;
    std::string variant;
  } cases[] = {
      {AllFeatures(), "AVX-512 (__strstr_avx512: the processor has AVX512VL, AVX512BW, AVX512DQ, BMI2)"},
      {noBw,
       "generic C (__strstr_generic, the portable two-way search: without AVX512BW active, and unaligned loads "
       "not rated fast)"},
      {noBwFast, "SSE2 (__strstr_sse2_unaligned: without AVX512BW active)"},
      {preferNo, "SSE2 (__strstr_sse2_unaligned: glibc prefers no AVX-512 here)"},
      {noBmi2,
       "generic C (__strstr_generic, the portable two-way search: without BMI2 active, and unaligned loads not "
       "rated fast)"},
  };
  for (const auto& c : cases) EXPECT_EQ(StrstrVariant(c.facts), c.variant);
}

TEST(ApplyTunables, SetsAndClearsThePreferences) {
  const struct {
    const char* tunables;
    bool preferNoAvx512, fastUnalignedLoad;
  } cases[] = {
      {nullptr, false, true},
      {"", false, true},
      {"glibc.cpu.hwcaps=-AVX512BW", false, true},  // a feature, not a preference
      {"glibc.cpu.hwcaps=Prefer_No_AVX512", true, true},
      {"glibc.cpu.hwcaps=-Fast_Unaligned_Load,Prefer_No_AVX512", true, false},
      {"glibc.malloc.check=3:glibc.cpu.hwcaps=Prefer_No_AVX512,-Prefer_No_AVX512", false, true},
      {"glibc.cpu.x86_hwcaps=Prefer_No_AVX512", false, true},  // not the key
  };
  for (const auto& c : cases) {
    StrstrFacts facts;
    // Starts on, so that -Fast_Unaligned_Load has something to clear and the other rows show it
    // left alone.
    facts.fastUnalignedLoad = true;
    // Where one string both sets and clears Prefer_No_AVX512, the later entry wins, so that row
    // ends false.
    ApplyTunables(c.tunables, facts);
    EXPECT_EQ(facts.preferNoAvx512, c.preferNoAvx512) << (c.tunables ? c.tunables : "null");
    EXPECT_EQ(facts.fastUnalignedLoad, c.fastUnalignedLoad) << (c.tunables ? c.tunables : "null");
  }
}

// rfind from position 0 can match only at the start, which makes this a prefix test.
TEST(LibcVersion, NamesTheRunningGlibc) { EXPECT_EQ(LibcVersion().rfind("glibc 2.", 0), 0u) << LibcVersion(); }

}  // namespace
