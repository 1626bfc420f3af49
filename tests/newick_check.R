# Reads a Newick file with R's ape (read.tree) and prints what the tree test compares, as
# tests/newick_check.py does for Biopython: tips, inner nodes (the root not counted), distinct
# tip names and the depth (the largest root-to-tip distance in frames), as one JSON line. ape
# drops the bracketed comments, so there is no comment to report.
#
#     Rscript newick_check.R TREE.nwk
suppressPackageStartupMessages(library(ape))
tree <- read.tree(commandArgs(trailingOnly = TRUE)[1])
tips <- Ntip(tree)
depths <- node.depth.edgelength(tree)
cat(sprintf("{\"tips\": %d, \"inner_nodes\": %d, \"distinct_tip_names\": %d, \"depth\": %.1f}\n",
            tips, Nnode(tree) - 1L, length(unique(tree$tip.label)), max(depths[seq_len(tips)])))
