// The bytes the process holds on its heap, for tests that a load gives back every block it
// takes: the platform keeps a table of its live blocks, so the leak checker sees none of them
// as lost. Under the address sanitizer its own count stands in for the allocator's.
#pragma once
#include <malloc.h>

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

}  // namespace heapbytes
