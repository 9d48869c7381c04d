#pragma once
// Which implementation of strstr and strcasestr this process gets from glibc,
// in words for the console's head and the run's context: glibc picks one of
// several at load time from the processor's features, so the same binary
// races a different library search on another machine, or under
// GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX512BW.
//
// The choice mirrors glibc 2.36's rule for x86-64:
//   strstr      __strstr_avx512 when AVX512VL, AVX512BW, AVX512DQ and BMI2 are
//               active and glibc does not prefer to avoid AVX-512; otherwise
//               __strstr_sse2_unaligned when glibc rates unaligned loads as
//               fast; otherwise __strstr_generic (the portable two-way search)
//   strcasestr  one implementation for every processor (the portable two-way
//               search); glibc selects none
// The features are read with <sys/platform/x86.h>, which reflects the
// tunables. The two preferences, Prefer_No_AVX512 and Fast_Unaligned_Load,
// are glibc's own and not published: they are taken from glibc.cpu.hwcaps in
// GLIBC_TUNABLES when it names them, and otherwise from glibc's defaults
// (Prefer_No_AVX512 on Intel processors that have neither AVX512ER nor
// AVX-VNNI; Fast_Unaligned_Load on Intel processors with SSE4.2, and not on
// AMD's).
#include <string>

struct StrstrFacts {
  bool avx512vl = false, avx512bw = false, avx512dq = false, bmi2 = false;
  bool preferNoAvx512 = false;
  bool fastUnalignedLoad = false;
};

// The facts of this process: its features, its tunables and glibc's defaults.
StrstrFacts ReadStrstrFacts();

// The preferences after the tunables string `tunables` (GLIBC_TUNABLES's
// value, or null): glibc.cpu.hwcaps entries "Prefer_No_AVX512" and
// "-Prefer_No_AVX512", "Fast_Unaligned_Load" and "-Fast_Unaligned_Load" set
// and clear them, the last entry winning; other entries change nothing here.
void ApplyTunables(const char* tunables, StrstrFacts& facts);

// "AVX-512 (__strstr_avx512: the processor has AVX512VL, AVX512BW, AVX512DQ,
// BMI2)", "SSE2 (__strstr_sse2_unaligned: ...)" or "generic C
// (__strstr_generic: ...)", saying why. The generic search is plain C, built
// for the baseline x86-64, that calls glibc's other string functions (each
// chosen for the processor in turn) for its first-byte scan.
std::string StrstrVariant(const StrstrFacts& facts);

// The strcasestr implementation, in the same words.
std::string StrcasestrVariant();

// "glibc 2.36", from gnu_get_libc_version(); with a note when it is not the
// version whose rule is mirrored.
std::string LibcVersion();
