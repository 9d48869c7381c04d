// The machine's caches, sizes and library variants, read once (Machine.h).
#include "sweep/machine/Machine.h"

#include "sweep/machine/LibcVariant.h"
#include "sweep/machine/Memory.h"

namespace sweep {

// The caches and the text sizes derived from them are worked out on the first call and kept until
// the process ends, so later changes in available memory do not alter the sizes. The caches must
// be read before the sizes, which depend on them. DescribeSizes and MachineContext both go through
// this one object, so the classes in the context match the caches listed there.
const Machine& TheMachine() {
  static const Machine machine = [] {
    Machine m;
    m.caches = ReadCaches();
    m.sizes = SweepSizes(m.caches, AvailableMemory());
    return m;
  }();
  return machine;
}

std::string DescribeSizes(const std::vector<int32_t>& sizes) {
  std::string out;
  for (int32_t size : sizes) {
    if (!out.empty()) out += ", ";
    out += std::to_string(size) + " " + SizeClassName(SizeClassOf(size, TheMachine().caches));
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> MachineContext() {
  const Machine& m = TheMachine();
  std::vector<std::pair<std::string, std::string>> keys;
  keys.emplace_back("cache sizes", DescribeCaches(m.caches));
  keys.emplace_back(
      "size rule",
      "a text is in a cache while it fills at most half of it: core (one core's own caches), shared (the "
      "last-level cache), memory (past the caches); the largest synthetic text is the smallest power of two at "
      "least four times the last-level cache, within an eighth of the available memory and 1 GiB; sizes: " +
          DescribeSizes(m.sizes));
  keys.emplace_back("libc", LibcVersion());
  // Unlike the caches, the facts are read afresh at each call, from GLIBC_TUNABLES as it stands
  // then.
  keys.emplace_back("strstr variant", StrstrVariant(ReadStrstrFacts()));
  keys.emplace_back("strcasestr variant", StrcasestrVariant());
  return keys;
}

}  // namespace sweep
