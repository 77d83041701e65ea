// Memory for the row store's large buffers (a column of a million-row list holds megabytes).
// A block of 2 MB and more is mapped by itself, aligned to 2 MB, and the kernel is asked to
// back it with huge pages where it allows them: filling such a block then takes one page
// fault every 2 MB instead of one every 4 KB, which is most of the cost of writing fresh
// memory. Smaller blocks come from the usual heap. Room reserved and never written is
// address space only, in both cases.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace largeblock {

constexpr std::size_t kHugePage = std::size_t(2) * 1024 * 1024;

void* allocate(std::size_t bytes);
void release(void* p, std::size_t bytes);

} // namespace largeblock

template <class T> struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <class U> LargeBlockAllocator(const LargeBlockAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(largeblock::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { largeblock::release(p, n * sizeof(T)); }
    template <class U> bool operator==(const LargeBlockAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const LargeBlockAllocator<U>&) const { return false; }
};

// A vector whose buffer is such a block.
template <class T> using LargeVector = std::vector<T, LargeBlockAllocator<T>>;
