// Family counts at every sample, from one sweep over the births and deaths in clock order.
#include "analysis/family_shares.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

uint64_t group_of(const recorded_birth_type& b, ShareGrouping grouping) {
    return grouping == SHARES_BY_SPECIES ? b.species : b.family;
}

// The species a recorded species split from, when that one is recorded too (else 0).
uint64_t recorded_parent(const recorded_run_type& run, uint64_t species) {
    const auto by_id = [](const recorded_species_type& s, uint64_t id) { return s.species < id; };
    // run.species must be sorted by species number: both lookups here binary-search it, and a miss
    // gives 0.
    const auto at = std::lower_bound(run.species.begin(), run.species.end(), species, by_id);
    if (at == run.species.end() || at->species != species) return 0;
    // The parent counts only when it is recorded as a species itself; otherwise 0, which the
    // adjacency file shows as a child of the pool.
    const auto parent = std::lower_bound(run.species.begin(), run.species.end(), at->parent, by_id);
    return parent != run.species.end() && parent->species == at->parent ? at->parent : 0;
}

// The index of every birth's family (or species) among the sorted founders (or species).
std::vector<uint32_t> index_families(const recorded_run_type& run, family_shares_type* shares) {
    std::vector<uint64_t> founders;
    // Sorting and deduplicating the keys puts families in ascending founder order, so a family's
    // index is its key's rank and later lookups can binary-search by founder.
    for (const recorded_birth_type& b : run.births) founders.push_back(group_of(b, shares->grouping));
    std::sort(founders.begin(), founders.end());
    founders.erase(std::unique(founders.begin(), founders.end()), founders.end());
    shares->families.clear();
    // first_clock starts at UINT32_MAX so the min below always takes the first member's birth
    // clock; largest_share starts at 0.
    for (uint64_t founder : founders)
        shares->families.push_back({founder,
                                    shares->grouping == SHARES_BY_SPECIES ? recorded_parent(run, founder) : 0,
                                    UINT32_MAX, 0.0});
    std::vector<uint32_t> family_of(run.births.size());
    for (size_t i = 0; i < run.births.size(); ++i) {
        const recorded_birth_type& b = run.births[i];
        // Every birth's key is among the founders, so lower_bound always lands on it and the index
        // is its family.
        family_of[i] = static_cast<uint32_t>(
            std::lower_bound(founders.begin(), founders.end(), group_of(b, shares->grouping)) -
            founders.begin());
        family_summary_type& f = shares->families[family_of[i]];
        f.first_clock = std::min(f.first_clock, b.clock);
    }
    return family_of;
}

// Birth indices ordered by a clock of theirs (their birth or their death).
template <typename Clock>
std::vector<uint32_t> order_by(const std::vector<recorded_birth_type>& births, Clock clock) {
    std::vector<uint32_t> order(births.size());
    for (size_t i = 0; i < births.size(); ++i) order[i] = static_cast<uint32_t>(i);
    // stable_sort keeps births with equal clocks in index order, so the sweep meets them the same
    // way every time.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return clock(births[a]) < clock(births[b]); });
    return order;
}

// The counts of the families with living paddlets, and the largest shares so far.
void record_sample(const std::vector<uint32_t>& living, family_shares_type* shares) {
    uint32_t total = 0;
    for (uint32_t n : living) total += n;
    for (size_t f = 0; f < living.size(); ++f) {
        // Skipping empty families means total is at least living[f] when dividing, so it is never
        // zero here. With living {3, 0, 1}, total is 4, counts gets (0, 3) and (2, 1), and the
        // shares are 0.75 and 0.25.
        if (living[f] == 0) continue;
        shares->counts.push_back({static_cast<uint32_t>(f), living[f]});
        const double share = static_cast<double>(living[f]) / total;
        shares->families[f].largest_share = std::max(shares->families[f].largest_share, share);
    }
    // Each sample appends the end of its own entries, so with first_count starting at {0}, sample
    // k owns counts[first_count[k]] to counts[first_count[k + 1] - 1].
    shares->first_count.push_back(static_cast<uint32_t>(shares->counts.size()));
}

