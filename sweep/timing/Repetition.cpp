// The rule that turns a repetition's batches into its figure (Repetition.h).
#include "sweep/timing/Repetition.h"

namespace repetition {

double LowerDecile(std::vector<double>& values) {
  if (values.empty()) return 0;
  // The index rounds down: 20 values give index 2, with two below it, and fewer than ten give
  // index 0, the minimum.
  const auto decile = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 10);
  std::nth_element(values.begin(), decile, values.end());
  return *decile;
}

double Median(std::vector<double>& values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2 == 1) return *middle;
  // nth_element leaves nothing greater than `*middle` before it, so the largest of that front part
  // is the lower of the two middle values, found without a full sort.
  return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

double MiddleMean(std::vector<double>& values) {
  if (values.size() < 4) return Median(values);
  std::sort(values.begin(), values.end());
  // At least four values remain here, so the cut is at least 1: of five values, one goes at each
  // end and three are averaged.
  const std::size_t cut = values.size() / 4;
  double sum = 0;
  for (std::size_t i = cut; i < values.size() - cut; ++i) sum += values[i];
  return sum / static_cast<double>(values.size() - 2 * cut);
}

std::size_t ExtraBatches(SizeClass size, std::size_t planned) {
  switch (size) {
    case SizeClass::CoreCache:
      return 0;
    case SizeClass::SharedCache:
      return planned;
    case SizeClass::PastCaches:
      // These come on top of the planned ones: 40 planned and 120 extra make 160.
      return 3 * planned;
  }
  return 0;
}

Figure FigureOf(const std::vector<Batch>& batches, std::size_t wanted, SizeClass size, double fullClock) {
  // With enough settled batches the disturbed ones are left out; without,
  // every batch counts.
  const bool enough = EnoughSettled(batches, wanted);
  // Ticks and cycles are ranked separately, so the two figures can come from different batches
  // when the clock varied between them.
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

double PerFloor(const std::vector<Batch>& batches, const std::vector<Batch>& floors, std::size_t wanted,
                SizeClass size) {
  // Without floors this is 0, so the ratio list stays empty and Median returns 0.
  const std::size_t pairs = std::min(batches.size(), floors.size());
  std::size_t settled = 0;
  // Pairs are counted, not batches: a disturbed floor half can leave too few here while FigureOf
  // still has enough settled batches.
  for (std::size_t i = 0; i < pairs; ++i) settled += PairSettled(batches, floors, i) ? 1 : 0;
  const bool enough = settled >= wanted;
  // Past the caches the figure is in ticks (FigureOf), and so is the ratio.
  const double Batch::*unit = size == SizeClass::PastCaches ? &Batch::ticks : &Batch::cycles;
  std::vector<double> ratios;
  ratios.reserve(pairs);
  for (std::size_t i = 0; i < pairs; ++i)
    if ((PairSettled(batches, floors, i) || !enough) && floors[i].*unit > 0)
      ratios.push_back(batches[i].*unit / floors[i].*unit);
  return Median(ratios);
}

std::optional<Figure> Judge(const Outcome& outcome, int64_t expected, std::size_t wanted, SizeClass size,
                            double fullClock) {
  if (outcome.last != expected) return std::nullopt;
  Figure figure = FigureOf(outcome.batches, wanted, size, fullClock);
  figure.perFloor = PerFloor(outcome.batches, outcome.floors, wanted, size);
  // The floor's batches are filtered by their own settled count, so `cyclesPerCall / floorPerCall`
  // need not equal `perFloor`.
  if (!outcome.floors.empty()) figure.floorPerCall = FigureOf(outcome.floors, wanted, size, fullClock).cyclesPerCall;
  return figure;
}

}  // namespace repetition
