// The experiment's tables. Every number is written with 12 significant digits, so the built-in
// runner and a workflow engine that ran the same runs write the same bytes.
#include "analysis/experiment_statistics.h"

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace {

// NaN marks a statistic that cannot be computed; number_text writes it as an empty field.
constexpr double NOT_DEFINED = std::numeric_limits<double>::quiet_NaN();

// One run's values of the summarised variables: for each variable, (time, text) per sample; the
// text is as the run wrote it, empty where the run had nothing to average.
struct run_values_type {
    // Indexed [variable][sample], with variables in the order of input.variables.
    std::vector<std::vector<std::pair<double, std::string>>> samples;
};

std::vector<std::string> split_fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.push_back("");
    return fields;
}

// Returns -1 when the name is absent and the first position when it appears more than once.
int column_of(const std::vector<std::string>& header, const std::string& name) {
    const auto at = std::find(header.begin(), header.end(), name);
    return at == header.end() ? -1 : static_cast<int>(at - header.begin());
}

// The samples of `variable` in one CSV file of a run.
bool read_variable(const std::string& file, const std::string& variable,
                   std::vector<std::pair<double, std::string>>* samples, std::string* problem) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) {
        *problem = file + ": cannot be read";
        return false;
    }
    const std::vector<std::string> header = split_fields(line);
    const int time = column_of(header, "time");
    const int column = column_of(header, variable);
    if (time < 0 || column < 0) {
        *problem = file + ": has no column " + (time < 0 ? "time" : variable);
        return false;
    }
    samples->clear();
    for (int row = 2; std::getline(in, line); ++row) {
        const std::vector<std::string> fields = split_fields(line);
        char* end = nullptr;
        // strtod runs only when the field count matches, so fields[time] exists. An empty or
        // non-numeric time leaves end at the field's start and is reported as damage. The value
        // column is not parsed here.
        const double t = fields.size() == header.size() ? std::strtod(fields[time].c_str(), &end) : 0.0;
        if (fields.size() != header.size() || end == fields[time].c_str()) {
            *problem = file + ": line " + std::to_string(row) + " is damaged";
            return false;
        }
        // The value is kept as the exact text, even when empty, so tidy.csv repeats each run's
        // bytes unchanged.
        samples->push_back({t, fields[column]});
    }
    // A file holding only a header is refused; final_values depends on there being a last sample.
    if (samples->empty()) {
        *problem = file + ": holds no sample";
        return false;
    }
    return true;
}

// NaN becomes an empty field, so undefined statistics appear as blank cells.
std::string number_text(double value) {
    if (std::isnan(value)) return "";
    char text[40];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

struct sample_statistics_type {
    int n = 0;
    double mean = NOT_DEFINED;
    double sd = NOT_DEFINED;
    double ci_low = NOT_DEFINED;
    double ci_high = NOT_DEFINED;
};

// For n = 0 every field is NaN; for n = 1 only the mean is set. For n of 2 or more it uses the
// sample sd (divided by n - 1) and mean ± t(n - 1)·sd/√n. Values 1, 2, 3 give mean 2 and sd 1;
// half is about 4.303/1.732 = 2.484, so the CI is -0.484 to 4.484.
sample_statistics_type statistics_of(const std::vector<double>& values) {
    sample_statistics_type s;
    s.n = static_cast<int>(values.size());
    if (s.n == 0) return s;
    double sum = 0.0;
    for (double v : values) sum += v;
    s.mean = sum / s.n;
    if (s.n < 2) return s;
    double squares = 0.0;
    for (double v : values) squares += (v - s.mean) * (v - s.mean);
    s.sd = std::sqrt(squares / (s.n - 1));
    const double half = t_quantile_975(s.n - 1) * s.sd / std::sqrt(static_cast<double>(s.n));
    s.ci_low = s.mean - half;
    s.ci_high = s.mean + half;
    return s;
}

// Mean difference a - b with Welch's confidence interval and test, and Cohen's d (pooled sd).
struct comparison_type {
    double difference = NOT_DEFINED;
    double ci_low = NOT_DEFINED;
    double ci_high = NOT_DEFINED;
    double t = NOT_DEFINED;
    double df = NOT_DEFINED;
    double p = NOT_DEFINED;
    double d = NOT_DEFINED;
};

// The difference needs one value on each side; the rest needs two. Uses Welch–Satterthwaite df and
// a two-sided p from the upper tail. For n = 3 each, means 2 and 0 and sd 1 each: se = √(2/3) ≈
// 0.816, t ≈ 2.449, df = 4, d = 2.
comparison_type compare(const sample_statistics_type& a, const sample_statistics_type& b) {
    comparison_type c;
    if (a.n == 0 || b.n == 0) return c;
    c.difference = a.mean - b.mean;
    if (a.n < 2 || b.n < 2) return c;
    const double va = a.sd * a.sd / a.n;
    const double vb = b.sd * b.sd / b.n;
    const double pooled = std::sqrt(((a.n - 1) * a.sd * a.sd + (b.n - 1) * b.sd * b.sd) / (a.n + b.n - 2));
    if (pooled > 0.0) c.d = c.difference / pooled;
    const double se = std::sqrt(va + vb);
    // Also true when se is NaN. When both sds are zero, t, df, p and the CI stay NaN, while d
    // stays NaN because pooled is 0.
    if (!(se > 0.0)) return c;
    c.df = (va + vb) * (va + vb) / (va * va / (a.n - 1) + vb * vb / (b.n - 1));
    c.t = c.difference / se;
    const boost::math::students_t distribution(c.df);
    c.p = 2.0 * boost::math::cdf(boost::math::complement(distribution, std::fabs(c.t)));
    const double half = t_quantile_975(c.df) * se;
    c.ci_low = c.difference - half;
    c.ci_high = c.difference + half;
    return c;
}

// Writes `text` to folder/name through a temporary file, so a table is whole or absent.
bool write_table(const std::string& folder, const std::string& name, const std::string& text,
                 std::string* problem) {
    // The temporary sits in the same folder, so rename replaces any older table in one step.
    const std::string path = folder + "/" + name;
    const std::string temporary = path + ".writing";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            *problem = path + ": cannot be written";
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        *problem = path + ": cannot be written";
        return false;
    }
    return true;
}

