// The figures, sized for a journal's column (8.6 cm wide): an SVG for print and a 1020 x 765
// PNG (300 dpi at that width), both from one gnuplot script per variable.
#include "analysis/experiment_figures.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

// A colour-blind-safe set; the README gives their CIEDE2000 distances from each other and from
// the white page.
const char* const CONDITION_COLOURS[8] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7",
                                          "#E69F00", "#56B4E9", "#000000", "#F0E442"};

namespace {

constexpr int NUM_COLOURS = sizeof CONDITION_COLOURS / sizeof CONDITION_COLOURS[0];

// What a variable is measured in, for the vertical axis.
std::string axis_label(const std::string& variable) {
    // The unit stays empty when no rule below matches, and the label is then the name alone. The
    // tests run in order and the first match wins, so "share_energy" counts as a share rather than
    // as energy units.
    std::string unit = "";
    // Checks the size first, so compare is never given a start position before the beginning of
    // the name.
    auto ends = [&](const char* tail) {
        const std::string t = tail;
        return variable.size() >= t.size() && variable.compare(variable.size() - t.size(), t.size(), t) == 0;
    };
    // rfind with position 0 can only match at the start, so this tests for a prefix.
    if (variable.rfind("share_", 0) == 0 || ends("_red") || ends("_orange") || ends("_yellow") ||
        ends("_green") || ends("_blue") || ends("_violet") || ends("_straight"))
        unit = "share, 0 to 1";
    else if (ends("_mass"))
        unit = "mass units";
    else if (ends("_length") || ends("_extent"))
        unit = "pool units";
    else if (ends("_parts"))
        unit = "parts";
    else if (ends("energy"))
        unit = "energy units";
    else if (variable == "paddlets")
        unit = "paddlets";
    else if (variable == "food_bits")
        unit = "food bits";
    else if (ends("_offspring"))
        unit = "offspring per paddlet";
    else if (ends("_hyper"))
        unit = "hyperness, 0 to 1";
    else if (ends("_efficiency"))
        unit = "distance per energy";
    // Underscores become spaces, so "mean_mass" is labelled "mean mass (mass units)".
    std::string label = variable;
    for (char& c : label)
        if (c == '_') c = ' ';
    return unit.empty() ? label : label + " (" + unit + ")";
}

// gnuplot's text in double quotes.
std::string quoted(const std::string& text) {
    // Escapes double quotes and backslashes so that a condition name or path cannot end the
    // gnuplot string early; a"b becomes "a\"b".
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

// %.12g writes at most 12 significant digits, the same format the tables use, so the plotted data
// match the written numbers.
std::string number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.12g", v);
    return text;
}

// One script holds a datablock per condition (time, mean, band low, band high), then axis and fill
// settings, then the same plot command twice: once into base.svg at 330 x 250 and once into
// base.png at 1020 x 765.
std::string figure_script(const variable_summary_type& summary, const std::string& base) {
    std::string script =
        "# " + summary.variable + ": each condition's mean over the seeds with its 95 % CI\n";
    for (size_t c = 0; c < summary.conditions.size(); ++c) {
        const condition_series_type& s = summary.conditions[c];
        // Blocks are named by condition index, so the names never clash and need no quoting; a
        // condition with no samples still gets an empty block.
        script += "$c" + std::to_string(c) + " << EOD\n";
        for (size_t i = 0; i < s.time.size(); ++i) {
            // Where one seed alone has a value the band is its line.
            const double low = std::isnan(s.ci_low[i]) ? s.mean[i] : s.ci_low[i];
            const double high = std::isnan(s.ci_high[i]) ? s.mean[i] : s.ci_high[i];
            script +=
                number(s.time[i]) + " " + number(s.mean[i]) + " " + number(low) + " " + number(high) + "\n";
        }
        script += "EOD\n";
    }
    script +=
        "set xlabel \"time (thousand frames)\"\n"
        "set ylabel " +
        quoted(axis_label(summary.variable)) +
        "\n"
        "set key outside top center horizontal samplen 2 spacing 1\n"
        "set border 3\nset tics nomirror out\nset xrange [0:*]\n"
        "set style fill transparent solid 0.2 noborder\n";
    // Comparing against the bare "plot " later shows whether any condition has been added yet,
    // which decides whether a separator is needed.
    std::string plot = "plot ";
    for (size_t c = 0; c < summary.conditions.size(); ++c) {
        // A condition with no samples is left out of the plot command, though its empty datablock
        // is still written.
        if (summary.conditions[c].time.empty()) continue;
        const std::string data = "$c" + std::to_string(c);
        const std::string colour = CONDITION_COLOURS[c % NUM_COLOURS];
        // Dash type 1 is used for conditions 0 to 7 and dash type 2 for conditions 8 to 15;
        // condition 9 gets #D55E00 with dash type 2.
        const std::string dashes = std::to_string(1 + static_cast<int>(c / NUM_COLOURS));
        if (plot != "plot ") plot += ", \\\n     ";
        // Each condition adds two elements: a filled band between columns 3 and 4 with no key
        // entry, then its mean line (column 2), titled with the condition's name. Time is divided
        // by 1000 to match the x label.
        plot += data + " using ($1/1000):3:4 with filledcurves fc rgb \"" + colour + "\" notitle, \\\n     " +
                data + " using ($1/1000):2 with lines lc rgb \"" + colour + "\" lw 1.5 dt " + dashes +
                " title " + quoted(summary.conditions[c].condition);
    }
    // When every condition is empty, a constant zero with no key is drawn, so both pictures are
    // still produced.
    if (plot == "plot ") plot = "plot 0 notitle";
    script += "set terminal svg size 330,250 font \"Sans,8\" linewidth 1 background rgb \"white\"\n";
    script += "set output " + quoted(base + ".svg") + "\n" + plot + "\nunset output\n";
    // Compared with the SVG, the font (25 against 8) and line width (3 against 1) are scaled about
    // three times, in step with the size (1020 against 330).
    script += "set terminal pngcairo size 1020,765 font \"Sans,25\" linewidth 3 background rgb \"white\"\n";
    script += "set output " + quoted(base + ".png") + "\n" + plot + "\nunset output\n";
    return script;
}

// Runs gnuplot on one script in `folder`; its messages go to `log` there.
bool run_gnuplot(const std::string& folder, const std::string& script, const std::string& log,
                 std::string* problem) {
    const pid_t child = fork();
    if (child < 0) {
        *problem = "gnuplot could not be started";
        return false;
    }
    if (child == 0) {
        // 126 means the child could not enter the folder. The parent reports it as a gnuplot
        // failure, because it reads only 127 as "not installed".
        if (chdir(folder.c_str()) != 0) _exit(126);
        // If the log cannot be opened, gnuplot's messages go to the inherited stdout and stderr
        // instead.
        std::FILE* messages = std::fopen(log.c_str(), "w");
        if (messages != nullptr) {
            dup2(fileno(messages), STDOUT_FILENO);
            dup2(fileno(messages), STDERR_FILENO);
        }
        // execlp searches PATH and returns only on failure. _exit(127) then ends the child without
        // running exit handlers or flushing stdio buffers it copied from the parent.
        execlp("gnuplot", "gnuplot", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    // Retries the wait for as long as it fails, for example when a signal interrupts it, so the
    // status is read only after the child has ended.
    while (waitpid(child, &status, 0) < 0) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        *problem = "gnuplot is not installed (Debian package gnuplot-nox): the figures were not drawn";
        return false;
    }
    // A child killed by a signal or exiting nonzero is a failure; its log is kept so the messages
    // can be read.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *problem =
            folder + "/" + script + ": gnuplot failed (its messages are in " + folder + "/" + log + ")";
        return false;
    }
    // The log is deleted only after a successful run.
    std::remove((folder + "/" + log).c_str());
    return true;
}

}  // namespace

