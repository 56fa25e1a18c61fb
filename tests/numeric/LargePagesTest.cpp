// The blocks behind the large arrays of a run: usable to their last byte,
// aligned so that huge pages can back them, and given back whole.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "numeric/LargePages.h"

namespace zelmar {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// True when no page of [p, p + bytes) is mapped any more (msync fails with
// ENOMEM on a page that is not mapped).
bool Unmapped(const void* p, std::size_t bytes) {
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  for (std::uintptr_t page = start; page < start + bytes; page += 4096) {
    if (::msync(reinterpret_cast<void*>(page), 4096, MS_ASYNC) == 0 || errno != ENOMEM) return false;
  }
  return true;
}

TEST(LargePages, BlocksOfEverySizeHoldTheirBytesAndLargeOnesStartOnAHugePage) {
  const std::size_t sizes[] = {1, kLargeBlockBytes - 1, kLargeBlockBytes, kHugePage - 1, kHugePage,
                               kHugePage + 1, 5 * kHugePage + 12345};
  for (const std::size_t size : sizes) {
    auto* block = static_cast<unsigned char*>(AllocateLargeBlock(size));
    std::memset(block, 0xA5, size);
    EXPECT_EQ(block[0], 0xA5) << size;
    EXPECT_EQ(block[size - 1], 0xA5) << size;
    if (size >= kLargeBlockBytes) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePage, 0u) << size;
    }
    FreeLargeBlock(block, size);
    if (size >= kLargeBlockBytes) {
      // The whole mapping goes, huge pages rounded up, not only `size` bytes.
      EXPECT_TRUE(Unmapped(block, (size + kHugePage - 1) / kHugePage * kHugePage)) << size;
    }
  }
}

TEST(LargePages, AVectorGrowingPastTheThresholdKeepsItsElements) {
  std::vector<std::string, LargePageAllocator<std::string>> cells;
  for (int i = 0; i < 100000; ++i) cells.push_back(std::to_string(i));
  ASSERT_GE(cells.capacity() * sizeof(std::string), kLargeBlockBytes);
  for (int i = 0; i < 100000; i += 9973) EXPECT_EQ(cells[static_cast<std::size_t>(i)], std::to_string(i));
}

}  // namespace
}  // namespace zelmar
