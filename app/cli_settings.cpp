// brinemere-cli settings and --set: the settings table shown and applied from the command line.
#include "app/cli_settings.h"

#include <cstdio>

#include "core/settings.h"

namespace {

struct settings_command_state_type {
    bool as_json = false;
};

settings_command_state_type settings_command;

// A value as the table shows it: whole numbers without a point.
json setting_number(const setting_description_type& d, double value) {
    // Whole-number settings are cast to int64_t, which drops any fraction toward zero, so a stored
    // 3.0 prints in JSON as 3 rather than 3.0.
    if (d.whole_number) return static_cast<int64_t>(value);
    return value;
}

}  // namespace

CLI::App* add_settings_command(CLI::App* app) {
    CLI::App* command = app->add_subcommand(
        "settings",
        "List the settings that run --set NAME=VALUE changes: name, default, range, what it does.");
    command->add_flag("--json", settings_command.as_json,
                      "One line of JSON per setting instead of the table");
    return command;
}

int execute_settings_command() {
    // Settings are visited by index from 0 to number_of_settings() - 1, the same order
    // settings_json uses.
    for (int i = 0; i < number_of_settings(); ++i) {
        const setting_description_type d = describe_setting(i);
        if (settings_command.as_json) {
            json line = {{"name", d.name},
                         {"default", setting_number(d, d.default_value)},
                         {"lowest", setting_number(d, d.lowest)},
                         {"highest", setting_number(d, d.highest)},
                         {"whole_number", d.whole_number},
                         {"what", d.what}};
            // A nonzero result from print_json_line ends the listing at once and becomes the
            // command's exit status.
            const int printed = print_json_line(line);
            if (printed != 0) return printed;
            continue;
        }
        const std::string range = setting_value_text(d.lowest) + ".." + setting_value_text(d.highest);
        // Columns are left-aligned at widths 21, 8 and 16, and a longer value pushes the columns
        // after it to the right.
        std::printf("%-21s %-8s %-16s %s\n", d.name, setting_value_text(d.default_value).c_str(),
                    range.c_str(), d.what);
    }
    // Checking both the flush and the stream's error flag means a write that failed during any
    // printf still turns into file_error's status instead of 0.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return file_error("standard output", "cannot be written");
    return 0;
}

void add_set_option(CLI::App* command, std::vector<std::string>* assignments) {
    // Each --set takes exactly one value and appends it to the vector, so several settings need
    // the option repeated.
    command
        ->add_option("--set", *assignments,
                     "NAME=VALUE: change a setting for this run (repeatable; brinemere-cli settings lists "
                     "them)")
        ->type_name("NAME=VALUE")
        ->allow_extra_args(false);
}

int apply_set_options(const std::vector<std::string>& assignments) {
    for (const std::string& assignment : assignments) {
        std::string problem;
        // The loop stops at the first refused assignment, and the assignments before it stay
        // applied.
        if (!apply_setting_text(assignment, &problem)) {
            std::fprintf(stderr, "%s: --set %s\n", PROGRAM, problem.c_str());
            return EXIT_USAGE;
        }
    }
    return 0;
}

json settings_json() {
    json values = json::object();
    for (int i = 0; i < number_of_settings(); ++i) {
        const setting_description_type d = describe_setting(i);
        // This reads d.value, the current value, so it reflects any --set applied earlier rather
        // than the default.
        values[d.name] = setting_number(d, d.value);
    }
    return values;
}

std::string settings_json_text() {
    return settings_json().dump();
}
