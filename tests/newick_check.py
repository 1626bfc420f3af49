"""Reads a Newick file with Biopython's Bio.Phylo and prints what the tree test compares:
tips, inner nodes (the root not counted), distinct tip names and the depth (the largest
root-to-tip distance in frames), as one JSON line.

    newick_check.py TREE.nwk
"""
import json
import sys

from Bio import Phylo

# Bio.Phylo walks a tree recursively when it measures depths; a family line is one level a
# generation deep.
sys.setrecursionlimit(100000)
tree = Phylo.read(sys.argv[1], "newick")
tips = tree.get_terminals()
print(json.dumps({
    "tips": len(tips),
    "inner_nodes": len(tree.get_nonterminals()) - 1,
    "distinct_tip_names": len({tip.name for tip in tips}),
    "depth": max(tree.depths().values()),
    "comment_of_first_tip": tips[0].comment,
}))
