// The recipe links of brinemere-cli run; the page's Share writes the same fields in the same order.
#include "app/cli_link.h"

std::string recipe_link(const std::string& base, const run_recipe_type& recipe) {
    std::string link = base + "#";
    link +=
        recipe.seed_given ? "seed=" + std::to_string(recipe.seed) : "clock=" + std::to_string(recipe.clock);
    if (!recipe.scheme.empty()) link += "&scheme=" + recipe.scheme;
    if (!recipe.criterion.empty()) link += "&criterion=" + recipe.criterion;
    link += "&frames=" + std::to_string(recipe.frames);
    return link;
}
