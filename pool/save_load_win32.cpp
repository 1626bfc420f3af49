// Atomic saves on Windows: rename cannot replace an existing file there, so the flushed
// temporary file is moved over the target with MoveFileExA, which replaces it and returns only
// once the move itself is on disk.
#include "pool/save_load_win32.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace {

bool write_all(HANDLE file, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        const DWORD chunk = length > 0x40000000u ? 0x40000000u : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        length -= written;
    }
    return true;
}

}  // namespace

bool write_file_atomically(const char* name, const uint8_t* bytes, size_t length) {
    std::string temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = std::string(name) + ".saving-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(attempt);
        file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    if (file == INVALID_HANDLE_VALUE) return false;
    bool saved = write_all(file, bytes, length) && FlushFileBuffers(file);
    saved = CloseHandle(file) && saved;
    saved = saved && MoveFileExA(temporary.c_str(), name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!saved) DeleteFileA(temporary.c_str());
    return saved;
}
