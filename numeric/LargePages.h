// Memory for the few large arrays a calculation fills at once (the result
// table, the observable points of a field map, the kernel's per-thread
// tables). A block of kLargeBlockBytes or more is mapped on its own, aligned
// to 2 MiB and marked for transparent huge pages: filling it then costs one
// page fault per 2 MiB instead of one per 4 KiB, and on a virtual machine a
// fault costs several microseconds. Smaller blocks come from operator new.
// Where the kernel gives no huge pages the block is an ordinary mapping.
#pragma once

#include <cstddef>
#include <new>

namespace zelmar {

inline constexpr std::size_t kLargeBlockBytes = std::size_t{256} << 10;

// Throws std::bad_alloc when the memory cannot be had.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block, std::size_t bytes) noexcept;

// A standard allocator over AllocateLargeBlock, for std::vector.
template <class T>
struct LargePageAllocator {
  using value_type = T;

  LargePageAllocator() = default;
  template <class U>
  LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateLargeBlock(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeLargeBlock(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const LargePageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace zelmar