// The values present at each time for one condition and variable.
std::map<double, std::vector<double>> values_by_time(const std::vector<const run_values_type*>& runs, int v) {
    std::map<double, std::vector<double>> by_time;
    for (const run_values_type* run : runs) {
        for (const auto& [time, text] : run->samples[v]) {
            // The entry is made even when the text is empty, so a time where no run has a value
            // still appears, with n 0. Times are merged only when their doubles are exactly equal.
            std::vector<double>& at = by_time[time];
            if (!text.empty()) at.push_back(std::strtod(text.c_str(), nullptr));
        }
    }
    return by_time;
}

// Each run's last sample of a variable, where it has a value.
std::vector<double> final_values(const std::vector<const run_values_type*>& runs, int v, double* time) {
    std::vector<double> values;
    for (const run_values_type* run : runs) {
        // back() relies on read_variable refusing empty files. *time becomes the latest final time
        // over the runs, including runs that have no value there.
        const auto& [t, text] = run->samples[v].back();
        *time = std::max(*time, t);
        if (!text.empty()) values.push_back(std::strtod(text.c_str(), nullptr));
    }
    return values;
}

// Rows go run by run, then sample row, then variable. The row count comes from the first
// variable's file; a variable with fewer samples is skipped at the rows it lacks.
std::string tidy_table(const experiment_tables_input_type& input,
                       const std::vector<experiment_run_files_type>& runs,
                       const std::vector<run_values_type>& values) {
    std::string text = "condition,seed,time,variable,value\n";
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string head =
            input.conditions[runs[r].condition] + "," + std::to_string(runs[r].seed) + ",";
        const size_t rows = values[r].samples.empty() ? 0 : values[r].samples[0].size();
        for (size_t row = 0; row < rows; ++row) {
            for (size_t v = 0; v < input.variables.size(); ++v) {
                if (row >= values[r].samples[v].size()) continue;
                const auto& [time, value] = values[r].samples[v][row];
                text += head + number_text(time) + "," + input.variables[v] + "," + value + "\n";
            }
        }
    }
    return text;
}

std::string summary_table(const experiment_tables_input_type& input,
                          const std::vector<std::vector<const run_values_type*>>& by_condition,
                          std::vector<variable_summary_type>* summaries) {
    // One summary per variable, each holding one series per condition in condition order, so
    // conditions[c] lines up with index c.
    summaries->assign(input.variables.size(), {});
    for (size_t v = 0; v < input.variables.size(); ++v) (*summaries)[v].variable = input.variables[v];
    // Rows by condition, then time, then variable.
    std::string text = "condition,time,variable,n,mean,sd,ci_low,ci_high\n";
    for (size_t c = 0; c < input.conditions.size(); ++c) {
        std::vector<std::map<double, std::vector<double>>> by_time;
        // A std::set gives the union of all variables' times for this condition in ascending
        // order.
        std::set<double> times;
        for (size_t v = 0; v < input.variables.size(); ++v) {
            by_time.push_back(values_by_time(by_condition[c], static_cast<int>(v)));
            for (const auto& entry : by_time.back()) times.insert(entry.first);
            (*summaries)[v].conditions.push_back({input.conditions[c], {}, {}, {}, {}});
        }
        for (double time : times) {
            for (size_t v = 0; v < input.variables.size(); ++v) {
                const auto at = by_time[v].find(time);
                if (at == by_time[v].end()) continue;
                const sample_statistics_type s = statistics_of(at->second);
                text += input.conditions[c] + "," + number_text(time) + "," + input.variables[v] + "," +
                        std::to_string(s.n) + "," + number_text(s.mean) + "," + number_text(s.sd) + "," +
                        number_text(s.ci_low) + "," + number_text(s.ci_high) + "\n";
                condition_series_type& series = (*summaries)[v].conditions[c];
                // The table row above is written even when n is 0 (with blank statistics), but the
                // figure series gets no point there.
                if (s.n == 0) continue;
                series.time.push_back(time);
                series.mean.push_back(s.mean);
                series.ci_low.push_back(s.ci_low);
                series.ci_high.push_back(s.ci_high);
            }
        }
    }
    return text;
}

