// brinemere-cli grow: a paddlet file's genome grown by the embryology, printed as one JSON object.
#include "app/cli_grow.h"

#include <string>

#include "app/cli_options.h"
#include "app/cli_output.h"
#include "app/cli_start.h"
#include "organisms/embryology.h"
#include "organisms/swimmers.h"
#include "pool/save_load.h"

namespace {

// Holds the option's file name and the body grown from it together in one static, so the large
// swimmer is not on the stack.
struct grow_command_state_type {
    std::string genome_file;
    swimmer_type grown_body;  // large: kept out of the stack
};

grow_command_state_type grow_state;

// Turns a grown body into JSON. Floats go through json_float, so a non-finite value becomes null
// instead of an invalid number.
json grown_body_json(const swimmer_type& body) {
    json parts = json::array();
    // Parts are read from index 1 through num_parts inclusive, and index 0 is not reported. With
    // num_parts 0 the list is empty.
    for (int p = 1; p <= body.num_parts; ++p) {
        const part_type& part = body.part[p];
        parts.push_back({{"root", part.root},
                         {"color", part.color},
                         {"resting_angle", json_float(part.resting_angle)},
                         {"length", json_float(part.length)},
                         {"thickness", json_float(part.thickness)},
                         {"frequency", json_float(part.muscle.frequency)},
                         {"amp", json_float(part.muscle.amp)},
                         {"phase", json_float(part.muscle.phase)},
                         {"turn_amp_affector", json_float(part.muscle.turn_amp_affector)},
                         {"turn_phase_affector", json_float(part.muscle.turn_phase_affector)}});
    }
    return {{"num_parts", body.num_parts},
            {"mouth", body.mouth},
            {"genital", body.genital},
            {"ideal_mate_color", body.brain.ideal_mate_color},
            {"ideal_food_color", body.brain.ideal_food_color},
            {"ideal_num_sexy_parts_in_mate", body.brain.ideal_num_sexy_parts_in_mate},
            {"attraction_criteria", body.brain.attraction_criteria},
            {"parts", parts}};
}

}  // namespace

CLI::App* add_grow_command(CLI::App* app) {
    CLI::App* grow = app->add_subcommand("grow", "Grow a genome's body and print it as one JSON object.");
    grow->add_option("FILE", grow_state.genome_file, "Paddlet file (.dna, 1000 genes)")
        ->required()
        ->check(FILE_NAME);
    return grow;
}

int execute_grow_command() {
    const std::string& name = grow_state.genome_file;
    // Only the genome is loaded here. The growth step below fills the body's fields from it.
    const FileResult result = load_swimmer_file(&grow_state.grown_body.dna, name.c_str());
    if (result != FileResultOK) {
        // A file of the wrong kind gets a message saying what a paddlet file holds. Other failures
        // take reason_for's text.
        return file_error(name, result == FileResultNotThatKind
                                    ? "not a Brinemere paddlet file (a paddlet file holds exactly 1000 genes)"
                                    : reason_for(result, name));
    }
    // Must follow a successful load, since the phenotype is computed from the dna just read.
    generate_phenotype_from_genotype(&grow_state.grown_body, PHENOTYPE_SCHEME_GROWTH);
    return print_json_line(grown_body_json(grow_state.grown_body));
}
