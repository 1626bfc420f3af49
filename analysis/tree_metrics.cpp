// The measures of a chosen tree in a few passes over its nodes: one walk down (with an explicit
// stack, as a family line can be thousands of generations deep) gives an order in which every
// node comes after its parent; the tip counts are then summed up in the reverse order.
#include "analysis/tree_metrics.h"

#include <algorithm>
#include <limits>

#include "core/Zel_assert.h"

#define ZEL_MODULE "tree_metrics"

namespace {

constexpr int32_t ROOT = -1;

struct tree_walk_type {
    std::vector<int32_t> order;  // kept nodes, each after its parent
    std::vector<uint64_t> tips_below;
    std::vector<uint32_t> kept_children;
    uint64_t root_tips;
    uint32_t root_kept_children;
};

size_t child_slot(const genealogy_type& g, int32_t node) {
    return node == ROOT ? g.run->births.size() : static_cast<size_t>(node);
}

template <typename Visit>
void for_each_kept_child(const genealogy_type& g, int32_t node, Visit visit) {
    const size_t slot = child_slot(g, node);
    for (uint32_t c = g.first_child[slot]; c < g.first_child[slot + 1]; ++c)
        if (g.kept[g.children[c]]) visit(g.children[c]);
}

uint32_t branch_length(const genealogy_type& g, int32_t i) {
    const uint32_t from = g.parent[i] == ROOT ? g.root_clock : g.run->births[g.parent[i]].clock;
    return g.run->births[i].clock - from;
}

tree_walk_type walk(const genealogy_type& g) {
    tree_walk_type w;
    const size_t n = g.run->births.size();
    w.tips_below.assign(n, 0);
    w.kept_children.assign(n, 0);
    std::vector<int32_t> stack;
    for_each_kept_child(g, ROOT, [&](int32_t c) { stack.push_back(c); });
    w.root_kept_children = static_cast<uint32_t>(stack.size());
    while (!stack.empty()) {
        const int32_t node = stack.back();
        stack.pop_back();
        w.order.push_back(node);
        for_each_kept_child(g, node, [&](int32_t c) {
            stack.push_back(c);
            ++w.kept_children[node];
        });
    }
    w.root_tips = 0;
    for (auto i = w.order.rbegin(); i != w.order.rend(); ++i) {
        w.tips_below[*i] += g.tip[*i];
        if (g.parent[*i] == ROOT)
            w.root_tips += w.tips_below[*i];
        else
            w.tips_below[g.parent[*i]] += w.tips_below[*i];
    }
    return w;
}

// Sum over all pairs of |a - b|: in ascending order each value is counted + for the ones below
// it and - for the ones above.
uint64_t pairwise_differences(std::vector<uint64_t>* sizes) {
    std::sort(sizes->begin(), sizes->end());
    int64_t sum = 0;
    const int64_t m = static_cast<int64_t>(sizes->size());
    for (int64_t j = 0; j < m; ++j) sum += static_cast<int64_t>((*sizes)[j]) * (2 * j - (m - 1));
    return static_cast<uint64_t>(sum);
}

// Adds a node's part to both shape indices; a node with fewer than two children has none.
void add_shape_of_node(std::vector<uint64_t>* children, uint64_t tips, tree_metrics_type* m) {
    if (children->size() < 2) return;
    m->sackin += tips;
    m->colless += pairwise_differences(children);
}

void measure_shape(const genealogy_type& g, const tree_walk_type& w, tree_metrics_type* m) {
    std::vector<uint64_t> children;
    for_each_kept_child(g, ROOT, [&](int32_t c) { children.push_back(w.tips_below[c]); });
    add_shape_of_node(&children, w.root_tips, m);
    for (int32_t node : w.order) {
        if (w.kept_children[node] == 0) continue;
        children.clear();
        if (g.tip[node]) children.push_back(1);  // its own tip
        for_each_kept_child(g, node, [&](int32_t c) { children.push_back(w.tips_below[c]); });
        add_shape_of_node(&children, w.tips_below[node], m);
    }
}

// Down from the root while one child holds every tip.
int32_t common_ancestor(const genealogy_type& g, const tree_walk_type& w) {
    int32_t node = ROOT;
    uint32_t kept = w.root_kept_children;
    while (kept == 1 && (node == ROOT || !g.tip[node])) {
        for_each_kept_child(g, node, [&](int32_t c) { node = c; });
        kept = w.kept_children[node];
    }
    return node;
}

}  // namespace

tree_metrics_type measure_chosen_tree(const genealogy_type& g, uint32_t clock) {
    const tree_walk_type w = walk(g);
    ZEL_ASSERT(w.root_tips > 0);
    tree_metrics_type m{};
    m.clock = clock;
    m.tips = w.root_tips;
    long double pair_sum = 0;  // each branch lies between the pairs of a tip below and one not
    for (int32_t node : w.order) {
        const uint32_t length = branch_length(g, node);
        m.diversity += length;
        pair_sum += static_cast<long double>(length) * w.tips_below[node] * (m.tips - w.tips_below[node]);
    }
    const long double pairs = static_cast<long double>(m.tips) * (m.tips - 1) / 2;
    m.mean_pairwise_distance =
        m.tips > 1 ? static_cast<double>(pair_sum / pairs) : std::numeric_limits<double>::quiet_NaN();
    const int32_t ancestor = common_ancestor(g, w);
    m.common_ancestor = ancestor == ROOT ? 0 : g.run->births[ancestor].serial;
    m.time_to_common_ancestor = clock - (ancestor == ROOT ? g.root_clock : g.run->births[ancestor].clock);
    measure_shape(g, w, &m);
    return m;
}

uint32_t end_of_record(const recorded_run_type& run) {
    uint32_t end = run.samples.empty() ? 0 : run.samples.back().clock;
    for (const recorded_birth_type& b : run.births) {
        end = std::max(end, b.clock);
        if (b.died != STILL_ALIVE) end = std::max(end, b.died);
    }
    return end;
}
