// brinemere_drawn_frame_bench COUNT FRAMES: milliseconds per drawn frame (compute and draw at
// 800 x 600) of the busy pool of COUNT paddlets, natively; the web page's ?bench=COUNT hook
// measures the same frames in a browser (tools/web_bench.py runs both).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "drawn_frame.h"

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr int WARM_UP_FRAMES = 5;

double now_milliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: brinemere_drawn_frame_bench COUNT FRAMES\n", stderr);
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const int frames = std::atoi(argv[2]);
    if (count < 0 || count > 2000 || frames < 1) {
        std::fputs("COUNT is 0 to 2000 and FRAMES at least 1\n", stderr);
        return 2;
    }
    drawn_frame::set_up(count, WIDTH, HEIGHT);
    drawn_frame::milliseconds_per_frame(WARM_UP_FRAMES, now_milliseconds);
    std::printf("%.3f\n", drawn_frame::milliseconds_per_frame(frames, now_milliseconds));
    return 0;
}
