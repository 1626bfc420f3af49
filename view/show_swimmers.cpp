// Paddlet view: one paddlet at a time, in pool coordinates on the current (pool) view.
#include "view/show_swimmers.h"

#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_palette.h"
#include "organisms/families.h"
#include "organisms/species.h"
#include "pool/microscope.h"

namespace {

constexpr int STARVED_GREY = MID_GREY;
constexpr int FOOD_GREEN = 11;
constexpr int GENITAL_PINK = 37;
constexpr float STARVED_ENERGY = 1.0f;           // at or below this a paddlet's parts are grey
constexpr float VERY_CLOSE_VIEW_SIZE = 6000.0f;  // level thresholds, see swimmer_detail_level
constexpr float CLOSE_VIEW_SIZE = 2000.0f;
constexpr float LINE_WIDTH_PER_VIEW_SIZE = 0.00025f;
constexpr double NEWBORN_DISC_RADIUS = 3.0;
constexpr uint32_t INDICATOR_AGE = 500;   // mouths and genitals show from the next age on
constexpr uint32_t FULL_SIZE_AGE = 1000;  // indicators grow until this age; arrowheads after it
constexpr double INDICATOR_SIZE = 10.0;
constexpr double INDICATOR_SPREAD = 0.2;
constexpr int PART_OUTLINE_POINTS = 8;

// A part's outline: x across the part and z along it in units of its thickness, y along it in
// units of its length (0 at the joint, 1 at the tip): a band with a blunt cap beyond each end.
const vector_3D_type partVertexTemplate[PART_OUTLINE_POINTS] = {
    {1, 0, 0}, {0.4, 0, -1}, {-0.4, 0, -1}, {-1, 0, 0}, {-1, 1, 0}, {-0.4, 1, 1}, {0.4, 1, 1}, {1, 1, 0},
};

// Ten colours of the palette told apart from one another and from the water (in CIEDE2000, any
// two at least 23 apart and each at least 32 from the water, as the back buffer holds them), none
// of them a part colour; neighbours in the list differ most. Red, green, magenta, orange, cyan,
// brown, lavender, yellow, pink, olive green.
constexpr int FAMILY_COLORS[NUM_FAMILY_COLORS] = {2, 3, 6, 23, 5, 25, 44, 7, 37, 34};

struct paddlet_view_state_type {
    // How paddlets are drawn: in their parts' colours, their family's or their species', how long
    // newborns stay white, and the line width's scale for the window's size.
    PaddletColors colors;
    int white_duration;
    int white_outline_duration;
    float linewidth_scale;
    vector_2D_type outline[PART_OUTLINE_POINTS];  // the part being drawn, in pool coordinates
};

paddlet_view_state_type paddlet_view = {.colors = PADDLET_COLORS_PARTS,
                                        .white_duration = WHITE_DURATION,
                                        .white_outline_duration = WHITE_OUTLINE_DURATION,
                                        .linewidth_scale = 1.0f,
                                        .outline = {}};

void line(const vector_2D_type& from, const vector_2D_type& to) {
    move2(from.x, from.y);
    draw2(to.x, to.y);
}

const vector_2D_type& root_end(const swimmer_type* s, int p) {
    return s->part[s->part[p].root].end;
}

// The colour of part p's line at the far and close levels.
int line_color_index(const swimmer_type* s, int p, int group_color) {
    return paddlet_view.colors != PADDLET_COLORS_PARTS
               ? group_color
               : swimmer_part_color_index(s->energy, s->part[p].color);
}

// The colour of the paddlet's family or species while those are shown (0 otherwise).
int group_color_of(const swimmer_type* s) {
    switch (paddlet_view.colors) {
        case PADDLET_COLORS_FAMILY:
            return family_color_index(get_swimmer_lineage(s->index).family);
        case PADDLET_COLORS_SPECIES:
            return species_color_index(get_swimmer_species(s->index));
        default:
            return 0;
    }
}

void display_far_view_swimmer(const swimmer_type* s) {
    const int group_color = group_color_of(s);
    for (int p = 1; p <= s->num_parts; ++p) {
        color(line_color_index(s, p, group_color));
        line(root_end(s, p), s->part[p].end);
    }
}

// Size of the mouth and genital indicators: they grow with the paddlet.
double indicator_size(uint32_t age) {
    return age <= FULL_SIZE_AGE ? age * 0.001 * INDICATOR_SIZE : INDICATOR_SIZE;
}

// A carnivore's jaws take the colour index of its ideal prey colour; a value no palette entry
// has (possible only in a loaded record) draws in the food green.
int jaw_color_index(const swimmer_type* s) {
    if (s->diet != DIET_CARNIVOROUS) return FOOD_GREEN;
    const int prey = s->brain.ideal_prey_color;
    return prey >= 0 && prey <= 255 ? prey : FOOD_GREEN;
}

// Open jaws at the mouth while pursuing food; a pink line (and, when grown, a white arrowhead)
// from the genital while pursuing a mate. Both point along the brain's focus direction.
void display_proboscis(const swimmer_type* s) {
    const double size = indicator_size(s->age);
    const double fx = s->brain.focus_direction.x, fy = s->brain.focus_direction.y;
    const double px = fy, py = -fx;  // the focus turned a quarter turn clockwise
    if (s->brain.state == PURSUING_FOOD) {
        const double a = INDICATOR_SPREAD * size;
        const vector_2D_type& m = s->part[s->mouth].end;
        const double tx = m.x + size * fx, ty = m.y + size * fy;
        color(jaw_color_index(s));
        move2(tx + a * (fx + px), ty + a * (fy + py));
        draw2(m.x, m.y);
        draw2(tx + a * (fx - px), ty + a * (fy - py));
    }
    if (s->brain.state == LOOKING_FOR_MATE || s->brain.state == PURSUING_MATE) {
        linewidth(1);
        if (s->brain.state != PURSUING_MATE) return;
        const vector_2D_type& g = s->part[s->genital].end;
        const double tx = g.x + size * fx, ty = g.y + size * fy;
        color(GENITAL_PINK);
        move2(g.x, g.y);
        draw2(tx, ty);
        if (s->age <= FULL_SIZE_AGE) return;
        const double b = INDICATOR_SPREAD * size;
        color(WHITE);
        move2(tx + b * (px - fx), ty + b * (py - fy));
        draw2(tx, ty);
        draw2(tx - b * (fx + px), ty - b * (fy + py));
    }
}

void display_close_view_swimmer(const swimmer_type* s) {
    const int group_color = group_color_of(s);
    for (int p = 1; p <= s->num_parts; ++p) {
        linewidth(s->part[p].thickness * paddlet_view.linewidth_scale);
        color(line_color_index(s, p, group_color));
        line(root_end(s, p), s->part[p].end);
    }
    linewidth(1);
    if (s->age > INDICATOR_AGE) display_proboscis(s);
}

// One part as a filled octagon along its axis; parts thicker than 1 get an outline. With family
// or species colours on, every part is filled in the group's colour (group_color) and outlined
// in black (white while newborn), so that the parts stay apart within the one colour.
void display_part(const part_type* part, const part_type* root, uint32_t age, float energy, int group_color) {
    const double ax = part->end.x - root->end.x, ay = part->end.y - root->end.y;
    const double ux = ax / part->length, uy = ay / part->length;
    const double nx = uy, ny = -ux;
    const double t = part->thickness;
    for (int k = 0; k < PART_OUTLINE_POINTS; ++k) {
        const vector_3D_type& v = partVertexTemplate[k];
        paddlet_view.outline[k].x = static_cast<float>(root->end.x + ax * v.y + nx * v.x * t + ux * v.z * t);
        paddlet_view.outline[k].y = static_cast<float>(root->end.y + ay * v.y + ny * v.x * t + uy * v.z * t);
    }
    const bool white_outline = age < static_cast<uint32_t>(paddlet_view.white_outline_duration);
    if (paddlet_view.colors != PADDLET_COLORS_PARTS) {
        color(group_color);
        outlined_polygon(paddlet_view.outline, PART_OUTLINE_POINTS, white_outline ? WHITE : BLACK);
        return;
    }
    const bool white = age < static_cast<uint32_t>(paddlet_view.white_duration);
    color(white ? WHITE : swimmer_part_color_index(energy, part->color));
    // Thin parts keep the outline in their fill colour; thicker ones are outlined in white while
    // newborn, then black.
    if (part->thickness <= 1.0f) {
        polygon(paddlet_view.outline, PART_OUTLINE_POINTS);
        return;
    }
    outlined_polygon(paddlet_view.outline, PART_OUTLINE_POINTS, white_outline ? WHITE : BLACK);
}

void display_very_close_view_swimmer(const swimmer_type* s) {
    const int group_color = group_color_of(s);
    for (int p = 1; p <= s->num_parts; ++p)
        display_part(&s->part[p], &s->part[s->part[p].root], s->age, s->energy, group_color);
    if (s->age <= INDICATOR_AGE) {
        if (s->age < static_cast<uint32_t>(paddlet_view.white_duration)) {
            const double shrink = 1.0 - static_cast<double>(s->age) / paddlet_view.white_duration;
            const vector_2D_type& anchor = s->part[ROOT_PART].end;
            color(WHITE);
            circf(anchor.x, anchor.y, shrink * NEWBORN_DISC_RADIUS);
        }
    } else {
        display_proboscis(s);
    }
}

}  // namespace

