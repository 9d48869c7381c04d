/*
 * Maps one inaccessible region, opens all but its first and last page, and copies bytes against
 * either edge of the open part. Each placement overwrites the whole readable area, so a pointer
 * from an earlier one then sees the new contents.
 */
#include "testsupport/GuardedBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

GuardedBuffer::GuardedBuffer(std::size_t capacity) {
  page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // With 4096-byte pages, a capacity of 5000 gives 9095 / 4096 = 2 pages, so 8192 bytes.
  capacity_ = (capacity + page_ - 1) / page_ * page_;
  if (capacity_ == 0) capacity_ = page_;
  void* base = mmap(nullptr, capacity_ + 2 * page_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) throw std::runtime_error("mmap failed");
  region_ = static_cast<unsigned char*>(base) + page_;
  if (mprotect(region_, capacity_, PROT_READ | PROT_WRITE) != 0) throw std::runtime_error("mprotect failed");
}

GuardedBuffer::~GuardedBuffer() { munmap(region_ - page_, capacity_ + 2 * page_); }

char* GuardedBuffer::PlaceAtEnd(std::string_view bytes) {
  if (bytes.size() > capacity_) throw std::length_error("GuardedBuffer too small");
  std::memset(region_, Filler, capacity_);
  // With capacity 4096, three bytes start at offset 4093. An empty view yields the guard page's
  // own address, which must not be read.
  unsigned char* first = region_ + capacity_ - bytes.size();
  if (!bytes.empty()) std::memcpy(first, bytes.data(), bytes.size());
  return reinterpret_cast<char*>(first);
}

char* GuardedBuffer::PlaceAtStart(std::string_view bytes) {
  if (bytes.size() > capacity_) throw std::length_error("GuardedBuffer too small");
  std::memset(region_, Filler, capacity_);
  if (!bytes.empty()) std::memcpy(region_, bytes.data(), bytes.size());
  return reinterpret_cast<char*>(region_);
}
