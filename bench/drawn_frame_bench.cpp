// brinemere_drawn_frame_bench COUNT FRAMES: milliseconds per drawn frame (compute and draw at
// 800 x 600) of the busy pool of COUNT paddlets, natively; the web page's ?bench=COUNT hook
// measures the same frames in a browser (tools/web_bench.py runs both).
// brinemere_drawn_frame_bench COUNT FRAMES 1x|max: the same pool paced by the driver's own clock
// and sleep at that speed; prints drawn and simulation frames a second as JSON, as the page's
// ?bench=COUNT&speed=1|max does through its own pacing.
// brinemere_drawn_frame_bench COUNT FRAMES parts: milliseconds per simulation step and per
// drawing, apart, as JSON.
// brinemere_drawn_frame_bench COUNT serve: reads commands "frame FRAMES", "parts FRAMES",
// "1x FRAMES" and "max FRAMES" a line each and answers each with a line of JSON, so that one
// process (whose long run is made once) can take turns with the page.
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

// Every measurement starts from the same frame of the busy pool, after the same warm-up.
void set_up_and_warm_up(int count) {
    drawn_frame::set_up(count, WIDTH, HEIGHT);
    drawn_frame::milliseconds_per_frame(WARM_UP_FRAMES, now_milliseconds);
}

void frame(int count, int frames) {
    set_up_and_warm_up(count);
    std::printf("%.3f\n", drawn_frame::milliseconds_per_frame(frames, now_milliseconds));
}

// `frames` drawn frames after the warm-up, paced as the desktop paces them.
void paced(int count, int frames, bool at_max) {
    drawn_frame::set_up(count, WIDTH, HEIGHT);
    set_control_clock_sources(default_clock_sources());
    drawn_frame::set_speed(at_max);
    drawn_frame::milliseconds_per_frame(WARM_UP_FRAMES, now_milliseconds);
    const uint32_t first_time = get_time();
    const double milliseconds = drawn_frame::milliseconds_per_frame(frames, now_milliseconds);
    const double seconds = milliseconds * frames / 1000.0;
    std::printf("{\"drawnPerSecond\": %.2f, \"simulationPerSecond\": %.1f, \"simulationPerDrawn\": %.2f}\n",
                frames / seconds, (get_time() - first_time) / seconds,
                static_cast<double>(get_time() - first_time) / frames);
}

// Milliseconds per simulation step and per drawing, `frames` of each after the warm-up.
void parts(int count, int frames) {
    set_up_and_warm_up(count);
    const double step = drawn_frame::milliseconds_per_step(frames, now_milliseconds);
    const double drawing = drawn_frame::milliseconds_per_drawing(frames, now_milliseconds);
    std::printf("{\"stepMs\": %.3f, \"drawingMs\": %.3f}\n", step, drawing);
}

// One measurement by its name ("frame", "parts", "1x", "max"); false for another name.
bool measure(const char* what, int count, int frames) {
    if (std::strcmp(what, "frame") == 0) {
        frame(count, frames);
    } else if (std::strcmp(what, "parts") == 0) {
        parts(count, frames);
    } else if (std::strcmp(what, "1x") == 0 || std::strcmp(what, "max") == 0) {
        paced(count, frames, std::strcmp(what, "max") == 0);
    } else {
        return false;
    }
    std::fflush(stdout);
    return true;
}

int serve(int count) {
    char what[16];
    int frames = 0;
    while (std::scanf("%15s %d", what, &frames) == 2) {
        if (frames < 1 || !measure(what, count, frames)) {
            std::fprintf(stderr, "unknown command: %s %d\n", what, frames);
            return 2;
        }
    }
    return 0;
}

int usage() {
    std::fputs("usage: brinemere_drawn_frame_bench COUNT FRAMES [1x|max|parts] | COUNT serve\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return usage();
    const int count = std::atoi(argv[1]);
    if (count < 0 || count > 2000) {
        std::fputs("COUNT is 0 to 2000\n", stderr);
        return 2;
    }
    if (argc == 3 && std::strcmp(argv[2], "serve") == 0) return serve(count);
    const int frames = std::atoi(argv[2]);
    if (frames < 1) {
        std::fputs("FRAMES is at least 1\n", stderr);
        return 2;
    }
    if (!measure(argc == 4 ? argv[3] : "frame", count, frames)) return usage();
    return 0;
}
