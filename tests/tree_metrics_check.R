# Measures a Newick tree with R's ape, for the tree test to compare with `tree --metrics`: the
# tips, the sum of the branch lengths, the mean over all pairs of tips of their distance along
# the tree (cophenetic.phylo), the depth of the tips' most recent common ancestor below the root
# (getMRCA, node.depth.edgelength), and the Sackin and Colless indices of the tree with its
# chains of single children merged (collapse.singles): Sackin sums the tips below every node of
# two or more children, Colless sums over those nodes and each pair of their children the
# difference of the two children's tip counts. One JSON line.
#
#     Rscript tree_metrics_check.R TREE.nwk
suppressPackageStartupMessages(library(ape))
tree <- read.tree(commandArgs(trailingOnly = TRUE)[1])
tips <- Ntip(tree)
distances <- cophenetic.phylo(tree)
mean_distance <- if (tips > 1) mean(distances[upper.tri(distances)]) else NA
ancestor <- if (tips > 1) getMRCA(tree, seq_len(tips)) else 1L
ancestor_depth <- node.depth.edgelength(tree)[ancestor]

shape <- collapse.singles(tree)
below <- node.depth(shape, method = 1)  # tips below every node, 1 for a tip
sackin <- 0
colless <- 0
for (node in unique(shape$edge[, 1])) {
    sizes <- below[shape$edge[shape$edge[, 1] == node, 2]]
    if (length(sizes) < 2) next
    sackin <- sackin + below[node]
    colless <- colless + sum(abs(outer(sizes, sizes, "-"))) / 2
}
cat(sprintf(paste0("{\"tips\": %d, \"diversity\": %.1f, \"mean_pairwise_distance\": %s, ",
                   "\"common_ancestor_depth\": %.1f, \"sackin\": %.0f, \"colless\": %.0f}\n"),
            tips, sum(tree$edge.length), if (is.na(mean_distance)) "null" else sprintf("%.6f", mean_distance),
            ancestor_depth, sackin, colless))
