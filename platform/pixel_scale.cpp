// Whole-number pixel factors of the desktop windows.
#include "platform/pixel_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/window_size.h"

int pixel_factor_for_density(double dots_per_inch) {
    // Written negated so that NaN, for which > 0 is false, also gets the minimum.
    if (!(dots_per_inch > 0.0)) return MIN_PIXEL_FACTOR;
    // Rounds to the nearest multiple of 96 dpi: 144 dpi gives 1.5, which lround takes to 2; 500
    // dpi gives about 5.2, clamped to 4.
    const int rounded = static_cast<int>(std::lround(dots_per_inch / PLAIN_SCREEN_DPI));
    return std::clamp(rounded, MIN_PIXEL_FACTOR, MAX_PIXEL_FACTOR);
}

bool read_pixel_factor(const char* text, int* factor) {
    if (text == nullptr) return false;
    if (std::strcmp(text, "auto") == 0) {
        *factor = AUTOMATIC_PIXEL_FACTOR;
        return true;
    }
    // Only one digit within the range passes: "2" gives 2, while "0", "5" or "12" fail and leave
    // *factor as it was.
    if (std::strlen(text) != 1 || text[0] < '0' + MIN_PIXEL_FACTOR || text[0] > '0' + MAX_PIXEL_FACTOR)
        return false;
    *factor = text[0] - '0';
    return true;
}

namespace {

bool buffer_fits(int window_width, int window_height, int factor) {
    return window_width / factor >= MIN_CLIENT_WIDTH && window_height / factor >= MIN_CLIENT_HEIGHT;
}

}  // namespace

int fitting_pixel_factor(int wanted, int window_width, int window_height) {
    // Lowered one at a time until the buffer reaches the minimum; factor 1 is returned even when
    // it does not.
    int factor = std::clamp(wanted, MIN_PIXEL_FACTOR, MAX_PIXEL_FACTOR);
    while (factor > MIN_PIXEL_FACTOR && !buffer_fits(window_width, window_height, factor)) --factor;
    return factor;
}

int stepped_pixel_factor(int shown, int step, int window_width, int window_height) {
    const int next = std::clamp(shown + step, MIN_PIXEL_FACTOR, MAX_PIXEL_FACTOR);
    // Only a step up can be refused; a smaller factor gives a larger buffer.
    if (next > shown && !buffer_fits(window_width, window_height, next)) return shown;
    return next;
}

void buffer_size_at_factor(int window_width, int window_height, int factor, int* width, int* height) {
    *width = window_width / factor;
    *height = window_height / factor;
}

// With factor 3, window pixel -1 maps to -1 and -4 to -2, where plain division would give 0 and
// -1.
int window_to_buffer_pixel(int window_pixel, int factor) {
    // Rounded down on both sides of 0: a drag that leaves the window keeps moving by whole pixels.
    return window_pixel >= 0 ? window_pixel / factor : -((-window_pixel + factor - 1) / factor);
}
