// CSV files of whole rows.
#include "app/cli_row_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/cli_output.h"

namespace {

// The longest CSV row (traits) is well below this.
constexpr size_t ROW_CAPACITY = 4096;

// The row being put together; a record here rather than in the callers' stack frames.
struct row_state_type {
    char text[ROW_CAPACITY];
    size_t length;
};

row_state_type row = {};

}  // namespace

void add_to_row(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int added = std::vsnprintf(row.text + row.length, sizeof row.text - row.length, format, arguments);
    va_end(arguments);
    if (added > 0) row.length = std::min(row.length + static_cast<size_t>(added), sizeof row.text - 1);
}

int open_row_file(row_file_type* file, const std::string& name) {
    file->name = name;
#ifdef _WIN32
    file->fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0666);
#else
    file->fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
#endif
    if (file->fd < 0) return file_error(name, std::string("cannot be written: ") + std::strerror(errno));
    return 0;
}

bool write_row(row_file_type* file) {
    const char* at = row.text;
    size_t left = row.length;
    row.length = 0;
    while (left > 0) {
        const ssize_t written = write(file->fd, at, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            file->error = written < 0 ? errno : ENOSPC;
            if (ftruncate(file->fd, file->whole) != 0) {
                // Not a file that can be cut (a device): nothing of the row is kept in it anyway.
            }
            return false;
        }
        at += written;
        left -= static_cast<size_t>(written);
    }
    file->whole += static_cast<off_t>(at - row.text);
    return true;
}

int row_file_error(const row_file_type& file) {
    return file_error(file.name, std::string("could not be written (the rows before are whole): ") +
                                     std::strerror(file.error));
}

int close_row_file(row_file_type* file) {
    if (file->fd < 0) return 0;
    const int closed = close(file->fd);
    file->fd = -1;
    if (closed == 0) return 0;
    file->error = errno;
    return row_file_error(*file);
}
