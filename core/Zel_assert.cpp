// Assertion reporting: one line on stderr, then abort so a debugger or core dump catches it.
#include "core/Zel_assert.h"

#include <cstdio>
#include <cstdlib>

void Zel_assertion_failed(const char* condition, const char* module, int line) {
    std::fprintf(stderr, "Assertion (%s) failed in \"%s\" on line %d\n", condition, module, line);
    std::fflush(stderr);
    std::abort();
}
