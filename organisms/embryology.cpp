// Growth embryology. A single first part is grown over 100 steps; each part colour acts
// as a cell type whose genes say how fast it grows, how its colour shifts and when it
// sprouts a continuation or a fan of branches. Uses no random numbers: identical genomes
// always grow identical bodies.
#include "organisms/embryology.h"

#include "core/Zel_assert.h"
#include "organisms/swimmers.h"

// Turns a genome into a body plan and a few brain settings. normalize_genes scales each gene to
// 0..1. The readers then take genes strictly in turn through next_gene, so the order of the
// next_gene calls is the genome's layout. Starting from one trunk part, every step visits every
// part. Each visit grows the part and shifts its colour, and when the part's clock meets its
// colour's time, grow_parts adds a continuation or a fan. All working values live in one file-wide
// state that each run resets.
#define ZEL_MODULE "embryology"

namespace {

constexpr int GROWTH_STEPS = 100;
constexpr int GENES_PER_COLOR = 13;

// Working state of one growth run; nothing of it outlives the run.
struct growth_state_type {
    // Genes scaled to 0..1; gene_index is the last gene read, and -1 before the first.
    double gene_normal[NUM_GENES];
    int gene_index;
    int start_color;
    double phase_shift;
    bool continuation;
    double overall_frequency;
    double start_amp;
    bool fractal_branching;
    int growth_clock;
    // One entry per colour, read from that colour's 13-gene block; a part uses the entries of its
    // current colour.
    int branch_color[NUM_PART_COLORS];
    int color_shift[NUM_PART_COLORS];
    double branch_amp[NUM_PART_COLORS];
    double growth_turn_amp[NUM_PART_COLORS];
    double growth_turn_phase[NUM_PART_COLORS];
    double branch_phase[NUM_PART_COLORS];
    double branch_angle[NUM_PART_COLORS];
    double thickness_growth[NUM_PART_COLORS];
    double length_growth[NUM_PART_COLORS];
    int replicate_number[NUM_PART_COLORS];
    int replicate_time[NUM_PART_COLORS];
    bool branch_amp_flip[NUM_PART_COLORS];
    // Indexed by part number from 1. part_clock counts the visits a part has had; part_level is 1
    // for the trunk and rises by one at each branching.
    int part_clock[SWIMMER_PART_SLOTS];
    int part_level[SWIMMER_PART_SLOTS];
    int testipoo;  // part limit: parts are added while num_parts < testipoo - 1
};

growth_state_type growth;

// Reads the next gene's normalised value.
double next_gene() {
    ++growth.gene_index;
    ZEL_ASSERT(growth.gene_index < NUM_GENES);
    return growth.gene_normal[growth.gene_index];
}

// Maps a normalised gene onto the six colours in nearly equal shares, never reaching 6.
int color_from_gene(double n) {
    // Example: 0.5 gives 2; 1.0 gives 5.994, which truncates to 5.
    return static_cast<int>(n * 5.994);
}

float clamp_turn_amp(double value) {
    if (value < MIN_MUSCLE_TURN_AMP) return MIN_MUSCLE_TURN_AMP;
    if (value > MAX_MUSCLE_TURN_AMP) return MAX_MUSCLE_TURN_AMP;
    return static_cast<float>(value);
}

void normalize_genes(const swimmer_type* s) {
    for (int g = 0; g < NUM_GENES; ++g) {
        // Genes are bytes, so 255 maps to 1.
        growth.gene_normal[g] = s->dna.gene[g] / 255.0;
    }
    // Set so that the first next_gene reads gene 0.
    growth.gene_index = -1;
}

void read_brain_and_body_genes(swimmer_type* s) {
    s->brain.ideal_mate_color = color_from_gene(next_gene());
    s->brain.ideal_food_color = color_from_gene(next_gene());
    // Gives 1..3, or 4 only for a gene of 255, which the clamp turns into 3.
    int sexy_parts = static_cast<int>(next_gene() * 3 + 1);
    if (sexy_parts < MIN_IDEAL_SEXY_PARTS) sexy_parts = MIN_IDEAL_SEXY_PARTS;
    if (sexy_parts > MAX_IDEAL_SEXY_PARTS) sexy_parts = MAX_IDEAL_SEXY_PARTS;
    s->brain.ideal_num_sexy_parts_in_mate = sexy_parts;
    // Gives 2..10, or 11 (CROOKED_ATTRACTION) only for a gene of 255.
    s->brain.attraction_criteria = static_cast<int>(next_gene() * 9) + SIMILAR_COLOR_ATTRACTION;
    ZEL_ASSERT(s->brain.ideal_mate_color < NUM_PART_COLORS);
    ZEL_ASSERT(s->brain.ideal_food_color < NUM_PART_COLORS);
    ZEL_ASSERT(s->brain.attraction_criteria >= SIMILAR_COLOR_ATTRACTION);
    ZEL_ASSERT(s->brain.attraction_criteria <= CROOKED_ATTRACTION);

    growth.start_color = color_from_gene(next_gene());
    // Ranges: phase_shift -1..1, overall_frequency 0.02..0.30, start_amp -27..27.
    growth.phase_shift = next_gene() * 2 - 1;
    growth.continuation = next_gene() > 0.5;
    growth.overall_frequency = next_gene() * 0.28 + 0.02;
    growth.start_amp = (next_gene() * 180 - 90) * 0.3;
    growth.fractal_branching = next_gene() > 0.5;
    ZEL_ASSERT(growth.start_color >= 0 && growth.start_color < NUM_PART_COLORS);
}

void read_color_category_genes() {
    for (int c = 0; c < NUM_PART_COLORS; ++c) {
        growth.branch_color[c] = color_from_gene(next_gene());
        // Gives -6..5, or 6 only for a gene of 255.
        growth.color_shift[c] = static_cast<int>(next_gene() * 12) - 6;
        growth.branch_amp[c] = next_gene() * 180 - 90;
        growth.growth_turn_amp[c] = next_gene() * 90 - 45;
        growth.growth_turn_phase[c] = next_gene() * 2 - 1;
        growth.branch_phase[c] = next_gene() * 2 - 1;
        // Still read so that later genes keep their positions; the species distance leaves this
        // same gene out.
        next_gene();  // this gene of the block has no effect
        growth.branch_angle[c] = next_gene() * 180 - 90;
        // 1..4 parts, or 5 only for a gene of 255; replicate_time below is 0..29, or 30 only for
        // 255.
        growth.replicate_number[c] = static_cast<int>(next_gene() * 4) + 1;
        growth.replicate_time[c] = static_cast<int>(next_gene() * 30);
        growth.thickness_growth[c] = next_gene() * 0.09;
        growth.length_growth[c] = next_gene() * 0.3;
        growth.branch_amp_flip[c] = !(next_gene() < 0.5);
        ZEL_ASSERT(growth.branch_color[c] >= 0 && growth.branch_color[c] < NUM_PART_COLORS);
    }
    // Ten body genes plus six blocks of 13 end at gene 87, the last of GROWTH_GENES.
    ZEL_ASSERT(growth.gene_index == 10 + GENES_PER_COLOR * NUM_PART_COLORS - 1);
}

void create_first_part(swimmer_type* s) {
    s->num_parts = 1;
    part_type& first = s->part[1];
    first.root = ROOT_PART;
    first.color = growth.start_color;
    first.length = MIN_SWIMMER_PART_LENGTH;
    first.thickness = MIN_SWIMMER_PART_THICKNESS;
    first.resting_angle = 0.0f;
    first.muscle.frequency = static_cast<float>(growth.overall_frequency);
    first.muscle.amp = static_cast<float>(growth.start_amp);
    first.muscle.phase = 0.0f;
    first.muscle.turn_amp_affector = 0.0f;
    first.muscle.turn_phase_affector = 0.0f;
    // The trunk starts at level 1 with a clock of 0.
    growth.part_clock[1] = 0;
    growth.part_level[1] = 1;
}

// Sizes past their maximum restart from the minimum (and the reverse), tested on the stored float.
void grow_part_size(part_type* part, int cc) {
    // The growth genes are never negative, so a size grown from the minimum climbs, passes the
    // maximum and restarts at the minimum.
    part->thickness = static_cast<float>(part->thickness + growth.thickness_growth[cc]);
    if (part->thickness > MAX_SWIMMER_PART_THICKNESS) {
        part->thickness = MIN_SWIMMER_PART_THICKNESS;
    } else if (part->thickness < MIN_SWIMMER_PART_THICKNESS) {
        part->thickness = MAX_SWIMMER_PART_THICKNESS;
    }
    part->length = static_cast<float>(part->length + growth.length_growth[cc]);
    if (part->length > MAX_SWIMMER_PART_LENGTH) {
        part->length = MIN_SWIMMER_PART_LENGTH;
    } else if (part->length < MIN_SWIMMER_PART_LENGTH) {
        part->length = MAX_SWIMMER_PART_LENGTH;
    }
}

// Colours wrap by 5, not 6: 6 becomes 1 and -1 becomes 4.
void shift_part_color(part_type* part, int cc) {
    // Example: colour 4 with a shift of 3 reaches 7 and wraps to 2.
    part->color += growth.color_shift[cc];
    while (part->color > NUM_PART_COLORS - 1) part->color -= 5;
    while (part->color < 0) part->color += 5;
}

void visit_part(swimmer_type* s, int p) {
    part_type& part = s->part[p];
    // cc is the colour before the shift: size growth and the shift itself use its genes, while the
    // replication test, count and angle use the new colour nc.
    const int cc = part.color;
    // The clock advances before the test, so it is at least 1 there and a replicate_time of 0
    // never fires. The part's colour can change, and with it the time compared, so one part may
    // sprout at several steps.
    growth.part_clock[p] += 1;
    grow_part_size(&part, cc);
    shift_part_color(&part, cc);
    const int nc = part.color;
    if (growth.part_clock[p] != growth.replicate_time[nc]) return;
    int k = growth.replicate_number[nc];
    // Without fractal branching only trunk-level parts fan out; parts on branches make single
    // continuations.
    if (!growth.fractal_branching && growth.part_level[p] > 1) k = 1;
    grow_parts(p, s, k, growth.branch_angle[nc]);
}

// Returns the index of a newly added part, or -1 when the body is full.
int add_part(swimmer_type* s) {
    // With testipoo at 16, a body stops growing at 15 parts.
    if (s->num_parts >= growth.testipoo - 1) return -1;
    s->num_parts += 1;
    ZEL_ASSERT(s->num_parts < MAX_SWIMMER_PARTS);
    // The new part's level is left for the caller to set.
    growth.part_clock[s->num_parts] = 0;
    return s->num_parts;
}

// A continuation keeps the parent's colour, amplitude and level and advances the phase by
// phase_shift. Its turn affectors come straight from the genes rather than being added to the
// parent's, as a branch's are.
void set_continuation(swimmer_type* s, int part_index, int q, int cc) {
    const part_type& parent = s->part[part_index];
    part_type& child = s->part[q];
    child.resting_angle = 0.0f;
    child.color = parent.color;
    child.muscle.amp = parent.muscle.amp;
    child.muscle.phase = static_cast<float>(parent.muscle.phase + growth.phase_shift);
    child.muscle.turn_amp_affector = static_cast<float>(growth.growth_turn_amp[cc]);
    child.muscle.turn_phase_affector = static_cast<float>(growth.growth_turn_phase[cc]);
    growth.part_level[q] = growth.part_level[part_index];
}

void set_branch(swimmer_type* s, int part_index, int q, int cc, int i, int num, double angle) {
    part_type& parent = s->part[part_index];
    part_type& child = s->part[q];
    growth.part_level[q] = growth.part_level[part_index] + 1;
    child.color = growth.branch_color[cc];
    child.muscle.amp = static_cast<float>(growth.branch_amp[cc]);
    child.muscle.phase = static_cast<float>(growth.branch_phase[cc]);
    // num is at least 2 here. Example: 3 branches over 60 degrees get fractions 0, 0.5 and 1, so
    // resting angles -60, 0 and 60.
    const double fraction = static_cast<double>(i) / (num - 1);
    child.resting_angle = static_cast<float>(-angle + 2 * angle * fraction);
    // The parent's phase shifts cancel out once the whole fan is added.
    parent.muscle.phase =
        static_cast<float>(parent.muscle.phase + growth.branch_phase[cc] * (2 * fraction - 1));
    child.muscle.turn_amp_affector =
        static_cast<float>(parent.muscle.turn_amp_affector + growth.growth_turn_amp[cc]);
    child.muscle.turn_phase_affector =
        static_cast<float>(parent.muscle.turn_phase_affector + growth.growth_turn_phase[cc]);
    // Only the first branch of a fan can have its amplitude negated.
    if (i == 0 && growth.branch_amp_flip[cc]) child.muscle.amp = -child.muscle.amp;
}

void add_straight_copy(swimmer_type* s, int part_index) {
    const int q = add_part(s);
    if (q < 0) return;
    const part_type& parent = s->part[part_index];
    part_type& copy = s->part[q];
    // Unlike the parts grow_parts adds, the copy keeps the parent's full size and muscle; it
    // shares the parent's level and hangs from the parent.
    growth.part_level[q] = growth.part_level[part_index];
    copy.root = part_index;
    copy.resting_angle = 0.0f;
    copy.color = parent.color;
    copy.length = parent.length;
    copy.thickness = parent.thickness;
    copy.muscle.frequency = parent.muscle.frequency;
    copy.muscle.amp = parent.muscle.amp;
    copy.muscle.phase = parent.muscle.phase;
    copy.muscle.turn_amp_affector = parent.muscle.turn_amp_affector;
    copy.muscle.turn_phase_affector = parent.muscle.turn_phase_affector;
}

}  // namespace

