// brinemere_drawn_frame_bench COUNT FRAMES: milliseconds per drawn frame (compute and draw at
// 800 x 600) of the busy pool of COUNT paddlets, natively; the web page's ?bench=COUNT hook
// measures the same frames in a browser (tools/web_bench.py runs both).
// brinemere_drawn_frame_bench COUNT FRAMES 1x|max: the same pool paced by the driver's own clock
// and sleep at that speed; prints drawn and simulation frames a second as JSON, as the page's
// ?bench=COUNT&speed=1|max does through its own pacing.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <cstring>

#include "drawn_frame.h"

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr int WARM_UP_FRAMES = 5;

double now_milliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// `frames` drawn frames after the warm-up, paced as the desktop paces them.
int paced(int frames, bool at_max) {
    set_control_clock_sources(default_clock_sources());
    drawn_frame::set_speed(at_max);
    drawn_frame::milliseconds_per_frame(WARM_UP_FRAMES, now_milliseconds);
    const uint32_t first_time = get_time();
    const double milliseconds = drawn_frame::milliseconds_per_frame(frames, now_milliseconds);
    const double seconds = milliseconds * frames / 1000.0;
    std::printf("{\"drawnPerSecond\": %.2f, \"simulationPerSecond\": %.1f, \"simulationPerDrawn\": %.2f}\n",
                frames / seconds, (get_time() - first_time) / seconds,
                static_cast<double>(get_time() - first_time) / frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool speed_given =
        argc == 4 && (std::strcmp(argv[3], "1x") == 0 || std::strcmp(argv[3], "max") == 0);
    if (argc != 3 && !speed_given) {
        std::fputs("usage: brinemere_drawn_frame_bench COUNT FRAMES [1x|max]\n", stderr);
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const int frames = std::atoi(argv[2]);
    if (count < 0 || count > 2000 || frames < 1) {
        std::fputs("COUNT is 0 to 2000 and FRAMES at least 1\n", stderr);
        return 2;
    }
    drawn_frame::set_up(count, WIDTH, HEIGHT);
    if (speed_given) return paced(frames, std::strcmp(argv[3], "max") == 0);
    drawn_frame::milliseconds_per_frame(WARM_UP_FRAMES, now_milliseconds);
    std::printf("%.3f\n", drawn_frame::milliseconds_per_frame(frames, now_milliseconds));
    return 0;
}
