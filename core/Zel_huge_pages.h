// Large arrays on 2 MB pages where the system offers them (Linux's transparent huge pages): a
// walk through megabytes of records then misses the address cache once per 2 MB instead of
// once per 4 KB. Elsewhere nothing changes.
#pragma once

#include <cstddef>

constexpr size_t ZEL_HUGE_PAGE_BYTES = size_t{2} << 20;

// An array aligned to a huge page where it can be one; plain alignment elsewhere.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define ZEL_HUGE_PAGE_ALIGNED alignas(ZEL_HUGE_PAGE_BYTES)
#else
#define ZEL_HUGE_PAGE_ALIGNED
#endif

// Asks for huge pages under the whole pages of [start, start + bytes); best effort, before the
// memory is first touched. True when the system took the advice.
bool Zel_advise_huge_pages(void* start, size_t bytes);
