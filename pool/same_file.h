// Whether an output of a command would land on one of its inputs or on another of its outputs,
// told before anything is read or written. Two names are one file when they resolve to the same
// path, or when both exist as the same device and inode (a hard link, a second way to a folder).
// A pool stands for its families files too, and a database for SQLite's files beside it.
#pragma once

#include <string>
#include <vector>

enum class file_kind {
    plain,
    pool,          // NAME.families and NAME.families.pending belong to it
    database,      // NAME-wal, NAME-shm and NAME-journal belong to it
    frames_folder  // a folder of frame_NNNNNN.png pictures
};

// A file a command reads or writes, with the option (or argument) that named it.
struct named_file_type {
    std::string option;
    std::string name;  // "": not given
    file_kind kind;
};

// Whether the two names are one file (or folder).
bool same_file(const std::string& a, const std::string& b);

// The first output that is one file with an input or with an output before it, as one line
// (without the program's name) that says which two they are; "" when there is none.
std::string same_file_clash(const std::vector<named_file_type>& inputs,
                            const std::vector<named_file_type>& outputs);

// Windows drops the dots and spaces a name ends with ("x.brm." is "x.brm"), so a save of such a
// name would write files whose names do not pair. Whether `name`'s last part ends so.
bool is_windows_dropped_name(const std::string& name);
