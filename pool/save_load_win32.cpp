// Atomic saves on Windows: rename cannot replace an existing file there, so the flushed
// temporary file is moved over the target with MoveFileExA, which replaces it and returns only
// once the move itself is on disk.
#include "pool/save_load_win32.h"

#include "pool/save_load.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>
#include <string>

namespace {

// WriteFile takes a DWORD length, so the bytes go in chunks of at most 0x40000000 (1 GiB), and the
// loop repeats because a call may take fewer bytes than it was given. A call that reports success
// with zero bytes written counts as a failure, so the loop cannot spin forever.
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

// The error number of the last failed Windows call.
int last_error_number() {
    // Only disk-full, refused-access and missing-path codes get their own errno; every other code
    // becomes EIO.
    switch (GetLastError()) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
            return ENOENT;
        default:
            return EIO;
    }
}

}  // namespace

void windows_clear_last_error() {
    SetLastError(ERROR_SUCCESS);
}

int windows_write_error_number(int runtime_error) {
    // ERROR_SUCCESS only means a short write if windows_clear_last_error ran before the write;
    // otherwise an older error would be read here.
    switch (GetLastError()) {
        case ERROR_SUCCESS:
            return ENOSPC;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
            // Every code listed here goes through last_error_number, so that mapping stays in one
            // place.
            return last_error_number();
        default:
            return runtime_error;
    }
}

bool windows_move_over(const char* from, const char* to) {
    // If the move fails, errno is set from the system's last error, and `to` is left as it was.
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) return true;
    errno = last_error_number();
    return false;
}

bool windows_process_runs(long pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    // Only ERROR_INVALID_PARAMETER means no process has this id. Any other failure, such as a
    // refused access, counts as still running.
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process
    // A zero timeout only polls: WAIT_TIMEOUT means the handle is not yet signalled, so the
    // process has not exited.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

int write_file_atomically(const char* name, const uint8_t* bytes, size_t length) {
    std::string temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    // CREATE_NEW fails on an existing name, so a leftover temporary file moves on to the next
    // attempt number, for example pid 412 goes from "412-0" to "412-1". Any other error returns at
    // once.
    for (int attempt = 0; attempt < WRITE_ATTEMPTS && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = std::string(name) + SAVING_MARK + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(attempt);
        file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return last_error_number();
    }
    if (file == INVALID_HANDLE_VALUE) return EEXIST;
    // The flush comes before the move, so the replaced target never names data still in cache.
    bool saved = write_all(file, bytes, length) && FlushFileBuffers(file);
    int error = saved ? 0 : last_error_number();
    // A failed close only counts when everything before it worked; otherwise the first error is
    // kept.
    if (!CloseHandle(file) && saved) {
        saved = false;
        error = last_error_number();
    }
    if (saved && !MoveFileExA(temporary.c_str(), name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        saved = false;
        error = last_error_number();
    }
    if (!saved) DeleteFileA(temporary.c_str());
    return saved ? 0 : error;
}

// A sharing violation means another process holds the lock, so it waits without limit. Only
// refused accesses are counted, 2000 of them with at least 1 ms sleep each.
int windows_lock_saves_of(const char* lock_name, void** handle) {
    // A lock file being deleted answers "access denied" for a moment; a folder that refuses the
    // file answers so for good.
    constexpr int DENIED_ATTEMPTS = 2000;
    for (int denied = 0; denied < DENIED_ATTEMPTS;) {
        // Share mode 0 makes the handle exclusive, and FILE_FLAG_DELETE_ON_CLOSE removes the file
        // when the last handle closes.
        HANDLE lock = CreateFileA(lock_name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (lock != INVALID_HANDLE_VALUE) {
            *handle = lock;
            return 0;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED)
            ++denied;
        else if (error != ERROR_SHARING_VIOLATION)
            return last_error_number();
        Sleep(1);
    }
    return EACCES;
}

void windows_unlock_saves(void* handle) {
    CloseHandle(static_cast<HANDLE>(handle));
}
