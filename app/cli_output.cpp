// The output rules of brinemere-cli. Saves replace their target by renaming a finished file over
// it, so only a regular file (or nothing) may stand at an output's name.
#include "app/cli_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/Zel_png.h"
#include "pool/save_load.h"

#ifdef _WIN32
// mingw's C library has no lstat (nor links for it to tell apart), and its mkdir takes no mode.
#define lstat stat
#define mkdir(path, mode) mkdir(path)
#endif

namespace {

// The folder part of a file name, or "" for a file in the working folder.
std::string folder_of(const std::string& name) {
    const size_t slash = name.find_last_of(PATH_SEPARATORS);
    return slash == std::string::npos ? "" : (slash == 0 ? name.substr(0, 1) : name.substr(0, slash));
}

// A prefix that names no folder to make: empty, or a drive ("C:") on Windows.
bool names_no_folder(const std::string& prefix) {
    return prefix.empty() || (prefix.size() == 2 && prefix[1] == ':');
}

// Why an output cannot be written at `name`, with the file or folder it concerns in *subject,
// or "" when it can. The nearest folder on the way that exists must be one we may write into;
// a folder, a device, a pipe or a link at the name would be replaced or would fail only after
// the whole run.
std::string output_problem(const std::string& name, std::string* subject) {
    *subject = name;
    struct stat existing;
    if (lstat(name.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return "cannot be written: not a regular file";
    std::string folder = folder_of(name);
    std::string missing;
    while (!folder.empty() && stat(folder.c_str(), &existing) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        missing = folder;
        folder = folder_of(folder);
    }
    if (folder.empty()) folder.assign(1, '.');  // the working folder
    if (stat(folder.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode)) {
        *subject = folder;
        return "cannot be created: not a folder";
    }
    if (access(folder.c_str(), W_OK) != 0) {
        *subject = missing.empty() ? name : missing;
        return std::string(missing.empty() ? "cannot be written: " : "cannot be created: ") +
               std::strerror(errno);
    }
    return "";
}

}  // namespace

void print_file_notice(const char* notice) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM, notice);
}

int file_error(const std::string& name, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, name.c_str(), reason.c_str());
    return EXIT_FILE_ERROR;
}

int print_json_line(const json& value) {
    std::printf("%s\n", value.dump().c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: standard output: could not be written\n", PROGRAM);
        return EXIT_FILE_ERROR;
    }
    return 0;
}

json json_float(float value) {
    if (!std::isfinite(value)) return nullptr;
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return std::strtod(text, nullptr);
}

bool exists_but_is_no_regular_file(const std::string& name) {
    struct stat existing;
    return stat(name.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode);
}

std::string make_folders(const std::string& folder) {
    for (size_t slash = folder.find_first_of(PATH_SEPARATORS, 1);;
         slash = folder.find_first_of(PATH_SEPARATORS, slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (!names_no_folder(prefix) && mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return std::strerror(errno);
        if (slash == std::string::npos) break;
    }
    struct stat made;
    if (stat(folder.c_str(), &made) != 0 || !S_ISDIR(made.st_mode)) return "not a folder";
    return "";
}

int refuse_output(const std::string& name) {
    if (name.empty()) return 0;
#ifdef _WIN32
    if (is_windows_dropped_name(name)) {
        std::fprintf(stderr, "%s: %s: ends in a dot or a space, which Windows drops: give another name\n",
                     PROGRAM, name.c_str());
        return EXIT_USAGE;
    }
#endif
    std::string subject;
    const std::string problem = output_problem(name, &subject);
    return problem.empty() ? 0 : file_error(subject, problem);
}

int refuse_same_files(const std::vector<named_file_type>& inputs,
                      const std::vector<named_file_type>& outputs) {
    const std::string clash = same_file_clash(inputs, outputs);
    if (clash.empty()) return 0;
    std::fprintf(stderr, "%s: %s\n", PROGRAM, clash.c_str());
    return EXIT_USAGE;
}

int make_folders_of(const std::string& name) {
    const std::string folder = folder_of(name);
    if (folder.empty()) return 0;
    const std::string problem = make_folders(folder);
    return problem.empty() ? 0 : file_error(folder, "cannot be created: " + problem);
}

int write_picture(const std::string& name) {
    return write_picture_as(name, name);
}

int write_picture_as(const std::string& file, const std::string& name) {
    const int folders = make_folders_of(file);
    if (folders != 0) return folders;
    errno = 0;
    if (Zel_write_back_buffer_png(file.c_str())) return 0;
    return file_error(name,
                      std::string("cannot be written: ") + (errno != 0 ? std::strerror(errno) : "PNG error"));
}
