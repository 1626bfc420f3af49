// The records of what made an output.
#include "app/cli_provenance.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/cli_settings.h"
#include "core/version.h"

namespace {

// The copy of argv made by remember_command_line; it stays empty until that call, and every later
// record reads from it.
struct provenance_state_type {
    std::vector<std::string> arguments;
};

provenance_state_type provenance;

// An argument as a POSIX shell reads it back: bare when it is plain, else in single quotes.
std::string shell_quoted(const std::string& argument) {
    // Plain means non-empty and made only of these characters. An empty argument is quoted, so it
    // reads back as ''.
    const bool plain = !argument.empty() && argument.find_first_not_of(
                                                "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789_-./=:,+@%") == std::string::npos;
    if (plain) return argument;
    std::string quoted = "'";
    // Inside single quotes only the quote itself is special, so each ' becomes '\'' (close,
    // escaped quote, reopen): it's gives 'it'\''s'.
    for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

int64_t file_size(const std::string& name) {
    struct stat s;
    // -1 marks an output that cannot be stat-ed, so the manifest still lists it with a size that
    // shows this.
    return stat(name.c_str(), &s) == 0 ? static_cast<int64_t>(s.st_size) : -1;
}

}  // namespace

void remember_command_line(int argc, char** argv) {
    provenance.arguments.assign(argv, argv + argc);
}

// The program by its own name, not the path it was started by, so that the same command reads
// the same wherever the program lies.
std::string command_text(const std::vector<std::string>& arguments) {
    std::string text = PROGRAM;
    for (const std::string& argument : arguments) text += " " + shell_quoted(argument);
    return text;
}

std::string command_line_text() {
    // argv[0] is dropped and command_text puts the program's own name in its place. Before
    // remember_command_line is called, the text is the name alone.
    if (provenance.arguments.empty()) return PROGRAM;
    return command_text(
        std::vector<std::string>(provenance.arguments.begin() + 1, provenance.arguments.end()));
}

std::string program_version_line() {
    return std::string(PROGRAM) + " " + brinemere_version_line();
}

json provenance_json(const run_provenance_type& run) {
    json record = {{"program", PROGRAM},
                   {"version", brinemere_version()},
                   {"source_revision", brinemere_source_revision()},
                   {"command_line", command_line_text()}};
    // Exactly one of seed and clock is non-null, following seed_given.
    record["seed"] = run.seed_given ? json(run.seed) : json(nullptr);
    record["clock"] = run.seed_given ? json(nullptr) : json(run.clock);
    record["scheme"] = run.scheme.empty() ? json(nullptr) : json(run.scheme);
    record["criterion"] = run.criterion;
    record["frames"] = run.frames;
    record["loaded_pool"] = run.loaded_pool.empty() ? json(nullptr) : json(run.loaded_pool);
    record["settings"] = settings_json();
    return record;
}

int write_manifest(const std::string& manifest, const run_provenance_type& run,
                   const std::vector<std::string>& outputs) {
    json record = provenance_json(run);
    json files = json::array();
    for (const std::string& output : outputs) {
        // Empty names are outputs that were not asked for, so they are left out of the list.
        if (output.empty()) continue;
        files.push_back({{"file", output}, {"bytes", file_size(output)}});
    }
    record["outputs"] = files;
    // The manifest's folders come first, so a missing folder does not make the temporary file fail
    // to open.
    const int folders = make_folders_of(manifest);
    if (folders != 0) return folders;
    // The temporary file lies beside the target, so the rename stays in one folder. A failed write
    // removes it and leaves any earlier manifest untouched.
    const std::string temporary = manifest + ".writing";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return file_error(manifest, "cannot be written");
    const std::string text = record.dump(2) + "\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The close is checked too, because bytes still buffered can fail to be written at that point.
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (written && closed) std::filesystem::rename(temporary, manifest, error);
    if (!written || !closed || error) {
        std::remove(temporary.c_str());
        return file_error(manifest, "cannot be written");
    }
    return 0;
}
