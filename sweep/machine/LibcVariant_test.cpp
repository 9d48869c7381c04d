// glibc's strstr choice as mirrored: each feature and preference that decides
// it, and the tunables that change the preferences.
#include "sweep/machine/LibcVariant.h"

#include <gnu/libc-version.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Hand-built facts are put through StrstrVariant and tunables strings through ApplyTunables, so
// these results do not depend on the processor running the tests. This helper is the base the
// variant tests start from: all four features active and both preferences false, which gives
// AVX-512, so each case changes only what it is about. The last two tests do ask the running
// process, and therefore either set the environment themselves or read the glibc version first.
StrstrFacts AllFeatures() {
  StrstrFacts facts;
  facts.avx512vl = facts.avx512bw = facts.avx512dq = facts.bmi2 = true;
  return facts;
}

TEST(StrstrVariant, NeedsEveryFeatureAndNoPreferenceAgainst) {
  StrstrFacts noBw = AllFeatures();
  noBw.avx512bw = false;
  // Copied after the feature is cleared, so noBw and noBwFast differ only in the rating of
  // unaligned loads, which alone decides between generic C and SSE2.
  StrstrFacts noBwFast = noBw;
  noBwFast.fastUnalignedLoad = true;
  StrstrFacts preferNo = AllFeatures();
  // All four features stay active here, so nothing but the preference can turn AVX-512 down.
  preferNo.preferNoAvx512 = true;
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

TEST(StrstrVariant, NamesEveryMissingFeature) {
  // Takes the features to clear as pointers to members, the second one optional. Unaligned loads
  // are rated fast in the result, so these cases fall to SSE2 and their texts differ only in the
  // features named.
  const auto without = [](bool StrstrFacts::*feature, bool StrstrFacts::*other = nullptr) {
    StrstrFacts facts = AllFeatures();
    facts.*feature = false;
    if (other) facts.*other = false;
    facts.fastUnalignedLoad = true;
    return facts;
  };
  // The one case here built without the helper above: fastUnalignedLoad stays false, so the
  // preference is given as the reason in the generic text too.
  StrstrFacts preferNoSlow = AllFeatures();
  preferNoSlow.preferNoAvx512 = true;
  StrstrFacts missingAndPreferNo = without(&StrstrFacts::avx512dq);
  missingAndPreferNo.preferNoAvx512 = true;
  const struct {
    StrstrFacts facts;
    std::string variant;
  } cases[] = {
      {without(&StrstrFacts::avx512vl), "SSE2 (__strstr_sse2_unaligned: without AVX512VL active)"},
      {without(&StrstrFacts::avx512bw), "SSE2 (__strstr_sse2_unaligned: without AVX512BW active)"},
      {without(&StrstrFacts::avx512dq), "SSE2 (__strstr_sse2_unaligned: without AVX512DQ active)"},
      {without(&StrstrFacts::bmi2), "SSE2 (__strstr_sse2_unaligned: without BMI2 active)"},
      {without(&StrstrFacts::avx512vl, &StrstrFacts::bmi2),
       "SSE2 (__strstr_sse2_unaligned: without AVX512VL, BMI2 active)"},
      // A missing feature is the reason, whatever glibc prefers.
      {missingAndPreferNo, "SSE2 (__strstr_sse2_unaligned: without AVX512DQ active)"},
      {preferNoSlow,
       "generic C (__strstr_generic, the portable two-way search: glibc prefers no AVX-512 here, and unaligned "
       "loads not rated fast)"},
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
      // hwcaps after another tunable, and another tunable after it
      {"glibc.malloc.check=3:glibc.cpu.hwcaps=Prefer_No_AVX512", true, true},
      {"glibc.malloc.check=3:glibc.elision.enable=1:glibc.cpu.hwcaps=-Fast_Unaligned_Load", false, false},
      {"glibc.cpu.hwcaps=Prefer_No_AVX512:glibc.malloc.check=3", true, true},
      // two hwcaps tunables: both apply, in order
      {"glibc.cpu.hwcaps=Prefer_No_AVX512:glibc.cpu.hwcaps=-Fast_Unaligned_Load", true, false},
      {"glibc.cpu.hwcaps=Prefer_No_AVX512,AVX2_Usable,-Fast_Unaligned_Load", true, false},
      // a name that only starts like a preference is another name
      {"glibc.cpu.hwcaps=Prefer_No_AVX512X,-Fast_Unaligned_Loads", false, true},
  };
  for (const auto& c : cases) {
    // Fresh facts for each row, so no row inherits what an earlier one set. They start as
    // preferNoAvx512 false and fastUnalignedLoad true; a row expecting false, true therefore says
    // that its string leaves both as they were, or, where an entry is set and then cleared, that
    // the last one wins.
    StrstrFacts facts;
    facts.fastUnalignedLoad = true;
    ApplyTunables(c.tunables, facts);
    EXPECT_EQ(facts.preferNoAvx512, c.preferNoAvx512) << (c.tunables ? c.tunables : "null");
    EXPECT_EQ(facts.fastUnalignedLoad, c.fastUnalignedLoad) << (c.tunables ? c.tunables : "null");
  }
}

TEST(ApplyTunables, ClearsAPreferenceThatWasSet) {
  StrstrFacts facts;
  // Starts from the opposite of the table above, a preference already true and a rating already
  // false, to show that an entry replaces either value.
  facts.preferNoAvx512 = true;
  ApplyTunables("glibc.cpu.hwcaps=-Prefer_No_AVX512,Fast_Unaligned_Load", facts);
  EXPECT_FALSE(facts.preferNoAvx512);
  EXPECT_TRUE(facts.fastUnalignedLoad);
  // Features are not preferences: the facts' features stay as they are.
  StrstrFacts all = AllFeatures();
  // The text for AVX-512 requires all four features, so a single one cleared by this string would
  // make the two variants differ.
  ApplyTunables("glibc.cpu.hwcaps=-AVX512VL,-AVX512BW,-AVX512DQ,-BMI2", all);
  EXPECT_EQ(StrstrVariant(all), StrstrVariant(AllFeatures()));
}

TEST(ReadStrstrFacts, TakesThePreferencesFromTheTunables) {
  // Whatever glibc's defaults on this processor, the tunables decide.
  const char* saved = std::getenv("GLIBC_TUNABLES");
  // Copied before the first setenv, which may invalidate the pointer getenv returned. After that,
  // saved is used only to tell whether the variable existed.
  const std::string before = saved ? saved : "";
  setenv("GLIBC_TUNABLES", "glibc.malloc.check=0:glibc.cpu.hwcaps=Prefer_No_AVX512,-Fast_Unaligned_Load", 1);
  // The two reads are made under opposite settings of both preferences. A processor's defaults can
  // agree with at most one setting of each, so the expectations below cannot all hold by the
  // defaults alone.
  const StrstrFacts set = ReadStrstrFacts();
  setenv("GLIBC_TUNABLES", "glibc.cpu.hwcaps=-Prefer_No_AVX512,Fast_Unaligned_Load", 1);
  const StrstrFacts cleared = ReadStrstrFacts();
  // A variable that was not set is removed again rather than left empty, so later tests in this
  // process find the environment as it was.
  if (saved)
    setenv("GLIBC_TUNABLES", before.c_str(), 1);
  else
    unsetenv("GLIBC_TUNABLES");
  EXPECT_TRUE(set.preferNoAvx512);
  EXPECT_FALSE(set.fastUnalignedLoad);
  EXPECT_FALSE(cleared.preferNoAvx512);
  EXPECT_TRUE(cleared.fastUnalignedLoad);
}

TEST(LibcVersion, NamesTheRunningGlibc) {
  const std::string version = gnu_get_libc_version();
  // Either branch can be the one taken, depending on the machine's glibc, so a single run checks
  // the text with the note or the text without it.
  if (version == "2.36")
    EXPECT_EQ(LibcVersion(), "glibc 2.36");
  else
    EXPECT_EQ(LibcVersion(), "glibc " + version + " (the variants are named by glibc 2.36's rule, which may differ)");
}

}  // namespace