void initialize_display_swimmer_graphics() {
    paddlet_view.white_duration = WHITE_DURATION;
    paddlet_view.white_outline_duration = WHITE_OUTLINE_DURATION;
    paddlet_view.linewidth_scale = 1.0f;
    paddlet_view.colors = PADDLET_COLORS_PARTS;
}

void set_paddlet_colors(PaddletColors colors) {
    paddlet_view.colors = colors;
}

PaddletColors paddlet_colors() {
    return paddlet_view.colors;
}

void step_paddlet_colors() {
    paddlet_view.colors = static_cast<PaddletColors>((paddlet_view.colors + 1) % NUM_PADDLET_COLORS);
}

void set_family_colors_shown(bool shown) {
    paddlet_view.colors = shown ? PADDLET_COLORS_FAMILY : PADDLET_COLORS_PARTS;
}

bool family_colors_shown() {
    return paddlet_view.colors == PADDLET_COLORS_FAMILY;
}

bool group_colors_shown() {
    return paddlet_view.colors != PADDLET_COLORS_PARTS;
}

int family_color_index(uint64_t family) {
    return FAMILY_COLORS[family % NUM_FAMILY_COLORS];
}

int species_color_index(uint64_t species) {
    return FAMILY_COLORS[species % NUM_FAMILY_COLORS];
}