bool draw_experiment_figures(const std::string& folder, const std::vector<variable_summary_type>& summaries,
                             std::string* problem) {
    // create_directories also makes missing parent folders and reports no error when the folder
    // already exists.
    const std::string figures = folder + "/figures";
    std::error_code error;
    std::filesystem::create_directories(figures, error);
    if (error) {
        *problem = figures + ": cannot be created: " + error.message();
        return false;
    }
    for (const variable_summary_type& summary : summaries) {
        // base is the full path used for writing; the script itself gets only the variable name,
        // because gnuplot runs inside the figures folder.
        const std::string base = figures + "/" + summary.variable;
        {
            // The scope closes the stream before gnuplot reads the file.
            std::ofstream out(base + ".gp", std::ios::binary | std::ios::trunc);
            // The script names its pictures relative to the figures folder, where gnuplot runs it.
            out << figure_script(summary, summary.variable);
            out.close();
            // Checking after close also catches a failure of the final flush.
            if (!out) {
                *problem = base + ".gp: cannot be written";
                return false;
            }
        }
        // Stops at the first variable that fails; figures drawn before it remain, and later ones
        // are not drawn.
        if (!run_gnuplot(figures, summary.variable + ".gp", summary.variable + ".log", problem)) return false;
    }
    return true;
}
