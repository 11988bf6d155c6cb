#include "engine/platform/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rt::Memory {

void Configure() {
#if defined(__GLIBC__)
    // A fixed threshold: glibc would otherwise raise it to the size of each mapped block freed
    // (up to 32 MB), after which blocks of that size live in the heap and keep its high mark.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kOwnMappingBytes));
#endif
}

void ReturnFreed() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace rt::Memory
