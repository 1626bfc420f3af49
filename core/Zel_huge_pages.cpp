// Huge-page advice: madvise on Linux, nothing elsewhere.
#include "core/Zel_huge_pages.h"

#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

bool Zel_advise_huge_pages(void* start, size_t bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    const uintptr_t first = reinterpret_cast<uintptr_t>(start);
    // Only the whole huge pages inside the range are advised, so the start rounds up and the end
    // rounds down: start 0x300000 with 0x300000 bytes gives [0x400000, 0x600000), one 2 MB page.
    const uintptr_t begin = (first + ZEL_HUGE_PAGE_BYTES - 1) & ~(uintptr_t{ZEL_HUGE_PAGE_BYTES} - 1);
    const uintptr_t end = (first + bytes) & ~(uintptr_t{ZEL_HUGE_PAGE_BYTES} - 1);
    // A range holding no whole huge page returns false without calling madvise.
    if (end <= begin) return false;
    return madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) == 0;
#else
    (void)start;
    (void)bytes;
    return false;
#endif
}
