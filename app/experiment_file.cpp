// Reading experiment files with toml++ and turning them into run commands.
#include "app/experiment_file.h"

#include <toml++/toml.h>
#include <algorithm>
#include <cinttypes>

#include "app/cli_options.h"
#include "app/cli_run.h"
#include "core/settings.h"

namespace {

// These are the only words accepted in record. read_experiment uses stats and traits when record
// is absent.
constexpr const char* RECORD_KINDS[] = {"stats", "traits", "births"};

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Condition names end up in run folders such as runs/NAME-SEED. Names are therefore limited to 64
// characters from this set and may not start with '.' or '-'. For example, "a/b" and "-x" are
// refused.
bool is_plain_name(const std::string& name) {
    return !name.empty() && name.size() <= 64 &&
           name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-") ==
               std::string::npos &&
           name[0] != '.' && name[0] != '-';
}

// A list of strings, or one string, at `key`; false with the reason when it is something else.
bool read_strings(const toml::node_view<const toml::node>& node, const std::string& key,
                  std::vector<std::string>* out, std::string* problem) {
    // An absent key leaves the caller's list as it was, so record keeps its default of stats and
    // traits.
    if (!node) return true;
    // The list is cleared only when the key is present, so a given value replaces the default. For
    // example, record = "births" records births only.
    out->clear();
    if (const auto* one = node.as_string()) {
        out->push_back(one->get());
        return true;
    }
    const toml::array* list = node.as_array();
    if (list == nullptr) {
        *problem = key + ": a list of texts is wanted";
        return false;
    }
    for (const toml::node& item : *list) {
        const auto* text = item.as_string();
        if (text == nullptr) {
            *problem = key + ": every entry must be a text in quotes";
            return false;
        }
        out->push_back(text->get());
    }
    return true;
}

bool seed_in_range(int64_t seed) {
    // TOML integers are signed 64-bit, so negative values and values above the 32-bit seed range
    // are refused here.
    return seed >= 0 && seed <= UINT32_MAX;
}

// seeds = [1, 2, 3], seeds = "1-8" or seeds = 5.
bool read_seeds(const toml::node_view<const toml::node>& node, std::vector<uint32_t>* seeds,
                std::string* problem) {
    // seeds is required. read_experiment refuses an absent key before calling this.
    seeds->clear();
    if (const auto* one = node.as_integer()) {
        if (!seed_in_range(one->get())) {
            *problem = "seeds: a seed is 0 to 4294967295";
            return false;
        }
        seeds->push_back(static_cast<uint32_t>(one->get()));
    } else if (const auto* range = node.as_string()) {
        const std::string& text = range->get();
        uint64_t first = 0, last = 0;
        char rest = 0;
        // The trailing %c catches extra text. "1-8x" makes sscanf return 3 and is refused, while
        // "1-8" returns 2. A reversed range such as "8-1" and ranges of 100000 seeds or more are
        // refused as well.
        if (std::sscanf(text.c_str(), "%" SCNu64 "-%" SCNu64 "%c", &first, &last, &rest) != 2 ||
            first > last || last > UINT32_MAX || last - first >= 100000) {
            *problem = "seeds: '" + text + "' is not a range FIRST-LAST (such as \"1-8\")";
            return false;
        }
        // Because last is at most UINT32_MAX, incrementing s past it cannot wrap, so the loop
        // ends. "1-8" gives 8 seeds.
        for (uint64_t s = first; s <= last; ++s) seeds->push_back(static_cast<uint32_t>(s));
    } else if (const toml::array* list = node.as_array()) {
        for (const toml::node& item : *list) {
            const auto* seed = item.as_integer();
            if (seed == nullptr || !seed_in_range(seed->get())) {
                *problem = "seeds: every seed is a whole number 0 to 4294967295";
                return false;
            }
            seeds->push_back(static_cast<uint32_t>(seed->get()));
        }
    } else {
        *problem = "seeds: a list of seeds, a range such as \"1-8\" or one seed is wanted";
        return false;
    }
    // This catches seeds = [].
    if (seeds->empty()) {
        *problem = "seeds: at least one seed is wanted";
        return false;
    }
    // Duplicates are found on a sorted copy, so the listed order is kept, and experiment_runs
    // follows that order.
    std::vector<uint32_t> sorted = *seeds;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        *problem = "seeds: a seed is listed twice";
        return false;
    }
    return true;
}

