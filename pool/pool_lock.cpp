// Pool file locks. On Linux the system lock is flock on the lock file; since the owner removes
// the file when it gives the lock back, a program that locked a file just removed checks that the
// name still leads to the file it locked, and starts again if not. On Windows it is a lock on one
// byte far past the process id (LockFileEx), so that others can still read the id.
#define ZEL_MODULE "pool_lock"

#include "pool/pool_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Zel_assert.h"
#include "pool/save_load.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
using lock_handle = HANDLE;
const lock_handle NO_HANDLE = INVALID_HANDLE_VALUE;
constexpr DWORD LOCKED_BYTE = 1u << 30;
#else
using lock_handle = int;
constexpr lock_handle NO_HANDLE = -1;
#endif

struct held_lock_type {
    std::string file;  // the lock file
    lock_handle handle;
};

// The locks this program holds, given back at exit.
struct pool_locks_type {
    held_lock_type held[MAX_POOL_LOCKS];
    int count;
};

pool_locks_type locks = {{}, 0};

// The process id a held lock file's text gives, or 0. An id whose process has ended (OpenProcess
// on Windows) is the previous owner's: the new one has locked the file but not yet written it.
long owner_in(const char* text) {
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 && process_still_runs(pid) ? pid : 0;
}

#ifdef _WIN32

long this_process() {
    return static_cast<long>(GetCurrentProcessId());
}

int windows_error_number() {
    switch (GetLastError()) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
            return ENOENT;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

long owner_of(lock_handle file) {
    char text[32] = {};
    DWORD got = 0;
    OVERLAPPED at = {};
    if (!ReadFile(file, text, sizeof text - 1, &got, &at)) return 0;
    return owner_in(text);
}

pool_lock_outcome try_lock(const std::string& file, lock_handle* handle) {
    const HANDLE opened = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        // A lock file being removed by its owner cannot be opened: it is held until then.
        const bool in_use = GetLastError() == ERROR_ACCESS_DENIED &&
                            GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES;
        return {false, 0, in_use ? 0 : windows_error_number()};
    }
    OVERLAPPED at = {};
    at.Offset = LOCKED_BYTE;
    if (!LockFileEx(opened, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const long owner = owner_of(opened);
        CloseHandle(opened);
        return {false, owner, 0};
    }
    const std::string text = std::to_string(this_process()) + "\r\n";
    DWORD written = 0;
    SetFilePointer(opened, 0, nullptr, FILE_BEGIN);
    SetEndOfFile(opened);
    WriteFile(opened, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    FlushFileBuffers(opened);
    *handle = opened;
    return {true, 0, 0};
}

void give_back(const held_lock_type& lock) {
    CloseHandle(lock.handle);
    DeleteFileA(lock.file.c_str());
}

bool entry_exists(const std::string& name) {
    return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

#else

long this_process() {
    return static_cast<long>(::getpid());
}

long owner_of(lock_handle fd) {
    char text[32] = {};
    return ::pread(fd, text, sizeof text - 1, 0) > 0 ? owner_in(text) : 0;
}

// Whether `file` still names the file open as fd (its owner may have removed it meanwhile).
bool still_named(const std::string& file, int fd) {
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::stat(file.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

pool_lock_outcome try_lock(const std::string& file, lock_handle* handle) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // A lock file of another user can still be locked through a reading descriptor.
        if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return {false, 0, errno};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            const long owner = error == EWOULDBLOCK ? owner_of(fd) : 0;
            ::close(fd);
            return error == EWOULDBLOCK ? pool_lock_outcome{false, owner, 0}
                                        : pool_lock_outcome{false, 0, error};
        }
        if (!still_named(file, fd)) {
            ::close(fd);
            continue;
        }
        const std::string text = std::to_string(this_process()) + "\n";
        // The id only tells others whom they wait for; the lock holds without it.
        [[maybe_unused]] const bool written =
            ::ftruncate(fd, 0) == 0 &&
            ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
        *handle = fd;
        return {true, 0, 0};
    }
    return {false, 0, EAGAIN};
}

// Removed while still locked, so that nobody can lock the file that is going away.
void give_back(const held_lock_type& lock) {
    ::unlink(lock.file.c_str());
    ::close(lock.handle);
}

bool entry_exists(const std::string& name) {
    struct stat existing;
    return ::lstat(name.c_str(), &existing) == 0 || errno != ENOENT;
}

#endif

}  // namespace

pool_lock_outcome lock_pool_file(const char* pool_name) {
    const std::string file = std::string(pool_name) + POOL_LOCK_SUFFIX;
    for (int i = 0; i < locks.count; ++i)
        if (locks.held[i].file == file) return {true, 0, 0};
    if (locks.count == MAX_POOL_LOCKS) return {false, 0, EMFILE};
    lock_handle handle = NO_HANDLE;
    const pool_lock_outcome outcome = try_lock(file, &handle);
    if (outcome.held) locks.held[locks.count++] = {file, handle};
    return outcome;
}

void unlock_pool_files() {
    for (int i = 0; i < locks.count; ++i) give_back(locks.held[i]);
    locks.count = 0;
}

void forget_inherited_pool_locks() {
    locks.count = 0;
}

void name_beside(const char* pool_name, const char* mark, char* name, size_t capacity) {
    const std::string path(pool_name);
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string stem = has_extension ? path.substr(0, dot) : path;
    const std::string extension = has_extension ? path.substr(dot) : "";
    std::snprintf(name, capacity, "%s%s%s", stem.c_str(), mark, extension.c_str());
}

bool lock_pool_name_of_its_own(const char* pool_name, char* own_name, size_t capacity) {
    ZEL_ASSERT(capacity > 0);
    for (int k = 2; k < 1000; ++k) {
        const std::string mark = "-" + std::to_string(k);
        name_beside(pool_name, mark.c_str(), own_name, capacity);
        const std::string candidate(own_name);
        if (entry_exists(candidate) || entry_exists(candidate + FAMILIES_FILE_SUFFIX) ||
            entry_exists(candidate + FAMILIES_PENDING_SUFFIX))
            continue;
        if (lock_pool_file(own_name).held) return true;
    }
    own_name[0] = '\0';
    return false;
}
