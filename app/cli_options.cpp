// Option checks and name tables of brinemere-cli.
#include "app/cli_options.h"

#include <algorithm>
#include <cstdio>

namespace {

// The largest width or height that PICTURE_SIZE accepts.
constexpr int MAX_PICTURE_SIDE = 8192;

struct criterion_name_type {
    const char* name;
    Attraction_criterion value;
};

// Option names and the criteria they select. The same table maps values back to names in
// criterion_name, so each name and each value should appear once.
constexpr criterion_name_type CRITERION_NAMES[] = {
    {"normal", NORMAL_ATTRACTION},
    {"similar", SIMILAR_COLOR_ATTRACTION},
    {"opposite", OPPOSITE_COLOR_ATTRACTION},
    {"big", BIG_ATTRACTION},
    {"small", SMALL_ATTRACTION},
    {"hyper", HYPER_ATTRACTION},
    {"still", STILL_ATTRACTION},
    {"long", LONG_ATTRACTION},
    {"short", SHORT_ATTRACTION},
    {"straight", STRAIGHT_ATTRACTION},
    {"crooked", CROOKED_ATTRACTION},
    {"none", NO_ATTRACTION},
};

struct scheme_name_type {
    const char* name;
    SwimmerInitialization value;
};

constexpr scheme_name_type SCHEME_NAMES[] = {
    {"primordial", SWIMMER_INITIALIZATION_RANDOM},
    {"neighborhoods", SWIMMER_INITIALIZATION_SNAKE},
    {"froggies", SWIMMER_INITIALIZATION_FROGGY},
};

// The value named `name` in a table of {name, value} entries, or `none` when it is not there.
template <typename Entry, size_t N, typename Value>
Value value_of_name(const Entry (&table)[N], const std::string& name, Value none) {
    // A linear scan: the first entry whose name matches wins, and an unknown name, including an
    // empty one, gives `none`.
    for (const Entry& entry : table)
        if (name == entry.name) return entry.value;
    return none;
}

template <typename Entry, size_t N>
std::vector<std::string> names_of(const Entry (&table)[N]) {
    std::vector<std::string> names;
    for (const Entry& entry : table) names.emplace_back(entry.name);
    return names;
}

// The sides of "WxH" when both are digits only; a side too large for any picture reads as
// MAX_PICTURE_SIDE + 1 (never wrapped round). False when the text is no "WxH".
bool picture_sides(const std::string& text, int* width, int* height) {
    // Splits at the first 'x'. For "4x4x4" the height text is "4x4", which then fails the digit
    // check.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int* sides[] = {width, height};
    const std::string parts[] = {text.substr(0, x), text.substr(x + 1)};
    for (int k = 0; k < 2; ++k) {
        const std::string& digits = parts[k];
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
        // Leading zeros are skipped before counting, so "0000484" has 3 significant digits and
        // reads as 484. More than 4 significant digits would exceed the limit and could overflow
        // stoi, so such a side becomes 8193. "0000" gives significant equal to its size and reads
        // as 0.
        const size_t significant = std::min(digits.find_first_not_of('0'), digits.size());
        *sides[k] = digits.size() - significant > 4 ? MAX_PICTURE_SIDE + 1 : std::stoi(digits);
    }
    return true;
}

}  // namespace

const CLI::Validator WHOLE_NUMBER(
    [](std::string& text) {
        // Digits only, so no sign, space or empty text is allowed: "-1" and "+5" are refused.
        const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) return "must be a whole number, 0 or more: " + text;
        const size_t first_significant = text.find_first_not_of('0');
        // Rewrites the text that CLI11 converts next, so "007" becomes "7" and "000" becomes "0".
        // A leading zero can then never lead to an octal reading.
        text = first_significant == std::string::npos ? "0" : text.substr(first_significant);
        // Counted after zeros are dropped. 19 digits always fit a uint64_t, while 20 might not.
        if (text.size() > 19) return "is too large: " + text;
        return std::string();
    },
    "N");

const CLI::Validator FILE_NAME(
    [](std::string& text) {
        return text.empty() ? std::string("a file name cannot be empty") : std::string();
    },
    "FILE");

const CLI::Validator PICTURE_SIZE(
    [](std::string& text) {
        int w = 0, h = 0;
        if (!picture_sides(text, &w, &h)) return "must be WIDTHxHEIGHT, for example 484x461: " + text;
        // Zero sides are refused here rather than in picture_sides, which accepts "0x0".
        if (w < 1 || h < 1 || w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE)
            return "each side must be 1 to " + std::to_string(MAX_PICTURE_SIDE) + ": " + text;
        return std::string();
    },
    "WxH");

// A whole number that an int64_t holds (run numbers).
const CLI::Validator RUN_NUMBER(
    [](std::string& text) {
        const std::string problem = WHOLE_NUMBER(text);
        if (!problem.empty()) return problem;
        // Digit strings of equal length compare in numeric order, so this string test finds
        // 19-digit values above the int64_t maximum.
        if (text.size() == 19 && text > "9223372036854775807") return "is too large: " + text;
        return std::string();
    },
    "N");

void read_picture_size(const std::string& text, int* width, int* height) {
    // Relies on the text having passed PICTURE_SIZE, so the result of picture_sides is not
    // checked.
    if (!text.empty()) picture_sides(text, width, height);
}

std::vector<std::string> criterion_names() {
    return names_of(CRITERION_NAMES);
}

std::vector<std::string> scheme_names() {
    return names_of(SCHEME_NAMES);
}

Attraction_criterion criterion_of_name(const std::string& name) {
    return value_of_name(CRITERION_NAMES, name, NUM_ATTRACTIONS);
}

SwimmerInitialization scheme_of_name(const std::string& name) {
    return value_of_name(SCHEME_NAMES, name, SWIMMER_INITIALIZATION_NULL);
}

std::string criterion_name(Attraction_criterion criterion) {
    for (const criterion_name_type& c : CRITERION_NAMES)
        if (c.value == criterion) return c.name;
    // A criterion with no table entry, such as NUM_ATTRACTIONS, prints as its number.
    return std::to_string(static_cast<int>(criterion));
}

void add_frames_dir_options(CLI::App* command, std::string* frames_dir, uint64_t* every,
                            const std::string& help, const std::string& unit) {
    CLI::Option* folder = command->add_option("--frames-dir", *frames_dir, help)->check(FILE_NAME);
    command->add_option("--every", *every, unit + " between two pictures of --frames-dir")
        ->transform(WHOLE_NUMBER)
        ->check(CLI::Range(uint64_t{1}, UINT64_MAX))
        ->needs(folder);
    // Named by its string because the --every option is created after --frames-dir. Together with
    // needs(folder), each of the two options requires the other.
    folder->needs("--every");
}
