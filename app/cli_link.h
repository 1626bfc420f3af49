// brinemere-cli run --link: the address of the page with the run's recipe in its fragment, which
// the page opens by computing that very run (seed=S or clock=C, scheme=X, criterion=C, frames=N).
#pragma once

#include <cstdint>
#include <string>

// The page a link opens when --link-base is not given: index.html beside the link's reader.
constexpr const char* DEFAULT_LINK_BASE = "./index.html";

struct run_recipe_type {
    bool seed_given = false;
    uint64_t seed = 0;
    uint32_t clock = 0;     // the start-up clock reading, without a seed
    std::string scheme;     // "" for no fresh start
    std::string criterion;  // "" for the start-up's
    uint64_t frames = 0;
    // A run's settings (the experiments' --set NAME=VALUE) belong here, written after the
    // criterion as set=NAME:VALUE, once the page computes runs with them.
};

// `base`, then "#" and the recipe's fields in the order the page writes them.
std::string recipe_link(const std::string& base, const run_recipe_type& recipe);
