// brinemere: runs the pool at its frame rate without a window, printing a status line
// every few seconds, until interrupted; on Ctrl-C or SIGTERM it shuts down through the
// driver like a closed window would.
#include <csignal>
#include <cstdio>

#include "core/control.h"
#include "organisms/swimmers.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int) {
    stop_requested = 1;
}

constexpr unsigned STATUS_PERIOD = 150;  // frames, about five seconds at 30 frames a second

}  // namespace

int main() {
    std::signal(SIGINT, request_stop);
    std::signal(SIGTERM, request_stop);
    start_without_window();
    std::printf("Brinemere version 4.1: running the pool without a window; Ctrl-C stops.\n");
    while (!stop_requested) {
        compute();
        if (get_time() % STATUS_PERIOD == 0) {
            std::printf("time %u: %d paddlets, %d food bits, pond energy %.1f\n", get_time(),
                        get_number_of_swimmers(), number_of_food_bits(), pond_energy_level());
            std::fflush(stdout);
        }
    }
    terminate();
    std::printf("Stopped at time %u.\n", get_time());
    return 0;
}