// The file written whole, or false with *problem saying why not.
bool write_csv(const std::string& name, const std::string& text, std::string* problem) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) {
        *problem = std::string("cannot be written: ") + std::strerror(errno);
        return false;
    }
    const bool whole = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The file is closed even after a short write, and the write counts only when both steps
    // succeed.
    const bool closed = std::fclose(file) == 0;
    if (whole && closed) return true;
    *problem = std::string("could not be written: ") + std::strerror(errno);
    return false;
}

std::string population_text(const family_shares_type& shares) {
    std::string text = "Generation,Identity,Population\n";
    // Three decimal integers and separators fit in 80 characters.
    char row[80];
    for (size_t k = 0; k < shares.run->samples.size(); ++k) {
        const uint32_t clock = shares.run->samples[k].clock;
        // A zero row for identity 0, the pool, comes first at every sample, so the root is present
        // at each generation.
        std::snprintf(row, sizeof row, "%" PRIu32 ",0,0\n", clock);
        text += row;
        // first_count[k + 1] exists only after count_family_shares has recorded every sample.
        for (uint32_t c = shares.first_count[k]; c < shares.first_count[k + 1]; ++c) {
            const family_count_type& count = shares.counts[c];
            std::snprintf(row, sizeof row, "%" PRIu32 ",%" PRIu64 ",%" PRIu32 "\n", clock,
                          shares.families[count.family].founder, count.paddlets);
            text += row;
        }
    }
    return text;
}

std::string adjacency_text(const family_shares_type& shares) {
    std::string text = "Parent,Identity\n";
    for (const family_summary_type& family : shares.families)
        text += std::to_string(family.parent) + "," + std::to_string(family.founder) + "\n";
    return text;
}

}  // namespace

void count_family_shares(const recorded_run_type* run, family_shares_type* shares, ShareGrouping grouping) {
    shares->run = run;
    shares->grouping = grouping;
    shares->counts.clear();
    // A single 0 is the start of sample 0's entries; record_sample then appends one end per
    // sample.
    shares->first_count.assign(1, 0);
    const std::vector<uint32_t> family_of = index_families(*run, shares);
    const std::vector<uint32_t> by_birth =
        order_by(run->births, [](const recorded_birth_type& b) { return b.clock; });
    const std::vector<uint32_t> by_death =
        order_by(run->births, [](const recorded_birth_type& b) { return b.died; });
    std::vector<uint32_t> living(shares->families.size(), 0);
    size_t born = 0, dead = 0;
    for (const recorded_sample_type& sample : run->samples) {
        // Both cursors only move forward, so samples must come in rising clock order. Each birth
        // is added once, when its clock is at or before the sample, and each death is taken away
        // once, when it is. For example, a paddlet born at 5 that died at 12 is counted at a
        // sample at 10 and is gone by one at 20.
        for (; born < by_birth.size() && run->births[by_birth[born]].clock <= sample.clock; ++born)
            ++living[family_of[by_birth[born]]];
        for (; dead < by_death.size() && run->births[by_death[dead]].died <= sample.clock; ++dead)
            --living[family_of[by_death[dead]]];
        record_sample(living, shares);
    }
}

uint32_t living_at_sample(const family_shares_type& shares, size_t k) {
    uint32_t total = 0;
    // The sum only covers families with paddlets, but the skipped ones have none, so it still
    // equals every living paddlet.
    for (uint32_t c = shares.first_count[k]; c < shares.first_count[k + 1]; ++c)
        total += shares.counts[c].paddlets;
    return total;
}

std::string muller_population_file(const std::string& prefix) {
    return prefix + "_population.csv";
}

std::string muller_adjacency_file(const std::string& prefix) {
    return prefix + "_adjacency.csv";
}

bool write_muller_csv(const family_shares_type& shares, const std::string& prefix, std::string* failed_file,
                      std::string* problem) {
    *failed_file = muller_population_file(prefix);
    if (!write_csv(*failed_file, population_text(shares), problem)) return false;
    *failed_file = muller_adjacency_file(prefix);
    return write_csv(*failed_file, adjacency_text(shares), problem);
}
