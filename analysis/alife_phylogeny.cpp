// The phylogeny table, row by row in serial order. Its ancestors are first parents only, as in
// the family tree: a list of one, so the field never needs quoting.
#include "analysis/alife_phylogeny.h"

#include <algorithm>
#include <cinttypes>

namespace {

bool recorded(const std::vector<recorded_birth_type>& births, uint64_t serial) {
    const auto birth =
        std::lower_bound(births.begin(), births.end(), serial,
                         [](const recorded_birth_type& b, uint64_t s) { return b.serial < s; });
    return birth != births.end() && birth->serial == serial;
}

}  // namespace

bool write_alife_phylogeny(const recorded_run_type& run, std::FILE* file) {
    std::fputs("id,ancestor_list,origin_time,destruction_time,generation,family,second_parent\n", file);
    for (const recorded_birth_type& b : run.births) {
        std::fprintf(file, "%" PRIu64 ",", b.serial);
        if (b.first_parent != 0 && recorded(run.births, b.first_parent))
            std::fprintf(file, "[%" PRIu64 "],", b.first_parent);
        else
            std::fputs("[NONE],", file);
        std::fprintf(file, "%" PRIu32 ",", b.clock);
        if (b.died == STILL_ALIVE)
            std::fputs("inf,", file);
        else
            std::fprintf(file, "%" PRIu32 ",", b.died);
        std::fprintf(file, "%" PRIu32 ",%" PRIu64 ",%" PRIu64 "\n", b.generation, b.family, b.second_parent);
    }
    return std::ferror(file) == 0;
}
