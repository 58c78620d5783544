// The bytes the process holds on its heap, for tests that a load gives back every block it
// takes: the platform keeps a table of its live blocks, so the leak checker sees none of them
// as lost. Under the address sanitizer its own count stands in for the allocator's.
#pragma once
#include <malloc.h>

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define BM_HEAP_BYTES_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BM_HEAP_BYTES_ASAN 1
#endif
#endif
#if defined(BM_HEAP_BYTES_ASAN)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace heapbytes {

inline size_t InUse() {
#if defined(BM_HEAP_BYTES_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// The largest block asked for while one lives, on any thread: how much room a load takes at
// once, where what it holds afterwards says nothing of it. Only the address sanitizer tells the
// blocks one by one; without it Told() is false and Largest() stays 0.
class LargestBlock {
public:
    LargestBlock() {
        s_largest = 0;
        s_watching = Told();
    }
    ~LargestBlock() { s_watching = false; }
    LargestBlock(const LargestBlock&) = delete;
    LargestBlock& operator=(const LargestBlock&) = delete;
    static bool Told() {
#if defined(BM_HEAP_BYTES_ASAN)
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&Seen, &Freed) != 0;
        return installed;
#else
        return false;
#endif
    }
    size_t Largest() const { return s_largest; }

private:
    static void Seen(const volatile void*, size_t bytes) {
        if (!s_watching) return;
        size_t was = s_largest.load(std::memory_order_relaxed);
        while (bytes > was && !s_largest.compare_exchange_weak(was, bytes, std::memory_order_relaxed)) {
        }
    }
    // The sanitizer takes both hooks or neither.
    static void Freed(const volatile void*) {}
    static inline std::atomic<bool> s_watching{false};
    static inline std::atomic<size_t> s_largest{0};
};

}  // namespace heapbytes
