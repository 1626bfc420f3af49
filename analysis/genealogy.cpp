// The genealogy of a recorded run. The tree is walked with an explicit stack: a family line can
// be thousands of generations deep.
#include "analysis/genealogy.h"

#include <algorithm>
#include <cinttypes>

namespace {

constexpr int32_t ROOT = -1;
constexpr uint64_t NODES_BETWEEN_PROGRESS_REPORTS = 4096;

bool by_serial(const recorded_birth_type& birth, uint64_t serial) {
    return birth.serial < serial;
}

// The index of the birth of `serial`, or ROOT when the run did not record it.
int32_t index_of_serial(const std::vector<recorded_birth_type>& births, uint64_t serial) {
    if (serial == 0) return ROOT;
    const auto birth = std::lower_bound(births.begin(), births.end(), serial, by_serial);
    return birth != births.end() && birth->serial == serial ? static_cast<int32_t>(birth - births.begin())
                                                            : ROOT;
}

// The slot of a node's children in first_child: births by index, the root last.
size_t child_slot(const genealogy_type& g, int32_t node) {
    return node == ROOT ? g.run->births.size() : static_cast<size_t>(node);
}

// Counting sort of the births by parent; within a parent they stay in serial order.
void link_children(genealogy_type* g) {
    const size_t n = g->run->births.size();
    g->first_child.assign(n + 2, 0);
    for (size_t i = 0; i < n; ++i) ++g->first_child[child_slot(*g, g->parent[i]) + 1];
    for (size_t slot = 1; slot < g->first_child.size(); ++slot)
        g->first_child[slot] += g->first_child[slot - 1];
    std::vector<uint32_t> next(g->first_child.begin(), g->first_child.end() - 1);
    g->children.assign(n, ROOT);
    for (size_t i = 0; i < n; ++i)
        g->children[next[child_slot(*g, g->parent[i])]++] = static_cast<int32_t>(i);
}

void clear_choice(genealogy_type* g) {
    g->tip.assign(g->run->births.size(), 0);
    g->kept.assign(g->run->births.size(), 0);
}

// Makes birth i a tip and keeps it and its ancestors.
void keep_with_ancestors(genealogy_type* g, int32_t i) {
    g->tip[i] = 1;
    for (int32_t a = i; a != ROOT && !g->kept[a]; a = g->parent[a]) g->kept[a] = 1;
}

// The next kept child of `node` from child position *next on, or ROOT when there is none.
int32_t next_kept_child(const genealogy_type& g, int32_t node, uint32_t* next) {
    const uint32_t end = g.first_child[child_slot(g, node) + 1];
    while (*next < end) {
        const int32_t child = g.children[(*next)++];
        if (g.kept[child]) return child;
    }
    return ROOT;
}

bool has_kept_child(const genealogy_type& g, int32_t node) {
    uint32_t next = g.first_child[child_slot(g, node)];
    return next_kept_child(g, node, &next) != ROOT;
}

uint32_t branch_length(const genealogy_type& g, int32_t i) {
    const uint32_t from = g.parent[i] == ROOT ? g.root_clock : g.run->births[g.parent[i]].clock;
    return g.run->births[i].clock - from;
}

void write_label(std::FILE* file, const recorded_birth_type& b) {
    std::fprintf(file,
                 "%" PRIu64 "[&generation=%" PRIu32 ",family=%" PRIu64 ",second_parent=%" PRIu64 ",died=",
                 b.serial, b.generation, b.family, b.second_parent);
    if (b.died == STILL_ALIVE)
        std::fputs("alive]", file);
    else
        std::fprintf(file, "%" PRIu32 "]", b.died);
}

struct newick_frame_type {
    int32_t node;
    uint32_t next;  // child position to look at next
    bool written_any;
};

// Starts node i: a tip is written whole; a node with kept children opens its list (with its
// own tip first when it is one) and is pushed.
void open_node(const genealogy_type& g, int32_t i, std::FILE* file, std::vector<newick_frame_type>* stack) {
    const recorded_birth_type& b = g.run->births[i];
    if (!has_kept_child(g, i)) {
        write_label(file, b);
        std::fprintf(file, ":%" PRIu32, branch_length(g, i));
        return;
    }
    std::fputc('(', file);
    if (g.tip[i]) {
        write_label(file, b);
        std::fputs(":0", file);
    }
    stack->push_back({i, g.first_child[child_slot(g, i)], g.tip[i] != 0});
}

void close_node(const genealogy_type& g, int32_t i, std::FILE* file) {
    std::fputc(')', file);
    if (i == ROOT) return;
    write_label(file, g.run->births[i]);
    std::fprintf(file, ":%" PRIu32, branch_length(g, i));
}

}  // namespace

void build_genealogy(const recorded_run_type* run, genealogy_type* g) {
    g->run = run;
    const std::vector<recorded_birth_type>& births = run->births;
    g->root_clock = UINT32_MAX;
    for (const recorded_birth_type& b : births) g->root_clock = std::min(g->root_clock, b.clock);
    g->parent.resize(births.size());
    for (size_t i = 0; i < births.size(); ++i) g->parent[i] = index_of_serial(births, births[i].first_parent);
    link_children(g);
    clear_choice(g);
}

void choose_every_birth(genealogy_type* g) {
    g->tip.assign(g->run->births.size(), 1);
    g->kept.assign(g->run->births.size(), 1);
}

void choose_the_living(genealogy_type* g) {
    clear_choice(g);
    for (size_t i = 0; i < g->run->births.size(); ++i)
        if (g->run->births[i].died == STILL_ALIVE) keep_with_ancestors(g, static_cast<int32_t>(i));
}

bool choose_ancestry_of(genealogy_type* g, uint64_t serial) {
    clear_choice(g);
    const int32_t i = index_of_serial(g->run->births, serial);
    if (i == ROOT) return false;
    keep_with_ancestors(g, i);
    return true;
}

genealogy_size_type chosen_tree_size(const genealogy_type& g) {
    genealogy_size_type size = {0, 0};
    for (size_t i = 0; i < g.kept.size(); ++i) {
        if (g.tip[i]) ++size.tips;
        if (g.kept[i] && has_kept_child(g, static_cast<int32_t>(i))) ++size.inner_nodes;
    }
    return size;
}

bool write_newick(const genealogy_type& g, std::FILE* file, void (*progress)(uint64_t written)) {
    std::vector<newick_frame_type> stack;
    stack.push_back({ROOT, g.first_child[child_slot(g, ROOT)], false});
    std::fputc('(', file);
    uint64_t written = 0;
    while (!stack.empty()) {
        newick_frame_type& top = stack.back();
        const int32_t child = next_kept_child(g, top.node, &top.next);
        if (child == ROOT) {
            const int32_t done = top.node;
            stack.pop_back();
            close_node(g, done, file);
            continue;
        }
        if (top.written_any) std::fputc(',', file);
        top.written_any = true;
        open_node(g, child, file, &stack);  // may move the stack: `top` is not used after it
        if (progress != nullptr && ++written % NODES_BETWEEN_PROGRESS_REPORTS == 0) progress(written);
    }
    std::fputs(";\n", file);
    return std::ferror(file) == 0;
}