// settings = { NAME = VALUE, ... }, each checked as --set checks it.
bool read_settings(const toml::node_view<const toml::node>& node, const std::string& key,
                   std::vector<std::string>* settings, std::string* problem) {
    if (!node) return true;
    const toml::table* table = node.as_table();
    if (table == nullptr) {
        *problem = key + ": a table { NAME = VALUE, ... } is wanted";
        return false;
    }
    // Each entry becomes a NAME=VALUE text, just as --set receives it.
    for (const auto& [name, value] : *table) {
        std::string text;
        if (const auto* whole = value.as_integer()) {
            text = std::to_string(whole->get());
        } else if (const auto* real = value.as_floating_point()) {
            // Floating-point values are turned into text by setting_value_text, and whole numbers
            // by to_string.
            text = setting_value_text(real->get());
        } else {
            *problem = key + "." + std::string(name.str()) + ": a number is wanted";
            return false;
        }
        const std::string assignment = std::string(name.str()) + "=" + text;
        std::string refused;
        // Applying the text checks the name and value as --set would. reset_settings follows
        // whether or not it applied, so the check does not leave the setting in place.
        const bool applies = apply_setting_text(assignment, &refused);
        reset_settings();
        if (!applies) {
            *problem = key + ": " + refused;
            return false;
        }
        // A condition's own value replaces the experiment's.
        auto same = std::find_if(settings->begin(), settings->end(), [&](const std::string& s) {
            return s.compare(0, name.str().size() + 1, std::string(name.str()) + "=") == 0;
        });
        if (same != settings->end())
            *same = assignment;
        else
            settings->push_back(assignment);
    }
    return true;
}

bool read_choice(const toml::node_view<const toml::node>& node, const std::string& key,
                 const std::vector<std::string>& names, std::string* out, std::string* problem) {
    // An absent key leaves out unchanged: empty at the top level, or the experiment's value inside
    // a condition.
    if (!node) return true;
    const auto* text = node.as_string();
    if (text == nullptr || !contains(names, text->get())) {
        // The message lists every allowed name, separated by commas.
        std::string all;
        for (const std::string& n : names) all += (all.empty() ? "" : ", ") + n;
        *problem = key + ": one of " + all + " is wanted";
        return false;
    }
    *out = text->get();
    return true;
}

bool read_conditions(const toml::table& file, const experiment_condition_type& defaults,
                     experiment_type* experiment, std::string* problem) {
    const toml::array* list = file["condition"].as_array();
    // At least one [[condition]] is required, because the runs are conditions crossed with seeds.
    if (list == nullptr || list->empty()) {
        *problem = "condition: at least one [[condition]] with a name is wanted";
        return false;
    }
    for (size_t c = 0; c < list->size(); ++c) {
        const toml::table* table = list->get(c)->as_table();
        const std::string key = "condition " + std::to_string(c + 1);
        if (table == nullptr) {
            *problem = key + ": a [[condition]] table is wanted";
            return false;
        }
        // Each condition starts from the top-level scheme, criterion and settings, and its own
        // keys then override those.
        experiment_condition_type condition = defaults;
        const auto* name = (*table)["name"].as_string();
        if (name == nullptr || !is_plain_name(name->get())) {
            *problem =
                key + ": name: letters, digits, '_', '.' and '-' (first a letter, digit or '_') are wanted";
            return false;
        }
        condition.name = name->get();
        // Names must be unique, because run_folder builds NAME-SEED and two conditions sharing a
        // name would write into the same folders.
        for (const experiment_condition_type& other : experiment->conditions) {
            if (other.name == condition.name) {
                *problem = key + ": the name '" + condition.name + "' is taken by an earlier condition";
                return false;
            }
        }
        // Any key other than these four is refused, so a misspelt key is reported instead of being
        // ignored.
        for (const auto& [k, v] : *table) {
            const std::string field(k.str());
            if (field != "name" && field != "scheme" && field != "criterion" && field != "settings") {
                *problem = key + ": unknown key '" + field + "' (name, scheme, criterion, settings)";
                return false;
            }
        }
        // The table is wrapped in a node_view so the same readers used for top-level keys can be
        // reused here.
        const toml::node_view<const toml::node> view{table};
        if (!read_choice(view["scheme"], key + ": scheme", scheme_names(), &condition.scheme, problem) ||
            !read_choice(view["criterion"], key + ": criterion", criterion_names(), &condition.criterion,
                         problem) ||
            !read_settings(view["settings"], key + ": settings", &condition.settings, problem))
            return false;
        experiment->conditions.push_back(condition);
    }
    return true;
}

constexpr const char* TOP_LEVEL_KEYS[] = {"name",      "frames", "seeds",     "record",  "summarise",
                                          "condition", "scheme", "criterion", "settings"};

bool known_top_level_keys(const toml::table& file, std::string* problem) {
    for (const auto& [k, v] : file) {
        const std::string key(k.str());
        if (std::find(std::begin(TOP_LEVEL_KEYS), std::end(TOP_LEVEL_KEYS), key) != std::end(TOP_LEVEL_KEYS))
            continue;
        *problem = "unknown key '" + key +
                   "' (name, frames, seeds, record, summarise, scheme, criterion, settings, [[condition]])";
        return false;
    }
    return true;
}

