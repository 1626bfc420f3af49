// brinemere: runs the pool at its frame rate without a window, printing a status line
// every few seconds, until interrupted; on Ctrl-C or SIGTERM it shuts down through the
// driver like a closed window would. Until the pool panel can be drawn, what happened to
// the saved pool at start and at exit is said on the terminal.
#include <csignal>
#include <cstdio>

#include "core/control.h"
#include "organisms/swimmers.h"
#include "world/food.h"
#include "world/pond.h"
#include "world/save_load.h"

namespace {

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int) {
    stop_requested = 1;
}

constexpr unsigned STATUS_PERIOD = 150;  // frames, about five seconds at 30 frames a second
constexpr const char* AUTOSAVE = AUTOSAVE_FILE_NAME;

void report_start_up() {
    const char* kept_as = startup_set_aside_file_name();
    switch (startup_pool_file_result()) {
        case FileResultOK:
            std::printf("Continuing the pool saved in %s at time %u.\n", AUTOSAVE, get_time());
            break;
        case FileResultMissing:
            std::printf("No saved pool yet: a fresh pool starts.\n");
            break;
        case FileResultWrongVersion:
            std::printf(
                "The saved pool %s was written by another version of Brinemere; it is kept as %s "
                "and a fresh pool starts.\n",
                AUTOSAVE, kept_as[0] != '\0' ? kept_as : AUTOSAVE);
            // Without the pool panel there is nothing to wait for: the old file is kept safe.
            set_simulation_running(true);
            break;
        default:
            std::printf(
                "The saved pool %s is damaged or cannot be read; it is kept as %s and a fresh pool "
                "starts.\n",
                AUTOSAVE, kept_as[0] != '\0' ? kept_as : AUTOSAVE);
            break;
    }
}

}  // namespace

int main() {
    std::signal(SIGINT, request_stop);
    std::signal(SIGTERM, request_stop);
    start_without_window();
    std::printf("Brinemere version 4.1: running the pool without a window; Ctrl-C stops.\n");
    report_start_up();
    std::fflush(stdout);
    while (!stop_requested) {
        compute();
        if (get_time() % STATUS_PERIOD == 0) {
            std::printf("time %u: %d paddlets, %d food bits, pond energy %.1f\n", get_time(),
                        get_number_of_swimmers(), number_of_food_bits(), pond_energy_level());
            std::fflush(stdout);
        }
    }
    terminate();
    if (last_pool_file_result() == FileResultOK) {
        std::printf("Stopped at time %u; the pool is saved in %s.\n", get_time(), AUTOSAVE);
        return 0;
    }
    std::printf("Stopped at time %u, but the pool could not be saved in %s; the previous file is kept.\n",
                get_time(), AUTOSAVE);
    return 1;
}
