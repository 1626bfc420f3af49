// Force-included into the test programs of the Windows build: the few POSIX calls the shared test
// helpers make that mingw's C library lacks.
#pragma once

#include <direct.h>
#include <io.h>

#include <cstring>

// As POSIX mkdtemp: replaces the trailing XXXXXX of `pattern` and creates that folder.
inline char* mkdtemp(char* pattern) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        char candidate[260];
        std::strncpy(candidate, pattern, sizeof candidate - 1);
        candidate[sizeof candidate - 1] = '\0';
        if (_mktemp_s(candidate, std::strlen(candidate) + 1) != 0) return nullptr;
        if (_mkdir(candidate) == 0) {
            std::strcpy(pattern, candidate);
            return pattern;
        }
    }
    return nullptr;
}