// record is read before summarise, because csv_file_of_variable decides which columns exist from
// the recorded kinds.
bool read_experiment(const toml::table& file, experiment_type* experiment, std::string* problem) {
    if (!known_top_level_keys(file, problem)) return false;
    const auto* name = file["name"].as_string();
    // name is optional and defaults to "".
    experiment->name = name != nullptr ? name->get() : "";
    const auto* frames = file["frames"].as_integer();
    // frames must be present, must be an integer and must be at least 1. A float or a text value
    // is refused.
    if (frames == nullptr || frames->get() < 1) {
        *problem = "frames: a whole number of frames, at least 1, is wanted";
        return false;
    }
    experiment->frames = static_cast<uint64_t>(frames->get());
    if (!file["seeds"]) {
        *problem = "seeds: a list of seeds or a range such as \"1-8\" is wanted";
        return false;
    }
    if (!read_seeds(file["seeds"], &experiment->seeds, problem)) return false;
    experiment->record = {"stats", "traits"};
    if (!read_strings(file["record"], "record", &experiment->record, problem)) return false;
    for (const std::string& kind : experiment->record) {
        if (std::find(std::begin(RECORD_KINDS), std::end(RECORD_KINDS), kind) == std::end(RECORD_KINDS)) {
            *problem = "record: '" + kind + "' is none of stats, traits, births";
            return false;
        }
    }
    if (!read_strings(file["summarise"], "summarise", &experiment->summarise, problem)) return false;
    for (const std::string& variable : experiment->summarise) {
        // "time" is refused explicitly, and so is any variable that no recorded CSV file holds.
        // For example, a traits column with record = ["stats"] is refused.
        if (variable == "time" || csv_file_of_variable(*experiment, variable).empty()) {
            *problem = "summarise: '" + variable + "' is no column of the CSV files recorded (record = " +
                       (contains(experiment->record, "traits") ? "traits" : "") +
                       (contains(experiment->record, "stats") ? " stats" : "") + ")";
            return false;
        }
    }
    experiment_condition_type defaults;
    if (!read_choice(file["scheme"], "scheme", scheme_names(), &defaults.scheme, problem) ||
        !read_choice(file["criterion"], "criterion", criterion_names(), &defaults.criterion, problem) ||
        !read_settings(file["settings"], "settings", &defaults.settings, problem))
        return false;
    return read_conditions(file, defaults, experiment, problem);
}

}  // namespace

bool read_experiment_file(const std::string& file, experiment_type* experiment, std::string* problem) {
    *experiment = experiment_type{};
    toml::table parsed;
    try {
        // toml++ reports a syntax error by throwing parse_error, and its source position gives the
        // line shown in the message.
        parsed = toml::parse_file(file);
    } catch (const toml::parse_error& error) {
        *problem =
            "line " + std::to_string(error.source().begin.line) + ": " + std::string(error.description());
        return false;
    }
    return read_experiment(parsed, experiment, problem);
}

std::vector<experiment_run_type> experiment_runs(const experiment_type& experiment) {
    std::vector<experiment_run_type> runs;
    // Runs are ordered condition by condition, then seed by seed. Two conditions with seeds [1, 2]
    // give (0,1), (0,2), (1,1), (1,2).
    for (int c = 0; c < static_cast<int>(experiment.conditions.size()); ++c)
        for (uint32_t seed : experiment.seeds) runs.push_back({c, seed});
    return runs;
}

std::string run_folder(const experiment_type& experiment, const experiment_run_type& run) {
    // For example, condition "warm" with seed 3 gives runs/warm-3.
    return "runs/" + experiment.conditions[run.condition].name + "-" + std::to_string(run.seed);
}

std::vector<std::string> run_arguments(const experiment_type& experiment, const experiment_run_type& run) {
    const experiment_condition_type& condition = experiment.conditions[run.condition];
    const std::string folder = run_folder(experiment, run);
    std::vector<std::string> arguments = {"run", "--seed", std::to_string(run.seed)};
    // scheme and criterion are passed only when set. Otherwise the run command's own defaults
    // apply.
    if (!condition.scheme.empty()) arguments.insert(arguments.end(), {"--scheme", condition.scheme});
    if (!condition.criterion.empty()) arguments.insert(arguments.end(), {"--criterion", condition.criterion});
    arguments.insert(arguments.end(), {"--frames", std::to_string(experiment.frames)});
    // Each setting becomes its own --set pair, in the order read_settings kept.
    for (const std::string& setting : condition.settings)
        arguments.insert(arguments.end(), {"--set", setting});
    if (contains(experiment.record, "stats"))
        arguments.insert(arguments.end(), {"--stats-csv", folder + "/stats.csv"});
    if (contains(experiment.record, "traits"))
        arguments.insert(arguments.end(), {"--traits-csv", folder + "/traits.csv"});
    if (contains(experiment.record, "births"))
        arguments.insert(arguments.end(), {"--births-db", folder + "/births.sqlite"});
    // Every run writes a manifest, whatever was recorded.
    arguments.insert(arguments.end(), {"--manifest", folder + "/manifest.json"});
    return arguments;
}

std::string csv_file_of_variable(const experiment_type& experiment, const std::string& variable) {
    // traits.csv is checked before stats.csv, so a column found in both files is read from
    // traits.csv.
    if (contains(experiment.record, "traits") && contains(traits_csv_columns(), variable))
        return "traits.csv";
    if (contains(experiment.record, "stats") && contains(stats_csv_columns(), variable)) return "stats.csv";
    return "";
}