// For each variable: one row per condition with the statistics of its final values, then one row
// per pair a < b. Three conditions give three rows plus three comparisons. Unused columns are left
// empty.
std::string endpoints_table(const experiment_tables_input_type& input,
                            const std::vector<std::vector<const run_values_type*>>& by_condition) {
    std::string text =
        "variable,time,condition,versus,n,versus_n,estimate,sd,ci_low,ci_high,t,df,p_value,cohens_d\n";
    for (size_t v = 0; v < input.variables.size(); ++v) {
        const std::string& variable = input.variables[v];
        std::vector<sample_statistics_type> finals;
        // Reset for each variable, then raised across all conditions, so every row of a variable
        // shows the same latest time.
        double time = 0.0;
        for (size_t c = 0; c < input.conditions.size(); ++c)
            finals.push_back(statistics_of(final_values(by_condition[c], static_cast<int>(v), &time)));
        for (size_t c = 0; c < input.conditions.size(); ++c) {
            const sample_statistics_type& s = finals[c];
            text += variable + "," + number_text(time) + "," + input.conditions[c] + ",," +
                    std::to_string(s.n) + ",," + number_text(s.mean) + "," + number_text(s.sd) + "," +
                    number_text(s.ci_low) + "," + number_text(s.ci_high) + ",,,,\n";
        }
        for (size_t a = 0; a < input.conditions.size(); ++a) {
            for (size_t b = a + 1; b < input.conditions.size(); ++b) {
                const comparison_type d = compare(finals[a], finals[b]);
                text += variable + "," + number_text(time) + "," + input.conditions[a] + "," +
                        input.conditions[b] + "," + std::to_string(finals[a].n) + "," +
                        std::to_string(finals[b].n) + "," + number_text(d.difference) + ",," +
                        number_text(d.ci_low) + "," + number_text(d.ci_high) + "," + number_text(d.t) + "," +
                        number_text(d.df) + "," + number_text(d.p) + "," + number_text(d.d) + "\n";
            }
        }
    }
    return text;
}

}  // namespace

// The upper 2.5 % point: about 4.303 for df = 2, approaching 1.96 for large df. A non-integer df,
// as Welch gives, is accepted.
double t_quantile_975(double df) {
    const boost::math::students_t distribution(df);
    return boost::math::quantile(boost::math::complement(distribution, 0.025));
}

// All files are read before any table is written, so a damaged run leaves no tables behind. The &&
// chain writes tidy, then summary, then endpoints, and stops at the first failure; summaries is
// filled only if tidy.csv was written.
bool summarise_experiment(const std::string& folder, const experiment_tables_input_type& input,
                          std::vector<variable_summary_type>* summaries, std::string* problem) {
    const std::vector<experiment_run_files_type>& runs = input.runs;
    std::vector<run_values_type> values(runs.size());
    for (size_t r = 0; r < runs.size(); ++r) {
        for (size_t v = 0; v < input.variables.size(); ++v) {
            // One entry per variable in input order; files[v] must be the file for variables[v].
            values[r].samples.emplace_back();
            if (!read_variable(runs[r].files[v], input.variables[v], &values[r].samples.back(), problem))
                return false;
        }
    }
    std::vector<std::vector<const run_values_type*>> by_condition(input.conditions.size());
    // runs[r].condition indexes conditions. The pointers into values stay valid because values is
    // not resized after this point.
    for (size_t r = 0; r < runs.size(); ++r) by_condition[runs[r].condition].push_back(&values[r]);
    return write_table(folder, "tidy.csv", tidy_table(input, runs, values), problem) &&
           write_table(folder, "summary.csv", summary_table(input, by_condition, summaries), problem) &&
           write_table(folder, "endpoints.csv", endpoints_table(input, by_condition), problem);
}
