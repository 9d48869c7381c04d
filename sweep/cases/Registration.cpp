// The sweep's cases and the plan's (Registration.h).
#include "sweep/cases/Registration.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <type_traits>
#include <utility>

#include "console/Printable.h"
#include "driver/BenchText.h"
#include "driver/PlanRows.h"
#include "search/pair/PairBlock.h"
#include "sweep/cases/Context.h"
#include "sweep/contenders/EveryOccurrence.h"
#include "sweep/contenders/Roster.h"
#include "sweep/inputs/AdversaryClasses.h"
#include "sweep/inputs/Inputs.h"
#include "sweep/inputs/Needles.h"
#include "sweep/inputs/RealTexts.h"
#include "sweep/inputs/Sha256.h"
#include "sweep/inputs/TextFile.h"
#include "sweep/inputs/WorstShapes.h"
#include "sweep/machine/Machine.h"

namespace sweep {

using namespace contender;

std::vector<Preparation>& Preparations() {
  static std::vector<Preparation> preparations;
  return preparations;
}

std::vector<Skipped>& SkippedCases() {
  static std::vector<Skipped> skipped;
  return skipped;
}

double Minimum(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

namespace {

// Needles live as long as the run: the registered cases point into them.
// Each distinct needle has storage of its own, whole pages that start on a
// page boundary, the needle at its start and its terminator after it, so
// that a needle lies at the same place within its page in every run (heap
// addresses move from run to run) whatever its length. The same bytes asked
// for again (the same needle for another contender) are the same storage:
// every contender of a case reads its needle at the same address.
const char* KeepNeedle(std::string_view needle) {
  constexpr std::size_t Page = 4096;
  struct Free {
    void operator()(char* pages) const { std::free(pages); }
  };
  // Keyed by a view of the kept bytes themselves: a long needle is held once.
  static std::map<std::string_view, std::unique_ptr<char, Free>> kept;
  auto found = kept.find(needle);
  if (found == kept.end()) {
    const std::size_t pages = (needle.size() + 1 + Page - 1) / Page;
    char* storage = static_cast<char*>(std::aligned_alloc(Page, pages * Page));
    if (storage == nullptr) throw std::bad_alloc();
    std::memcpy(storage, needle.data(), needle.size());
    storage[needle.size()] = '\0';
    found = kept.emplace(std::string_view(storage, needle.size()), std::unique_ptr<char, Free>(storage)).first;
  }
  return found->second.get();
}

// The largest text a contender is swept on (contenders/Contract.h).
template <Contender C>
constexpr int32_t SizeLimit() {
  if constexpr (requires { C::SizeLimit; })
    return C::SizeLimit;
  else
    return std::numeric_limits<int32_t>::max();
}

std::string CaseName(std::string_view contender, std::string_view text, std::string_view needle, int32_t size) {
  return std::string(contender) + "/" + std::string(text) + "/" + std::string(needle) + "/" + std::to_string(size);
}
std::string CaseName(std::string_view contender, Family family, std::string_view needle, int32_t size) {
  return CaseName(contender, FamilyName(family), needle, size);
}

// A family's group, as its "text NAME" context and its cases' records give it.
std::string_view GroupOf(Family family) { return Adversarial(family) ? "adversarial" : "synthetic"; }

// The cap on a contender whose worst case is quadratic (contenders/Contract.h:
// Quadratic) in the adversarial families, which are built to make candidates
// verify at length: a case whose text's length times its needle's, the byte
// compares of that worst case, passes the cap is refused with the reason.
// Past 2^26 a call costs a tenth of a second or more at a compare a cycle,
// and a case makes a dozen calls and more; within it lie the 16- and 42-byte
// needles at every size and the 256-byte one at 64 KiB, so that how the
// worst case grows still shows. The worst set, which is there to show that
// growth to the longest needle, takes its own cap (WorstQuadraticCap). On
// the ordinary families a candidate fails within a few bytes: no cap there.
struct QuadraticCap {
  int64_t compares;
  const char* words;  // the cap and where it holds, for the reason
};
inline constexpr QuadraticCap SweepCap = {int64_t{1} << 26, "2^26 on the adversarial families"};
inline constexpr QuadraticCap WorstCap = {WorstQuadraticCap, "2^28 in the worst set"};
static_assert(WorstQuadraticCap == int64_t{1} << 28);

template <Contender C>
std::string QuadraticRefusal(bool adversarial, int32_t size, int32_t length, const QuadraticCap& cap = SweepCap) {
  if constexpr (requires { C::Quadratic(); }) {
    const int64_t compares = int64_t{size} * length;
    const char* why = C::Quadratic();
    if (why != nullptr && adversarial && compares > cap.compares)
      return std::string("quadratic: ") + why + "; here " + std::to_string(size) + " x " + std::to_string(length) +
             " = " + std::to_string(compares) + " byte compares at worst, past the cap of " + cap.words;
  }
  return "";
}

// The other needles whose searches separate a needle's one-off calls
// (OtherNeedles, timing/OneOff.h), for the context: "others KEY", one a
// line (a line break in a needle is written \x0a).
void RecordOthers(const std::string& key, const std::string& bytes) {
  std::string lines;
  for (const std::string& other : OtherNeedles(bytes, OtherCount)) {
    if (!lines.empty()) lines += '\n';
    lines += Printable(other, Utf8::Kept);
  }
  Contexts().push_back({"others " + key, lines});
}

// A synthetic needle's bytes for the context, "needle FAMILY/SIZE/NAME",
// once however many contenders take it, and its others.
void RecordSyntheticNeedle(const std::string& key, const std::string& bytes) {
  static std::set<std::string> recorded;
  if (!recorded.insert(key).second) return;
  Contexts().push_back({"needle " + key, Printable(bytes, Utf8::Kept)});
  RecordOthers(key, bytes);
}

// The name of a synthetic needle: its length, and for a case-folding
// contender its letter case ("n16", "n16uc", "n16lc").
std::string SyntheticNeedleName(int32_t length, bool folding, LetterCase letterCase) {
  std::string name = "n" + std::to_string(length);
  if (folding) name += letterCase == LetterCase::Upper ? "uc" : "lc";
  return name;
}

// Contender C on one family's text of `size` bytes with its needle of
// `length` bytes, or the case listed as skipped past a quadratic cap.
template <Contender C>
void RegisterSynthetic(Family family, int32_t size, int32_t length, LetterCase letterCase,
                       const QuadraticCap& cap = SweepCap) {
  const std::string needleName = SyntheticNeedleName(length, C::Rule != Match::Exact, letterCase);
  const std::string name = CaseName(C::Name, family, needleName, size);
  if (std::string why = QuadraticRefusal<C>(Adversarial(family), size, length, cap); !why.empty()) {
    SkippedCases().push_back({name, std::move(why)});
    return;
  }
  const Text& text = CaseText(family, size, length);
  const std::string bytes = Needle(family, size, length, letterCase);
  RecordSyntheticNeedle(std::string(FamilyName(family)) + "/" + std::to_string(size) + "/" + needleName, bytes);
  Register<C>(name, Case{text.bytes, text.length, KeepNeedle(bytes), length},
              {FamilyName(family), GroupOf(family), "", needleName});
}

// One contender on every family, size and needle length (Inputs.h: the texts
// past the caches only in the found family, with the 5- and 42-byte needles;
// the long needles and the adversarial families at 64 KiB and 1 MiB).
// Case-folding contenders get the needle with a-z raised to A-Z ("uc"), so
// that every letter must be folded to match; on the smallest texts also as it
// occurs in the text ("lc"), which shows what folding costs them.
template <Contender C>
void RegisterSweep() {
  constexpr bool folding = C::Rule != Match::Exact;
  for (Family family : Families)
    for (int32_t length : NeedleLengths)
      for (LetterCase letterCase : {LetterCase::AsIs, LetterCase::Upper}) {
        if (!folding && letterCase == LetterCase::Upper) continue;
        for (int32_t size : TheMachine().sizes) {
          if (!InSweep(family, size, length)) continue;
          if (folding && letterCase == LetterCase::AsIs && size > FoldingAsIsLimit) continue;
          if (size > SizeLimit<C>()) continue;
          RegisterSynthetic<C>(family, size, length, letterCase);
        }
      }
}

// One contender on the worst set (WorstShapes.h): every shape at
// WorstTextSize with every needle of WorstNeedleLengths, case-folding
// contenders with the raised needle ("uc"), as on every text larger than
// FoldingAsIsLimit; the floor once on each shape's text.
template <Contender C>
void RegisterWorstShapes() {
  if (WorstTextSize > SizeLimit<C>()) return;
  for (const WorstShape& shape : WorstShapes) {
    if constexpr (C::Kind == ContenderKind::Floor) {
      const Text& text = CaseText(shape.family, WorstTextSize, WorstNeedleLengths.front());
      Register<C>(CaseName(C::Name, shape.family, "any", WorstTextSize),
                  Case{text.bytes, text.length, KeepNeedle(""), 0}, {FamilyName(shape.family), GroupOf(shape.family), "", "any"});
    } else {
      for (int32_t length : WorstNeedleLengths)
        RegisterSynthetic<C>(shape.family, WorstTextSize, length,
                             C::Rule == Match::Exact ? LetterCase::AsIs : LetterCase::Upper, WorstCap);
    }
  }
}

// The floor on every text size of every family, once per text ("any"
// needle: it searches for none). Where a family makes a text per needle
// length, the floor reads the one of its shortest needle at that size: the
// floor's time does not depend on the bytes.
template <Contender C>
void RegisterFloor() {
  for (Family family : Families)
    for (int32_t size : TheMachine().sizes)
      for (int32_t length : NeedleLengths) {
        if (!InSweep(family, size, length)) continue;
        const Text& text = CaseText(family, size, length);
        Register<C>(CaseName(C::Name, family, "any", size), Case{text.bytes, text.length, KeepNeedle(""), 0},
                    {FamilyName(family), GroupOf(family), "", "any"});
        break;
      }
}

// For the context, once each: a classes' family as RecordFamily records
// the others' ("text adv_run": its group first, then what it is built
// against), and a class needle's place in words ("class n16at7": the
// reporter names a worst case's class by it).
void RecordClass(AdversaryFamily family, const std::string& needleName, int index) {
  static std::set<std::string> recorded;
  const std::string text(AdversaryFamilyName(family));
  if (recorded.insert("text " + text).second)
    Contexts().push_back({"text " + text, "adversarial, made by the program: " + std::string(AdversaryFamilyAim(family))});
  if (recorded.insert("class " + needleName).second)
    Contexts().push_back({"class " + needleName, std::string(ClassName(index))});
}

// One contender on the adversaries' position classes (AdversaryClasses.h):
// every class of every family, needle length and size when `full`, the
// default sweep's sample when not. Needles are named as in RegisterSweep,
// and the case-folding contenders take the raised needle ("uc") only: these
// texts are all larger than FoldingAsIsLimit.
template <Contender C>
void RegisterClasses(bool full) {
  constexpr bool folding = C::Rule != Match::Exact;
  for (AdversaryFamily family : AdversaryFamilies)
    for (int32_t length : ClassNeedleLengths)
      for (int index = 0; index < ClassCount; ++index) {
        const int32_t odd = OddPositions(length)[static_cast<std::size_t>(index)];
        const std::string needleName = ClassNeedleName(length, odd) + (folding ? "uc" : "");
        for (int32_t size : ClassTextSizes) {
          if (!full && !InDefaultSample(family, size, length, index)) continue;
          RecordClass(family, ClassNeedleName(length, odd), index);
          if (size > SizeLimit<C>()) continue;
          const std::string name = CaseName(C::Name, AdversaryFamilyName(family), needleName, size);
          if (std::string why = QuadraticRefusal<C>(true, size, length); !why.empty()) {
            SkippedCases().push_back({name, std::move(why)});
            continue;
          }
          const Text& text = ClassText(family, size, length, odd);
          const std::string bytes =
              ClassNeedle(family.shape, length, odd, folding ? LetterCase::Upper : LetterCase::AsIs);
          RecordSyntheticNeedle(std::string(AdversaryFamilyName(family)) + "/" + std::to_string(size) + "/" + needleName,
                                bytes);
          Register<C>(name, Case{text.bytes, text.length, KeepNeedle(bytes), length},
                      {AdversaryFamilyName(family), "adversarial", "", needleName});
        }
      }
}

// The floor on each family's texts of the classes registered, once per
// family and size, on the text of the first class there.
template <Contender C>
void RegisterClassFloor(bool full) {
  for (AdversaryFamily family : AdversaryFamilies)
    for (int32_t size : ClassTextSizes) {
      bool done = false;
      for (int32_t length : ClassNeedleLengths)
        for (int index = 0; index < ClassCount && !done; ++index) {
          if (!full && !InDefaultSample(family, size, length, index)) continue;
          const Text& text = ClassText(family, size, length, OddPositions(length)[static_cast<std::size_t>(index)]);
          Register<C>(CaseName(C::Name, AdversaryFamilyName(family), "any", size),
                      Case{text.bytes, text.length, KeepNeedle(""), 0},
                      {AdversaryFamilyName(family), "adversarial", "", "any"});
          done = true;
        }
    }
}

// The adversaries' full set of classes, and the floor on their texts.
void RegisterAdversaries() {
  ForEachContender([]<class C>(Entry<C>) {
    if constexpr (C::Kind == ContenderKind::Floor)
      RegisterClassFloor<C>(true);
    else
      RegisterClasses<C>(true);
  });
}

// A call on the benchmark's own text (SearchText, 16-byte aligned), with one
// of its patterns.
template <Contender C>
void RegisterPlan(std::string_view name, const char* pattern) {
  const Case c{SearchText, static_cast<int32_t>(std::strlen(SearchText)), pattern,
               static_cast<int32_t>(std::strlen(pattern))};
  Register<C>("plan/" + std::string(name), c, {"plan", "plan", "", name});
}

// The contender that makes a plan row's call (driver/PlanRows.h).
template <PlanCall Call>
struct PlanContender;
// clang-format off
template <> struct PlanContender<PlanCall::CrtStrStr> { using type = Strstr; };
template <> struct PlanContender<PlanCall::Finstr> { using type = FinstrSearch; };
template <> struct PlanContender<PlanCall::InstrQX> { using type = InstrQXSearch; };
template <> struct PlanContender<PlanCall::InStringV> { using type = InStringVSearch; };
template <> struct PlanContender<PlanCall::InstrCiMode1> { using type = InstrCiFolded; };
template <> struct PlanContender<PlanCall::InstrCiMode2> { using type = InstrCiFirstFolded; };
template <> struct PlanContender<PlanCall::BoyerMoore> { using type = BoyerMooreSearch; };
template <> struct PlanContender<PlanCall::BMKestrum> { using type = BMKestrumSearch; };
template <> struct PlanContender<PlanCall::BMiKestrum> { using type = BMiKestrumSearch; };
template <> struct PlanContender<PlanCall::Istring> { using type = IstringSearch; };
template <> struct PlanContender<PlanCall::StrStrI> { using type = Strcasestr; };
// clang-format on

// The benchmark's own calls, row by row as searchbench times them
// (driver/PlanRows.h), so that a plan case's ticks/call can be put beside the
// report's average; each is named by its row's name ("plan/InstrCi_1s"),
// even where the sweep names the contender otherwise (strstr, strcasestr). A
// row without an accumulator repeats the call of the row before it, and has
// no case of its own. The floor comes first, on the same text.
template <int... Row>
void RegisterBenchmarkRows(std::integer_sequence<int, Row...>) {
  RegisterPlan<FloorStrlen>("floor_strlen", ShortPattern);
  const auto row = []<int Test>(std::integral_constant<int, Test>) {
    if constexpr (PlanRows[Test].accumulator != NoAccumulator) {
      using C = typename PlanContender<PlanRows[Test].call>::type;
      RegisterPlan<C>(PlanRows[Test].name, PlanRows[Test].pattern);
    }
  };
  (row(std::integral_constant<int, Row>{}), ...);
}

// A text the sweep reads (a real text's cut, the user's file) with its
// needles: the exact ones, and the same with ASCII letters' case swapped for
// the case-folding contenders (named with "uc" after the exact one's name).
struct ReadText {
  std::string name;
  std::string_view group;  // real or file
  std::string genre;       // a real text's, else ""
  const Text* text;
  std::vector<ChosenNeedle> needles;
  std::vector<ChosenNeedle> swapped;
  std::string zeroRefusal;  // why zero-terminated contenders cannot search it, or ""
};

// One contender on a read text, both kinds of case: the first occurrence,
// and every occurrence ("/all"). A zero-terminated contender is refused on a
// text that holds a byte 0, with the reason listed.
template <Contender C>
void RegisterOnText(const ReadText& t) {
  const int32_t size = t.text->length;
  if (size > SizeLimit<C>()) return;
  const auto both = [&](const std::string& name, const Case& c, std::string_view needle) {
    if (C::Takes == Input::ZeroTerminated && !t.zeroRefusal.empty()) {
      SkippedCases().push_back({name, t.zeroRefusal});
      SkippedCases().push_back({name + "/all", t.zeroRefusal});
      return;
    }
    Register<C>(name, c, {t.name, t.group, t.genre, needle});
    Register<EveryOccurrence<C>>(name + "/all", c, {t.name, t.group, t.genre, needle, true});
  };
  const std::string prefix = std::string(C::Name) + "/" + t.name + "/";
  if constexpr (C::Kind == ContenderKind::Floor) {
    both(prefix + "any/" + std::to_string(size), Case{t.text->bytes, size, KeepNeedle(""), 0}, "any");
  } else {
    constexpr bool folding = C::Rule != Match::Exact;
    const std::vector<ChosenNeedle>& needles = folding ? t.swapped : t.needles;
    for (std::size_t i = 0; i < needles.size(); ++i) {
      // The swapped needle's name is the exact one's with "uc" (SwappedCase).
      const std::string& name = needles[i].name;
      const std::string& bytes = needles[i].bytes;
      both(prefix + name + "/" + std::to_string(size),
           Case{t.text->bytes, size, KeepNeedle(bytes), static_cast<int32_t>(bytes.size())}, name);
    }
  }
}

void RegisterText(const ReadText& t) {
  ForEachContender([&]<class C>(Entry<C>) { RegisterOnText<C>(t); });
}

// The needles of a read text for the context: "needle <text>/<size>/<name>".
void RecordNeedles(const std::string& key, const std::vector<ChosenNeedle>& needles) {
  for (const ChosenNeedle& n : needles) {
    Contexts().push_back({"needle " + key + "/" + n.name, Printable(n.bytes, Utf8::Kept)});
    RecordOthers(key + "/" + n.name, n.bytes);
  }
}

// The real texts the machine has, each at the cut sizes of this set.
void RegisterRealTexts() {
  static const RealTexts texts = LoadRealTexts();
  for (const std::string& line : texts.leftOut) {
    std::fprintf(stderr, "searchsweep: %s\n", line.c_str());
    // "text NAME left out: reason" -> key "left out NAME"
    const std::size_t colon = line.find(": ");
    const std::string name = line.substr(5, line.find(' ', 5) - 5);
    Contexts().push_back({"left out " + name, colon == std::string::npos ? line : line.substr(colon + 2)});
  }
  for (const RealText& real : texts.texts) {
    record::Input input{real.name, real.package, real.version, real.genre, {}, real.wholeLength, {}};
    for (std::size_t from = 0; from < real.paths.size();) {
      const std::size_t space = std::min(real.paths.find(' ', from), real.paths.size());
      if (space > from) input.paths.push_back(real.paths.substr(from, space - from));
      from = space + 1;
    }
    std::string note = "real " + real.package + " " + real.version + " " + real.paths + "; " +
                       std::to_string(real.wholeLength) + " bytes";
    for (const TextCut& cut : real.cuts) {
      if (std::find(RealTextSizes.begin(), RealTextSizes.end(), cut.size) == RealTextSizes.end()) continue;
      const std::string_view bytes(cut.text.bytes, static_cast<std::size_t>(cut.size));
      const std::string sha256 = Sha256Hex(bytes);
      note += "; sha256 of the first " + std::to_string(cut.size) + " bytes " + sha256;
      input.cuts.push_back({cut.size, sha256});
      ReadText t{real.name, "real", real.genre, &cut.text, ChooseNeedles(bytes), {}, ZeroByteRefusal(bytes)};
      t.swapped = SwappedCase(t.needles);
      RecordNeedles(real.name + "/" + std::to_string(cut.size), t.needles);
      RegisterText(t);
    }
    record::AddInput(std::move(input));
    Contexts().push_back({"text " + real.name, note});
    Contexts().push_back({"genre " + real.name, real.genre});
  }
}

// The user's file with the needles given, or the rule's when none is.
void RegisterUserText(const UserText& file) {
  const std::string_view bytes(file.text.bytes, static_cast<std::size_t>(file.text.length));
  ReadText t{"file", "file", "", &file.text, {}, {}, ZeroByteRefusal(bytes)};
  t.needles = file.needles;
  t.swapped = SwappedCase(t.needles);
  RecordNeedles("file", t.needles);
  const std::string sha256 = Sha256Hex(bytes);
  record::AddInput({"file", "", "", "", {file.path}, file.text.length, {{file.text.length, sha256}}});
  Contexts().push_back({"text file", "file " + Printable(file.path, Utf8::Kept) + " " +
                                         std::to_string(file.text.length) + " bytes; sha256 " + sha256});
  RegisterText(t);
}

// A family's text for the context, "text NAME": the first word is the
// text's group, which the reporter ranks by, then what it is.
void RecordFamily(Family family) {
  Contexts().push_back({"text " + std::string(FamilyName(family)),
                        Adversarial(family) ? "adversarial, made by the program: " + std::string(FamilyAim(family))
                                            : std::string("synthetic, made by the program")});
}

void RegisterDefault() {
  RegisterBenchmarkRows(std::make_integer_sequence<int, TestCount>());
  ForEachContender([]<class C>(Entry<C> entry) {
    if (entry.plan == PlanCase::Own) RegisterPlan<C>(C::Name, C::Rule == Match::Exact ? ShortPattern : ShortPatternCi);
  });
  ForEachContender([]<class C>(Entry<C>) {
    if constexpr (C::Kind == ContenderKind::Floor) {
      RegisterFloor<C>();
      RegisterClassFloor<C>(false);
    } else {
      RegisterSweep<C>();
      RegisterClasses<C>(false);
    }
  });
  for (Family family : Families) RecordFamily(family);
}

// The worst set: every contender on every worst shape (WorstShapes.h).
void RegisterWorst() {
  ForEachContender([]<class C>(Entry<C>) { RegisterWorstShapes<C>(); });
  for (const WorstShape& shape : WorstShapes) RecordFamily(shape.family);
}

}  // namespace

RunWatch& Watch() {
  static RunWatch watch;
  return watch;
}

std::vector<std::pair<std::string, std::string>>& Contexts() {
  static std::vector<std::pair<std::string, std::string>> contexts;
  return contexts;
}

std::string_view SweepSetName(SweepSet set) {
  switch (set) {
    case SweepSet::Default:
      return "default";
    case SweepSet::Adversaries:
      return "adversaries";
    case SweepSet::Worst:
      return "worst";
    case SweepSet::Real:
      return "real";
    case SweepSet::File:
      break;
  }
  return "file";
}

void RegisterAll(SweepSet set, const UserText* file) {
  Contexts().push_back({"one-off",
                        "each one-off call timed alone, after the same contender's searches on the same text "
                        "for the " +
                            std::to_string(OtherCount) +
                            " other needles of its needle's length and last byte recorded as \"others KEY\" "
                            "(KEY as for \"needle KEY\"), in turn (fewer before a call too slow for all), and a "
                            "read of the bytes it reads"});
  Contexts().push_back({"set", std::string(SweepSetName(set))});
  switch (set) {
    case SweepSet::Default:
      record::Run().set = "default";
      RegisterDefault();
      break;
    case SweepSet::Worst:
      record::Run().set = "worst";
      RegisterWorst();
      break;
    case SweepSet::Adversaries:
      record::Run().set = "adversaries";
      RegisterAdversaries();
      break;
    case SweepSet::Real:
      record::Run().set = "real";
      RegisterRealTexts();
      break;
    case SweepSet::File:
      record::Run().set = "file";
      RegisterUserText(*file);
      break;
  }
}

void RecordKinds() {
  ForEachContender([]<class C>(Entry<C>) {
    AddContext("kind " + std::string(C::Name), std::string(KindName(C::Kind)));
    AddContext("match " + std::string(C::Name), std::string(MatchName(C::Rule)));
    record::Run().contenders.push_back(
        {std::string(C::Name), std::string(KindName(C::Kind)), std::string(MatchName(C::Rule))});
  });
  for (const auto& [key, value] : LibraryContext()) AddContext(key, value);
  // The form each of PairBlock and PairBlockCi calls on this processor, so
  // that a verdict naming a form can name the routine to call beside it.
  const std::string width = PairWidthName(PairBlockWidth());
  AddContext("dispatch PairBlock", "PairBlock_" + width);
  AddContext("dispatch PairBlockCi", "PairBlockCi_" + width);
  record::Run().dispatch = {{"PairBlock", "PairBlock_" + width}, {"PairBlockCi", "PairBlockCi_" + width}};
}

}  // namespace sweep
