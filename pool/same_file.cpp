// One file under two names: the paths are compared once made absolute, with the links and ".."
// of their existing folders resolved (and, on Windows, as Windows compares names: letters in
// either case, trailing dots and spaces dropped); files that exist are compared by device and
// inode as well, which finds hard links.
#include "pool/same_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "pool/save_load.h"

namespace fs = std::filesystem;

namespace {

// A file of a named file: its own name or one of those that go with it, and what it is to it.
struct member_file_type {
    std::string name;
    const char* what;  // nullptr: the named file itself
};

std::vector<member_file_type> member_files(const named_file_type& file) {
    std::vector<member_file_type> members = {{file.name, nullptr}};
    if (file.kind == file_kind::pool) {
        members.push_back({file.name + FAMILIES_FILE_SUFFIX, "the families file"});
        members.push_back({file.name + FAMILIES_PENDING_SUFFIX, "the pending families file"});
    } else if (file.kind == file_kind::database) {
        members.push_back({file.name + "-wal", "SQLite's write-ahead log"});
        members.push_back({file.name + "-shm", "SQLite's shared-memory file"});
        members.push_back({file.name + "-journal", "SQLite's rollback journal"});
    }
    return members;
}

#ifdef _WIN32
// A path as Windows tells names apart: each part without its trailing dots and spaces, in lower case.
std::string windows_comparable(const std::string& path) {
    std::string compared;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part != "." && part != "..")
            while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
        for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        compared += part;
        if (end < path.size()) compared += '\\';
        start = end + 1;
    }
    return compared;
}
#endif

// The name made absolute, with what exists of its path resolved.
std::string resolved(const std::string& name) {
    std::error_code error;
    const fs::path absolute = fs::absolute(name, error);
    if (error) return name;
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    const std::string path = (error ? absolute.lexically_normal() : canonical).string();
#ifdef _WIN32
    return windows_comparable(path);
#else
    return path;
#endif
}

bool same_inode(const std::string& a, const std::string& b) {
    struct stat first, second;
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
    // mingw's stat has no inode numbers (they are 0): the paths alone tell there.
    return first.st_ino != 0 && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string folder_of(const std::string& name) {
    const size_t slash = name.find_last_of(PATH_SEPARATORS);
    return slash == std::string::npos ? "." : (slash == 0 ? name.substr(0, 1) : name.substr(0, slash));
}

// "frame_" and at least six digits, then ".png": a picture a frames folder gets.
bool is_frame_picture(const std::string& name) {
    const size_t slash = name.find_last_of(PATH_SEPARATORS);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::string prefix = "frame_", suffix = ".png";
    if (base.size() < prefix.size() + 6 + suffix.size() || base.compare(0, prefix.size(), prefix) != 0 ||
        base.compare(base.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string digits = base.substr(prefix.size(), base.size() - prefix.size() - suffix.size());
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `member` is, or (in a frames folder) would be overwritten by, `other`'s file `theirs`.
bool lands_on(const named_file_type& file, const std::string& member, const named_file_type& other,
              const std::string& theirs) {
    if (same_file(member, theirs)) return true;
    if (file.kind == file_kind::frames_folder && other.kind != file_kind::frames_folder)
        return is_frame_picture(theirs) && same_file(folder_of(theirs), member);
    if (other.kind == file_kind::frames_folder && file.kind != file_kind::frames_folder)
        return is_frame_picture(member) && same_file(folder_of(member), theirs);
    return false;
}

// What `theirs` is to `other`: "the file that --load reads", "the families file of --save p.brm",
// "the autosave".
std::string description(const named_file_type& other, const member_file_type& theirs, bool input) {
    if (theirs.what != nullptr) return std::string(theirs.what) + " of " + other.option + " " + other.name;
    if (other.kind == file_kind::frames_folder) return "where " + other.option + " writes its pictures";
    // A file named by what it is ("the autosave") rather than by an option.
    if (other.option.rfind("the ", 0) == 0) return other.option;
    return "the file that " + other.option + (input ? " reads" : " writes");
}

// The line for `file` landing on `other`, or "" when none of their files meet.
std::string clash_of(const named_file_type& file, const named_file_type& other, bool other_is_input) {
    if (file.name.empty() || other.name.empty()) return "";
    for (const member_file_type& mine : member_files(file))
        for (const member_file_type& theirs : member_files(other)) {
            if (!lands_on(file, mine.name, other, theirs.name)) continue;
            const std::string what = description(other, theirs, other_is_input);
            const std::string subject = file.option + " " + file.name;
            if (file.kind == file_kind::frames_folder && !same_file(mine.name, theirs.name))
                return subject + " would write a picture over " + theirs.name + ", " + what +
                       ": give it another name";
            return (mine.what == nullptr ? subject + " is " + what
                                         : subject + " writes " + mine.name + ", which is " + what) +
                   ": give it another name";
        }
    return "";
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
    return resolved(a) == resolved(b) || same_inode(a, b);
}

std::string same_file_clash(const std::vector<named_file_type>& inputs,
                            const std::vector<named_file_type>& outputs) {
    for (size_t o = 0; o < outputs.size(); ++o) {
        for (const named_file_type& input : inputs) {
            const std::string clash = clash_of(outputs[o], input, true);
            if (!clash.empty()) return clash;
        }
        for (size_t earlier = 0; earlier < o; ++earlier) {
            const std::string clash = clash_of(outputs[o], outputs[earlier], false);
            if (!clash.empty()) return clash;
        }
    }
    return "";
}

bool is_windows_dropped_name(const std::string& name) {
    const size_t slash = name.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    return last != "." && last != ".." && !last.empty() && (last.back() == '.' || last.back() == ' ');
}
