// The machine's caches, sizes and library variants, read once (Machine.h).
#include "sweep/Machine.h"

#include "sweep/Context.h"
#include "sweep/LibcVariant.h"
#include "sweep/TextFile.h"

namespace sweep {

// Reads the caches and derives the text sizes on the first call, then hands out the same constant
// object, so that classification, descriptions and the recorded context agree for the whole run.
// SizeClassOf and DescribeSizes both classify against these caches, and RecordMachine writes the
// results into the run's context.
const Machine& TheMachine() {
  static const Machine machine = [] {
    Machine m;
    m.caches = ReadCaches();
    // Needs m.caches filled first; the available memory is sampled here once, so later changes in
    // it do not move the sizes.
    m.sizes = SweepSizes(m.caches, AvailableMemory());
    return m;
  }();
  return machine;
}

repetition::SizeClass SizeClassOf(int64_t length) {
  switch (Classify(length, TheMachine().caches)) {
    case Residence::CoreCache:
      return repetition::SizeClass::CoreCache;
    case Residence::SharedCache:
      return repetition::SizeClass::SharedCache;
    case Residence::PastCaches:
      // Leaves the switch for the return below, which also covers a value outside the enum.
      break;
  }
  return repetition::SizeClass::PastCaches;
}

std::string DescribeSizes(const std::vector<int32_t>& sizes) {
  std::string out;
  for (int32_t size : sizes) {
    if (!out.empty()) out += ", ";
    out += std::to_string(size) + " " + ResidenceName(Classify(size, TheMachine().caches));
  }
  return out;
}

void RecordMachine() {
  const Machine& m = TheMachine();
  AddContext("cache sizes", DescribeCaches(m.caches));
  AddContext(
      "size rule",
      "a text is in a cache while it fills at most half of it: core (one core's own caches), shared (the "
      "last-level cache), memory (past the caches); the largest synthetic text is the smallest power of two at "
      "least four times the last-level cache, within an eighth of the available memory and 1 GiB; sizes: " +
          DescribeSizes(m.sizes));
  AddContext("libc", LibcVersion());
  AddContext("strstr variant", StrstrVariant(ReadStrstrFacts()));
  AddContext("strcasestr variant", StrcasestrVariant());
}

}  // namespace sweep
