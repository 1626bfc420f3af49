// Frames allocate nothing: every operator new of the process is counted while a busy pool is
// computed and drawn for 1000 frames, with the graph and the selected paddlet's panel open.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "organisms/swimmers.h"
#include "test_support.h"
#include "ui/interface.h"
#include "ui/run_state.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

uint32_t fixed_clock_reading() {
    return 98765;
}

TEST(Allocation, ComputingAndDrawingFramesAllocatesNothing) {
    start_headless(fixed_clock_reading);
    for (int frame = 0; frame < 300; ++frame) {
        compute();
        show_graphics(headless_window());
    }
    switch_panel(GraphPanel, true);
    int selected = 0;
    while (!get_swimmer_alive(selected)) ++selected;
    select_swimmer(selected);
    switch_panel(PaddletPanel, true);
    const long before = allocations.load();
    for (int frame = 0; frame < 1000; ++frame) {
        compute();
        show_graphics(headless_window());
    }
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_GT(get_number_of_swimmers(), 100) << "the pool stayed busy";
    // The counter itself works: an allocation here is seen.
    const long check = allocations.load();
    int* volatile kept = new int(7);
    delete kept;
    EXPECT_EQ(allocations.load() - check, 1);
}

}  // namespace
