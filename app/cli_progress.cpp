// The progress bar of brinemere-cli's long commands.
#include "app/cli_progress.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdio>

namespace {

// Characters in the bar. The filled count truncates: 15 done of 60 gives 30 * 15 / 60 = 7.5, so 7
// '#' then 23 '.'.
constexpr int BAR_WIDTH = 30;

// Cuts to whole seconds, then uses the largest unit that fits, so 3725 s gives "1h02m", 125 s
// gives "2m05s" and 59.9 s gives "59s"; in the hour form the minutes wrap at 60.
void format_duration(double seconds, char* text, size_t size) {
    const long s = static_cast<long>(seconds);
    if (s >= 3600) {
        std::snprintf(text, size, "%ldh%02ldm", s / 3600, s / 60 % 60);
    } else if (s >= 60) {
        std::snprintf(text, size, "%ldm%02lds", s / 60, s % 60);
    } else {
        std::snprintf(text, size, "%lds", s);
    }
}

}  // namespace

progress_bar_type start_progress_bar(const char* unit) {
    const progress_clock::time_point now = progress_clock::now();
    // Both time points start at now, so nothing is drawn until a second has passed. Whether the
    // bar draws at all is settled here, once, from stderr.
    return {isatty(STDERR_FILENO) != 0, false, unit, now, now};
}

void update_progress_bar(progress_bar_type* bar, uint64_t done, uint64_t total, const char* detail) {
    if (!bar->enabled || total == 0) return;
    const progress_clock::time_point now = progress_clock::now();
    const double elapsed = std::chrono::duration<double>(now - bar->start).count();
    if (elapsed < 1.0) return;
    // A call with done == total skips the quarter-second limit, so the last draw shows the full
    // count.
    if (bar->shown && now - bar->last_drawn < std::chrono::milliseconds(250) && done < total) return;
    bar->shown = true;
    bar->last_drawn = now;
    const int filled = static_cast<int>(BAR_WIDTH * static_cast<double>(done) / static_cast<double>(total));
    char bar_text[BAR_WIDTH + 1];
    for (int i = 0; i < BAR_WIDTH; ++i) bar_text[i] = i < filled ? '#' : '.';
    bar_text[BAR_WIDTH] = '\0';
    const double rate = static_cast<double>(done) / elapsed;
    char left[32];
    // Time left is the remaining count at the average rate so far; with nothing done yet the rate
    // is 0 and it reads "0s".
    format_duration(rate > 0.0 ? static_cast<double>(total - done) / rate : 0.0, left, sizeof left);
    // The leading \r moves back to the start of the line, so each draw overwrites the one before
    // it.
    std::fprintf(stderr, "\r[%s] %" PRIu64 "/%" PRIu64 " %s  %.0f %s/s  %s%s%s left ", bar_text, done, total,
                 bar->unit, rate, bar->unit, detail, *detail != '\0' ? "  " : "", left);
    std::fflush(stderr);
}

void finish_progress_bar(const progress_bar_type& bar) {
    // Only a drawn bar leaves the cursor mid-line, so only then does later stderr output need the
    // newline first.
    if (bar.shown) std::fputc('\n', stderr);
}
