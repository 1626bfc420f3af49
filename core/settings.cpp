// The settings record and its table of names. Values are kept in the types the simulation has
// always computed with, so a default reads back as exactly the constant it replaces.
#include "core/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace {

// Both this initializer and the settings_type fields expand the same list, so the designated
// initializers come in declaration order, as C++ requires.
constexpr settings_type DEFAULT_SETTINGS = {
#define BRINEMERE_SETTING_DEFAULT(type, name, value, low, high, text) .name = value,
    BRINEMERE_SETTINGS(BRINEMERE_SETTING_DEFAULT)
#undef BRINEMERE_SETTING_DEFAULT
};

// The live record: starts at the defaults and changes only through an entry's write or
// reset_settings.
settings_type settings = DEFAULT_SETTINGS;

// The table the names are looked up in; `read` and `write` take the setting as a double, which
// holds every value of the int and float settings exactly.
struct setting_entry_type {
    const char* name;
    const char* what;
    bool whole_number;
    double default_value;
    double lowest;
    double highest;
    double (*read)();
    void (*write)(double);
};

// Default and limits are cast to the setting's own type before widening to double, so range checks
// compare against values the field can really hold. The lambdas capture nothing, so they convert
// to the plain function pointers.
constexpr setting_entry_type SETTINGS_TABLE[] = {
#define BRINEMERE_SETTING_ENTRY(type, name, value, low, high, text) \
    {#name,                                                         \
     text,                                                          \
     std::is_integral_v<type>,                                      \
     static_cast<double>(static_cast<type>(value)),                 \
     static_cast<double>(static_cast<type>(low)),                   \
     static_cast<double>(static_cast<type>(high)),                  \
     [] { return static_cast<double>(settings.name); },             \
     [](double v) { settings.name = static_cast<type>(v); }},
    BRINEMERE_SETTINGS(BRINEMERE_SETTING_ENTRY)
#undef BRINEMERE_SETTING_ENTRY
};
constexpr int NUM_SETTINGS = sizeof SETTINGS_TABLE / sizeof SETTINGS_TABLE[0];

// Exact, case-sensitive match over the table; -1 when no name matches.
int setting_index_of(const std::string& name) {
    for (int i = 0; i < NUM_SETTINGS; ++i)
        if (name == SETTINGS_TABLE[i].name) return i;
    return -1;
}

// The whole text as one finite number, or false.
bool read_number(const std::string& text, double* value) {
    // Whitespace is refused outright because strtod skips leading whitespace and would otherwise
    // accept " 5".
    if (text.empty() || text.find_first_of(" \t\n") != std::string::npos) return false;
    // Cleared so that an ERANGE seen afterwards comes from this strtod call alone.
    errno = 0;
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    // The end check refuses trailing text such as "5x"; isfinite refuses the "inf" and "nan" that
    // strtod accepts.
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(*value);
}

}  // namespace

const settings_type& current_settings() {
    return settings;
}

int number_of_settings() {
    return NUM_SETTINGS;
}

// The index is not checked: it must lie in 0..number_of_settings()-1.
setting_description_type describe_setting(int index) {
    const setting_entry_type& e = SETTINGS_TABLE[index];
    return {e.name, e.what, e.whole_number, e.default_value, e.lowest, e.highest, e.read()};
}

void reset_settings() {
    settings = DEFAULT_SETTINGS;
}

std::string setting_value_text(double value) {
    char text[40];
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    // Tries 1 to 17 significant digits and stops at the first that reads back equal, e.g. 0.02
    // gives "0.02" at one digit; 17 digits always round-trip a double.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

bool apply_setting_text(const std::string& assignment, std::string* problem) {
    // Splits at the first '=', so a value containing '=' is refused as not a number.
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
        *problem = "'" + assignment + "' is not NAME=VALUE";
        return false;
    }
    const std::string name = assignment.substr(0, equals);
    const std::string text = assignment.substr(equals + 1);
    const int index = setting_index_of(name);
    if (index < 0) {
        *problem = "no setting is named '" + name + "' (brinemere-cli settings lists them)";
        return false;
    }
    const setting_entry_type& e = SETTINGS_TABLE[index];
    double value = 0.0;
    if (!read_number(text, &value)) {
        *problem = name + ": '" + text + "' is not a number";
        return false;
    }
    if (e.whole_number && value != std::trunc(value)) {
        *problem = name + ": '" + text + "' is not a whole number";
        return false;
    }
    if (value < e.lowest || value > e.highest) {
        *problem = name + ": " + text + " is outside " + setting_value_text(e.lowest) + ".." +
                   setting_value_text(e.highest);
        return false;
    }
    // Written only after every check passes, so a refused assignment leaves the settings
    // untouched.
    e.write(value);
    return true;
}