void generate_phenotype_from_genotype(swimmer_type* s, Phenotype_scheme phenotype_scheme) {
    // Any other scheme leaves s untouched.
    if (phenotype_scheme == PHENOTYPE_SCHEME_GROWTH) use_growth_phenotype_scheme(s);
}

void use_growth_phenotype_scheme(swimmer_type* s) {
    normalize_genes(s);
    s->mouth = 0;
    s->genital = 1;
    // Must be set before create_first_part and before any add_part.
    growth.testipoo = 16;
    // The body genes come first, because read_color_category_genes relies on gene_index having
    // passed them.
    read_brain_and_body_genes(s);
    read_color_category_genes();
    create_first_part(s);
    // Each step visits the parts from 1 upward, and an added part always gets a higher index, so a
    // parent is visited before the parts it sprouted.
    for (growth.growth_clock = 1; growth.growth_clock <= GROWTH_STEPS; ++growth.growth_clock) {
        // The bound is re-read at every part: parts added in this step are visited in it too.
        for (int p = 1; p <= s->num_parts; ++p) visit_part(s, p);
    }
}

void grow_parts(int part_index, swimmer_type* s, int num, double angle) {
    ZEL_ASSERT(part_index < MAX_SWIMMER_PARTS);
    int cc = s->part[part_index].color;
    for (int i = 0; i < num; ++i) {
        const int q = add_part(s);
        if (q < 0) continue;  // a full body skips the pass; only the fan position advances
        // num of 1 makes a continuation; 2 or more make a fan of branches.
        if (num == 1) {
            set_continuation(s, part_index, q, cc);
        } else {
            set_branch(s, part_index, q, cc, i, num, angle);
        }
        part_type& added = s->part[q];
        added.root = part_index;
        // New parts start at minimum size with the parent's frequency; only the turn amplitude is
        // clamped, to -45..45.
        added.length = MIN_SWIMMER_PART_LENGTH;
        added.thickness = MIN_SWIMMER_PART_THICKNESS;
        added.muscle.frequency = s->part[part_index].muscle.frequency;
        added.muscle.turn_amp_affector = clamp_turn_amp(added.muscle.turn_amp_affector);
        // Siblings look their values up under the colour of the part just added.
        if (num > 1) cc = added.color;
    }
    // A fan of exactly two gains a third, straight part when the continuation gene is set and room
    // remains.
    if (growth.continuation && num == 2) add_straight_copy(s, part_index);
}
