#include "numeric/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

// Under AddressSanitizer the leak checker scans the heap and the stacks, not
// memory mapped by hand: a block registers itself so that what it points to
// (the result texts) is not taken for a leak.
#if defined(__SANITIZE_ADDRESS__)
#define ZELMAR_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELMAR_LEAK_CHECKED 1
#endif
#endif
#ifdef ZELMAR_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace zelmar {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t MappedSize(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  if (bytes < kLargeBlockBytes) return ::operator new(bytes);
  if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePage) throw std::bad_alloc();
  const std::size_t size = MappedSize(bytes);
  // Mapped one huge page larger, then trimmed to a 2 MiB boundary at both
  // ends: only an aligned range can be backed by huge pages.
  void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::size_t after = start + size + kHugePage - (aligned + size);
  if (after > 0) ::munmap(reinterpret_cast<void*>(aligned + size), after);
  void* block = reinterpret_cast<void*>(aligned);
  // Only advice: without it (no transparent huge pages) the block works the same.
  (void)::madvise(block, size, MADV_HUGEPAGE);
#ifdef ZELMAR_LEAK_CHECKED
  __lsan_register_root_region(block, size);
#endif
  return block;
}

void FreeLargeBlock(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (bytes < kLargeBlockBytes) {
    ::operator delete(block);
    return;
  }
#ifdef ZELMAR_LEAK_CHECKED
  __lsan_unregister_root_region(block, MappedSize(bytes));
#endif
  ::munmap(block, MappedSize(bytes));
}

}  // namespace zelmar
