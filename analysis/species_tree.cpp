// The species tree: children found by sorting the species by parent, then one depth-first pass
// with an explicit stack (a run can hold long chains of species).
#include "analysis/species_tree.h"

#include <algorithm>
#include <cinttypes>
#include <vector>

namespace {

// ROOT stands both for "no such species" from index_of_species and for the virtual root on the
// writer's stack; being negative, it never equals a real index.
constexpr int32_t ROOT = -1;

// One node per entry of run.species, at the same index, filled by species_nodes from the births,
// the shares and the parent numbers.
struct species_node_type {
    uint32_t last;  // STILL_ALIVE while a member outlived the record
    uint32_t peak;
    int32_t parent;  // index, or ROOT
    std::vector<int32_t> children;
};

// A binary search, so run.species must be sorted by ascending species number; a number that is
// absent, such as a parent the record lacks, gives ROOT.
int32_t index_of_species(const recorded_run_type& run, uint64_t species) {
    const auto at =
        std::lower_bound(run.species.begin(), run.species.end(), species,
                         [](const recorded_species_type& s, uint64_t wanted) { return s.species < wanted; });
    return at != run.species.end() && at->species == species ? static_cast<int32_t>(at - run.species.begin())
                                                             : ROOT;
}

// Three passes over the species: last from each member's death, peak from the share counts, and
// parent links, with the parentless ones collected in *roots.
std::vector<species_node_type> species_nodes(const recorded_run_type& run, const family_shares_type& shares,
                                             std::vector<int32_t>* roots) {
    std::vector<species_node_type> nodes(run.species.size(), species_node_type{0, 0, ROOT, {}});
    for (const recorded_birth_type& b : run.births) {
        const int32_t i = index_of_species(run, b.species);
        // A member still alive sets last to STILL_ALIVE; otherwise last keeps the latest death
        // seen, starting from 0.
        if (i != ROOT) nodes[i].last = b.died == STILL_ALIVE ? STILL_ALIVE : std::max(nodes[i].last, b.died);
    }
    for (const family_count_type& count : shares.counts) {
        // The shares are counted by species, so a family's founder is a species number; peak keeps
        // the largest paddlet count over all samples.
        const int32_t i = index_of_species(run, shares.families[count.family].founder);
        if (i != ROOT) nodes[i].peak = std::max(nodes[i].peak, count.paddlets);
    }
    for (size_t i = 0; i < run.species.size(); ++i) {
        nodes[i].parent = index_of_species(run, run.species[i].parent);
        // Children are appended in index order, so siblings are written in ascending species
        // number.
        if (nodes[i].parent == ROOT)
            roots->push_back(static_cast<int32_t>(i));
        else
            nodes[nodes[i].parent].children.push_back(static_cast<int32_t>(i));
    }
    return nodes;
}

// Example: species 7 arising at clock 500, whose parent arose at 200, last death 900, peak 12, is
// written as 7[&first=500,last=900,peak=12]:300.
void write_label(const recorded_run_type& run, const std::vector<species_node_type>& nodes, int32_t i,
                 uint32_t root_clock, std::FILE* file) {
    const recorded_species_type& species = run.species[i];
    const species_node_type& node = nodes[i];
    std::fprintf(file, "%" PRIu64 "[&first=%" PRIu32 ",last=", species.species, species.clock);
    if (node.last == STILL_ALIVE)
        std::fputs("alive", file);
    else
        std::fprintf(file, "%" PRIu32, node.last);
    const uint32_t from = node.parent == ROOT ? root_clock : run.species[node.parent].clock;
    // A loaded pool's species may carry clocks of another run: no length is negative.
    std::fprintf(file, ",peak=%" PRIu32 "]:%" PRIu32, node.peak,
                 species.clock > from ? species.clock - from : 0);
}

struct frame_type {
    int32_t node;  // ROOT for the root
    size_t next;   // the next child to write
};

}  // namespace

bool write_species_newick(const recorded_run_type& run, const family_shares_type& by_species,
                          std::FILE* file) {
    if (run.species.empty()) return false;
    std::vector<int32_t> roots;
    const std::vector<species_node_type> nodes = species_nodes(run, by_species, &roots);
    // run.species is not empty here, so root_clock ends as the earliest clock of any species.
    uint32_t root_clock = UINT32_MAX;
    for (const recorded_species_type& s : run.species) root_clock = std::min(root_clock, s.clock);
    const auto children_of = [&](int32_t node) -> const std::vector<int32_t>& {
        return node == ROOT ? roots : nodes[node].children;
    };
    // The virtual root's '(' is written now and closed by ");" at the end; its frame writes no
    // label of its own.
    std::vector<frame_type> stack = {{ROOT, 0}};
    std::fputc('(', file);
    while (!stack.empty()) {
        frame_type& top = stack.back();
        const std::vector<int32_t>& children = children_of(top.node);
        // Every child of this node is written: a real node closes its parenthesis and is labelled
        // after it.
        if (top.next == children.size()) {
            const int32_t done = top.node;
            stack.pop_back();
            if (done == ROOT) continue;
            std::fputc(')', file);
            write_label(run, nodes, done, root_clock, file);
            continue;
        }
        if (top.next > 0) std::fputc(',', file);
        const int32_t child = children[top.next++];
        // A leaf is written at once; an inner node opens '(' and gets its own frame. Example: the
        // root with children A (child B) and C gives ((B)A,C);.
        if (nodes[child].children.empty()) {
            write_label(run, nodes, child, root_clock, file);
        } else {
            std::fputc('(', file);
            stack.push_back({child, 0});  // may move the stack: `top` is not used after it
        }
    }
    std::fputs(");\n", file);
    // ferror reports a failure of any earlier write to the stream, not only of this last one.
    return std::ferror(file) == 0;
}