int swimmer_part_color_index(float energy, int part_color) {
    return energy <= STARVED_ENERGY ? STARVED_GREY : FIRST_PART_COLOR + part_color;
}

// view_size is the width in pixels the largest microscope view would have at this magnification.
SwimmerDetailLevel swimmer_detail_level(int client_width, float view_width) {
    const float view_size = static_cast<float>(client_width) * (get_maximum_microscope_size() / view_width);
    if (view_size > VERY_CLOSE_VIEW_SIZE) return SWIMMER_DETAIL_VERY_CLOSE;
    if (view_size > CLOSE_VIEW_SIZE) return SWIMMER_DETAIL_CLOSE;
    return SWIMMER_DETAIL_FAR;
}

void display_swimmer_graphics(const swimmer_type* s) {
    rectangle_type view;
    get_microscope_view(&view);
    const float reach = s->sum_lengths;
    if (!(view.left - reach < s->position.x && s->position.x < view.right + reach)) return;
    if (!(view.bottom - reach < s->position.y && s->position.y < view.top + reach)) return;
    int client_width, client_height;
    get_graphics_window_size(&client_width, &client_height);
    const float view_width = view.right - view.left;
    switch (swimmer_detail_level(client_width, view_width)) {
        case SWIMMER_DETAIL_VERY_CLOSE:
            display_very_close_view_swimmer(s);
            break;
        case SWIMMER_DETAIL_CLOSE:
            paddlet_view.linewidth_scale = static_cast<float>(client_width) *
                                           (get_maximum_microscope_size() / view_width) *
                                           LINE_WIDTH_PER_VIEW_SIZE;
            display_close_view_swimmer(s);
            break;
        case SWIMMER_DETAIL_FAR:
            display_far_view_swimmer(s);
            break;
    }
}

// Later slots are drawn over earlier ones.
void show_all_swimmers() {
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        const swimmer_type* record = get_swimmer_record(s);
        if (record->alive) display_swimmer_graphics(record);
    }
}
