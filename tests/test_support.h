// Helpers shared by the simulation tests.
#pragma once

#include <cstdint>
#include <functional>

#include "core/Zel_randomizer.h"

// Number of base draws that lead from state `before` to state `after` (at most `limit`), or -1.
inline long draws_between(uint32_t before, uint32_t after, long limit = 10000000) {
    const uint32_t saved = Zel_random_state();
    Zel_set_random_state(before);
    long count = 0;
    while (Zel_random_state() != after && count <= limit) {
        Zel_base_random();
        ++count;
    }
    Zel_set_random_state(saved);
    return count > limit ? -1 : count;
}

// Sets the generator to the first state (searched along the sequence from state 1) whose
// following draws satisfy `wanted`; returns false if none is found within `limit` states.
inline bool seek_random_state(const std::function<bool()>& wanted, long limit = 5000000) {
    uint32_t state = 1;
    for (long i = 0; i < limit; ++i) {
        Zel_set_random_state(state);
        if (wanted()) {
            Zel_set_random_state(state);
            return true;
        }
        Zel_set_random_state(state);
        Zel_base_random();
        state = Zel_random_state();
    }
    return false;
}
