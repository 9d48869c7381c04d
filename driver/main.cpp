// searchbench: runs the plan 8 times, printing each test's mean ticks per call,
// then the averages with every routine's last result, the InstrCi composite,
// two differences and five code sizes; waits for a key and exits.
#include <cstdint>

#include "console/PrintText.h"
#include "console/SignedToText.h"
#include "console/TextLengthUnrolled.h"
#include "console/WaitKey.h"
#include "driver/BenchText.h"
#include "driver/CodeSizes.h"
#include "driver/Plan.h"
#include "driver/Summary.h"
#include "platform/output.h"

namespace {
void PrintNumber(int32_t value) {
  // The longest value, -2147483648, takes 11 characters and a terminator, so 20 bytes leave room.
  char text[20];
  SignedToText(value, text);
  PrintText(text);
}

// "<average><literal><result>\r\n"; averages and results print as signed.
void PrintResultLine(const SummaryFigures& figures, int test, const char* literal) {
  // The average and the result are looked up through the row's own indices, which need not equal
  // its number. A row with NoAccumulator would read average[-1], so test 13 must not be passed
  // here.
  PrintNumber(static_cast<int32_t>(figures.average[Plan[test].accumulator]));
  PrintText(literal);
  PrintNumber(static_cast<int32_t>(Results[Plan[test].resultCell]));
  PrintText("\r\n");
}

void PrintSizeLine(int32_t size, const char* literal) {
  PrintNumber(size);
  PrintText(literal);
}

// The passes form the outer loop, so a test's eight means are spread over the whole run instead of
// being taken back to back. The last row's label ends in two line ends, which puts an empty line
// after each pass.
void RunPasses() {
  for (int pass = 0; pass < PassCount; ++pass) {
    for (const BenchTest& test : Plan) {
      int32_t mean = test.run(test.loops);
      // Adding as unsigned lets the sum wrap modulo 2^32, where signed overflow would be
      // undefined. Test 13's mean is printed but not summed.
      if (test.accumulator != NoAccumulator) Accumulators[test.accumulator] += static_cast<uint32_t>(mean);
      PrintNumber(mean);
      PrintText(test.label);
    }
  }
}

void PrintSummary() {
  // Needs the finished sums of RunPasses: Summarize divides by 8, which gives a mean only after
  // all PassCount passes.
  const SummaryFigures figures = Summarize(Accumulators);

  PrintText("----------------------\r\n");
  PrintResultLine(figures, 0, " average crt_strstr\tres=");
  PrintResultLine(figures, 1, " average finstr    \tres=");
  PrintResultLine(figures, 2, " average InstrQX #####  \tres=");
  PrintResultLine(figures, 3, " average InStringV  \tres=");
  PrintResultLine(figures, 4, " average InstrCi 1s\tres=");
  PrintResultLine(figures, 5, " average InstrCi 2s\tres=");
  PrintResultLine(figures, 6, " average InstrCi 1L\tres=");
  PrintResultLine(figures, 7, " average InstrCi 2L\tres=");
  PrintNumber(static_cast<int32_t>(figures.composite));
  PrintText(" * average InstrCi\r\n");
  PrintNumber(figures.finstrDiff);
  PrintText(" diff finstr-InstrCi (neg = finstr is faster)\r\n");
  PrintNumber(figures.boyerMooreDiff);
  PrintText(" diff BM s - InstrCi (neg = BM is faster)\r\n");
  PrintResultLine(figures, 8, " avg Boyer-Moore s\tres=");
  PrintResultLine(figures, 9, " avg Boyer-Moore L\tres=");
  PrintResultLine(figures, 14, " avg Hll istring\tres=");
  PrintResultLine(figures, 10, " avg BM Kestrum\tres=");
  PrintResultLine(figures, 11, " avg BMiS Kestrum\tres=");
  PrintResultLine(figures, 12, " avg BMiL Kestrum\tres=");
  // Test 15 is printed by hand because the literal after its result already starts with the line
  // end; PrintResultLine would add a second empty line.
  PrintNumber(static_cast<int32_t>(figures.average[15]));
  PrintText(" average StrStrI\tres=");
  PrintNumber(static_cast<int32_t>(Results[15]));
  PrintText("\r\n\r\nSizes:\r\n");
  PrintSizeLine(CodeSizefinstr, " finstr\r\n");
  PrintSizeLine(CodeSizeInstrQX, " InstrQX\r\n");
  PrintSizeLine(CodeSizeInStringV, " InStringV\r\n");
  PrintSizeLine(CodeSizeInstrCi, " InstrCi\r\n");
  PrintSizeLine(CodeSizeBoyerMoore, " Boyer-Moore\r\n");
  PrintText("----------------------\r\n");
}
}  // namespace

int main() {
  // Comes before the first output, so that a reader closing the pipe early does not end the run
  // with a signal.
  IgnoreBrokenPipe();
  // The three lengths must be set before RunPasses: the Boyer-Moore rows read them on every call,
  // and they are zero until then.
  SearchTextLen = static_cast<int32_t>(TextLengthUnrolled(SearchText));
  ShortPatternLen = static_cast<int32_t>(TextLengthUnrolled(ShortPattern));
  LongPatternLen = static_cast<int32_t>(TextLengthUnrolled(LongPattern));

  RunPasses();
  PrintSummary();

  PrintText("Press any key to continue ...");
  (void)WaitKey();
  // The prompt has no line end, so this closes its line once the wait is over, with or without a
  // key.
  PrintText("\r\n");
  ExitProcess(0);
}
