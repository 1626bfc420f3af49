// A CSV file written a whole row at a time. A row that cannot be written (a full disk) is cut
// off again, so the file holds only whole rows, and the command stops at once.
#pragma once

#include <sys/types.h>

#include <string>

struct row_file_type {
    std::string name;
    int fd = -1;
    off_t whole = 0;  // bytes of the rows written whole
    int error = 0;
};

// Adds to the row being put together (one row at a time for every file).
__attribute__((format(printf, 1, 2))) void add_to_row(const char* format, ...);
// 0, or the exit status after one line.
int open_row_file(row_file_type* file, const std::string& name);
// Writes the row put together so far; false (and the file back at its whole rows) when it failed.
bool write_row(row_file_type* file);
// One line naming the file and why its last row could not be written; the exit status.
int row_file_error(const row_file_type& file);
// Closes the file; 0, or the exit status after one line.
int close_row_file(row_file_type* file);
