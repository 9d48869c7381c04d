// The rule that turns a repetition's batches into its figure (Repetition.h).
#include "sweep/Repetition.h"

namespace repetition {

// Reduces a repetition's batches to one figure: Judge first checks the last answer, FigureOf then
// picks the batches that count, and LowerDecile ranks their values. LowerDecile reorders the
// vector it is given, which is why FigureOf passes it a fresh copy.
double LowerDecile(std::vector<double>& values) {
  if (values.empty()) return 0;
  // The index rounds down: 25 values give index 2, the third smallest, and fewer than 10 give
  // index 0, the minimum.
  const auto decile = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 10);
  std::nth_element(values.begin(), decile, values.end());
  return *decile;
}

std::size_t ExtraBatches(SizeClass size, std::size_t planned) {
  switch (size) {
    case SizeClass::CoreCache:
      return 0;
    case SizeClass::SharedCache:
      return planned;
    case SizeClass::PastCaches:
      return 3 * planned;
  }
  return 0;
}

Figure FigureOf(const std::vector<Batch>& batches, std::size_t wanted, SizeClass size, double fullClock) {
  // With enough settled batches the disturbed ones are left out; without,
  // every batch counts.
  const bool enough = EnoughSettled(batches, wanted);
  // Ticks and cycles are ranked separately, so the two numbers of a figure may come from different
  // batches.
  const auto lowerDecile = [&](double Batch::*unit) {
    std::vector<double> values;
    values.reserve(batches.size());
    for (const Batch& b : batches)
      if (b.settled || !enough) values.push_back(b.*unit);
    return LowerDecile(values);
  };
  const double ticks = lowerDecile(&Batch::ticks);
  const double cycles = size == SizeClass::PastCaches ? ticks * fullClock : lowerDecile(&Batch::cycles);
  return {ticks, cycles};
}

std::optional<Figure> Judge(const Outcome& outcome, int64_t expected, std::size_t wanted, SizeClass size,
                            double fullClock) {
  if (outcome.last != expected) return std::nullopt;
  return FigureOf(outcome.batches, wanted, size, fullClock);
}

}  // namespace repetition
