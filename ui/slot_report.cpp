// The slot save line and who is told it.
#include "ui/slot_report.h"

#include <cinttypes>
#include <cstdio>

namespace {

struct slot_report_type {
    void (*reporter)(const char* line);
};

// Starts with no reporter, so report_slot_save does nothing until set_slot_save_reporter is
// called; the one pointer is shared by every caller.
slot_report_type slot_report = {nullptr};

}  // namespace

void set_slot_save_reporter(void (*report)(const char* line)) {
    slot_report.reporter = report;
}

// The plural s is dropped only for exactly one: 1 gives "1 paddlet", 0 gives "0 paddlets";
// snprintf cuts the line to size.
void slot_save_line(int slot, uint32_t time, int paddlets, char* line, int size) {
    std::snprintf(line, static_cast<size_t>(size), "Saved slot %d: clock %" PRIu32 ", %d paddlet%s", slot,
                  time, paddlets, paddlets == 1 ? "" : "s");
}

void report_slot_save(int slot, uint32_t time, int paddlets) {
    if (slot_report.reporter == nullptr) return;
    char line[96];
    slot_save_line(slot, time, paddlets, line, sizeof line);
    slot_report.reporter(line);
}
