// pairblock_find TEXT NEEDLE: the offset of NEEDLE's first occurrence in
// TEXT, exactly and with ASCII letters' case folded, by the searches that pick
// the widest form this processor runs, then by each named form: those the
// processor does not run are left uncalled, as PairBlockRuns says, for on such
// a processor they would stop on an instruction it lacks. Last, a finder
// built once for NEEDLE (exact and folded) searches TEXT and then each of its
// suffixes that start at a word, the offsets counted from TEXT's start.
//
//   $ pairblock_find 'a Needle, a needle' needle
//   dispatched to avx2
//   PairBlock: 12
//   PairBlockCi: 2
//   PairBlock_sse2: 12
//   ...
//   PairBlock_avx512: not run on this processor
//   PairBlockFinder: 12 12 12 12
//   PairBlockFinderCi: 2 2 12 12
#include <searchbench/PairBlock.h>
#include <searchbench/PairBlockFinder.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

using Search = const char* (*)(const char*, std::size_t, const char*, std::size_t);

void Report(const char* name, const char* text, const char* found) {
  if (found == nullptr)
    std::printf("%s: not found\n", name);
  else
    std::printf("%s: %td\n", name, found - text);
}

// One finder, many texts: TEXT, and its suffix from each word's first byte.
void ReportFinder(const char* name, const PairBlockFinder& finder, const char* text, std::size_t textLength) {
  const auto report = [text](const char* found) {
    if (found == nullptr)
      std::printf(" -");
    else
      std::printf(" %td", found - text);
  };
  std::printf("%s:", name);
  report(finder.Find(text, textLength));
  for (std::size_t from = 1; from < textLength; ++from)
    if (text[from - 1] == ' ' && text[from] != ' ') report(finder.Find(text + from, textLength - from));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pairblock_find TEXT NEEDLE\n");
    return 2;
  }
  const char* text = argv[1];
  const char* needle = argv[2];
  const std::size_t textLength = std::strlen(text);
  const std::size_t needleLength = std::strlen(needle);

  std::printf("dispatched to %s\n", PairWidthName(PairBlockWidth()));
  Report("PairBlock", text, PairBlock(text, textLength, needle, needleLength));
  Report("PairBlockCi", text, PairBlockCi(text, textLength, needle, needleLength));

  const struct {
    PairWidth width;
    const char* exactName;
    Search exact;
    const char* foldedName;
    Search folded;
  } forms[] = {
      {PairWidth::Sse2, "PairBlock_sse2", PairBlock_sse2, "PairBlockCi_sse2", PairBlockCi_sse2},
      {PairWidth::Avx2, "PairBlock_avx2", PairBlock_avx2, "PairBlockCi_avx2", PairBlockCi_avx2},
      {PairWidth::Avx512, "PairBlock_avx512", PairBlock_avx512, "PairBlockCi_avx512", PairBlockCi_avx512},
      {PairWidth::Avx512Vbmi, "PairBlock_avx512vbmi", PairBlock_avx512vbmi, "PairBlockCi_avx512vbmi",
       PairBlockCi_avx512vbmi},
  };
  for (const auto& form : forms) {
    if (!PairBlockRuns(form.width)) {
      std::printf("%s, %s: not run on this processor\n", form.exactName, form.foldedName);
      continue;
    }
    Report(form.exactName, text, form.exact(text, textLength, needle, needleLength));
    Report(form.foldedName, text, form.folded(text, textLength, needle, needleLength));
  }

  ReportFinder("PairBlockFinder", PairBlockFinder(needle, needleLength), text, textLength);
  ReportFinder("PairBlockFinderCi", PairBlockFinderCi(needle, needleLength), text, textLength);
  return 0;
}
