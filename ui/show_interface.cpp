// Panel drawing: raised panels, sunken frames, ticks and the texts of every panel, placed in
// panel coordinates. Contents are laid out on a panel's final rectangle and appear only once
// its opening animation has completed; the buttons themselves are drawn by the button layer.
#include "ui/show_interface.h"

#include <cstdio>

#include "graphics/Zel_buttons.h"
#include "graphics/Zel_characters.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_palette.h"
#include "organisms/families.h"
#include "organisms/species.h"
#include "ui/interface_buttons.h"
#include "ui/interface_types.h"
#include "ui/show_help.h"
#include "view/show_swimmers.h"

namespace {

// Colour indices of the palette.
constexpr int YELLOW = 7;
// Letters and swatches cycle through this many part colours starting at FIRST_PART_COLOR, so with
// k % 6 the seventh letter takes the first colour again.
constexpr int NUM_PART_COLORS = 6;
constexpr int BRIGHT_GREEN = 35;

constexpr int PANEL_COLOR = LIGHT_GREY;
constexpr int GRAPH_PANEL_COLOR = MID_GREY;
constexpr int INFO_PANEL_COLOR = LIGHTER_GREY;

constexpr double SMALL_TEXT = 0.015;
constexpr double LARGE_TEXT = 0.02;
constexpr double TITLE_TEXT = 10.0;
// Offset in panel units between a panel's outer edge lines and the inner bevel lines that
// show_panel and show_panel_inset draw beside them.
constexpr float BEVEL = 0.005f;

// Sets the current colour and character position before drawing, so the colour stays set after the
// call and any later drawing must set its own.
void text(int color_index, double x, double y, const char* string) {
    color(color_index);
    cmov2(x, y);
    charstr(string);
}

// The tick of a chosen box: a grey mark and a darker one shifted right and up as its shadow.
void tick_box(int button, float inset, float size, float shadow_dx, float shadow_dy) {
    // The tick's corner sits inset to the right of the box's left edge, on its bottom edge;
    // draw_check_mark then rises up and to the right from there.
    const float x = Zel_button_left(button) + inset;
    const float y = Zel_button_bottom(button);
    color(MID_GREY);
    // The grey mark is drawn first so the darker copy, offset by (shadow_dx, shadow_dy), lies on
    // top of it where the two strokes cross.
    draw_check_mark(x, y, size);
    color(DARK_GREY);
    draw_check_mark(x + shadow_dx, y + shadow_dy, size);
}

void frame_button(int button) {
    show_panel_inset(Zel_button_left(button), Zel_button_bottom(button), Zel_button_right(button),
                     Zel_button_top(button));
}

// --- Pool panel ------------------------------------------------------------------------------

// "Primordial Pool" letter by letter: a grey copy, then each letter waving in the part colours.
void draw_primordial_pool_caption() {
    // Both passes walk the same string one character at a time. The coloured pass sits 0.0024
    // right of and 0.004 above the grey one, and is drawn second, so the grey copy shows as its
    // shadow.
    static const char CAPTION[] = "Primordial Pool";
    // A one-character string: only the first byte is rewritten, so the second stays the
    // terminator.
    char letter[2] = {0, 0};
    for (int k = 0; CAPTION[k] != '\0'; ++k) {
        letter[0] = CAPTION[k];
        // Letters advance 0.02 each: letter k = 7 sits at x = 0.236 + 0.14 = 0.376.
        text(GREY, 0.236 + 0.02 * k, 0.741, letter);
    }
    for (int k = 0; CAPTION[k] != '\0'; ++k) {
        letter[0] = CAPTION[k];
        // Colour cycles with the letter index: k = 7 gives FIRST_PART_COLOR + 1.
        color(FIRST_PART_COLOR + k % NUM_PART_COLORS);
        cmov2(0.2384 + 0.02 * k, 0.745);
        wavy_charstr(letter, 2.0f, 0.02f);
    }
}

// Vertical distance between successive report lines, shared by every file-status report.
constexpr double REPORT_LINE_STEP = 0.032;

// Three lines of a file panel's report, one line step apart.
void draw_report(int color_index, double x, double y, const char* const lines[3]) {
    char_size(SMALL_TEXT);
    // Lines run downwards from y: starting at 0.78 they sit at 0.78, 0.748 and 0.716. All three
    // entries are always drawn.
    for (int i = 0; i < 3; ++i) text(color_index, x, y - REPORT_LINE_STEP * i, lines[i]);
}

// What became of the last save or load, placed beside the OK button and inside the slot frame
// (lines of at most 200 pixels at the first window size). A missing file gets white lines,
// every refusal three yellow ones; the other statuses say nothing.
void draw_pool_file_status(FileStatus status) {
    // Reports are anchored to the OK button's bottom-right corner, so they follow that button
    // wherever its layout puts it.
    const double x = Zel_button_right(POOL_OK_BUTTON);
    const double y = Zel_button_bottom(POOL_OK_BUTTON);
    static const char* const WRONG_VERSION[3] = {"I cannot load that file.", "It was made by another",
                                                 "version of Brinemere."};
    static const char* const DAMAGED[3] = {"I cannot load that file.", "It is damaged or", "cannot be read."};
    static const char* const NOT_A_POOL[3] = {"I cannot load that file.", "It is not a pool file",
                                              "Brinemere can read."};
    static const char* const NOT_SAVED[3] = {"I cannot save that file.", "It could not be written.",
                                             "The old file is intact."};
    // Statuses not listed here fall to the default and draw nothing.
    switch (status) {
        case FileStatusCantFindFile:
            // This report alone uses the larger size and only two lines, starting 0.016 above the
            // button's bottom; the yellow ones start 0.032 above it and 0.04 further right.
            char_size(LARGE_TEXT);
            text(WHITE, x + 0.032, y + 0.016, "Sorry, I can't find");
            text(WHITE, x + 0.032, y + 0.016 - REPORT_LINE_STEP, "that file!");
            break;
        case FileStatusWrongVersion:
            draw_report(YELLOW, x + 0.04, y + 0.032, WRONG_VERSION);
            break;
        case FileStatusDamaged:
            draw_report(YELLOW, x + 0.04, y + 0.032, DAMAGED);
            break;
        case FileStatusNotThatKind:
            draw_report(YELLOW, x + 0.04, y + 0.032, NOT_A_POOL);
            break;
        case FileStatusNotSaved:
            draw_report(YELLOW, x + 0.04, y + 0.032, NOT_SAVED);
            break;
        default:
            break;
    }
}

// The background is drawn at the panel's current, possibly animating rectangle. Everything after
// the early return uses fixed coordinates for the final rectangle, which is why it must wait for
// the opening to finish.
void display_file_screen(const interface_type& ui) {
    const panel_type& panel = ui.panels[PoolPanel];
    const file_choice_type& choice = ui.pool_file;
    show_panel(PANEL_COLOR, panel.left, panel.bottom, panel.right, panel.top);
    if (!panel.opening_animation_complete) return;
    // Two sunken group boxes: the upper one around "Start Fresh" and the caption, the lower one
    // around the save and load slot lists.
    show_panel_inset(0.18f, 0.604f, 0.82f, 0.844f);
    show_panel_inset(0.18f, 0.204f, 0.82f, 0.58f);
    text(WHITE, 0.212, 0.804, "Start Fresh.....");
    text(WHITE, 0.212, 0.532, "Save pool as...");
    text(WHITE, 0.5, 0.532, "Load pool file...");
    // One baseline per slot, 0.044 apart; the save column and the load column share them.
    static const double NAME_Y[NUM_FILE_SLOTS] = {0.468, 0.424, 0.38, 0.336};
    char_size(SMALL_TEXT);
    for (int i = 0; i < NUM_FILE_SLOTS; ++i) {
        // Both columns list the same slot names from pool_slot_file_name, which takes a 1-based
        // slot number, hence i + 1.
        text(BLACK, 0.22, NAME_Y[i], pool_slot_file_name(i + 1));
        text(BLACK, 0.5, NAME_Y[i], pool_slot_file_name(i + 1));
    }
    draw_primordial_pool_caption();
    text(BLACK, 0.2384, 0.685, "Neighborhoods");
    text(BRIGHT_GREEN, 0.2384, 0.628, "Froggies");
    // Frames every button from the first save slot up to the last load slot. This relies on the
    // save slots and load slots being numbered consecutively, with nothing in between.
    for (int b = FIRST_POOL_SAVE_SLOT_BUTTON; b < FIRST_POOL_LOAD_SLOT_BUTTON + NUM_FILE_SLOTS; ++b)
        frame_button(b);
    // Slot numbers are 1-based; any value outside 1 to NUM_FILE_SLOTS means no slot is chosen and
    // nothing is ticked.
    const int n = choice.file_number;
    if (n >= 1 && n <= NUM_FILE_SLOTS) {
        if (choice.file_action == FileActionSave)
            tick_box(FIRST_POOL_SAVE_SLOT_BUTTON - 1 + n, 0.012f, 0.012f, 0.008f, 0.008f);
        if (choice.file_action == FileActionLoad)
            tick_box(FIRST_POOL_LOAD_SLOT_BUTTON - 1 + n, 0.012f, 0.012f, 0.008f, 0.008f);
    }
    // Drawn last among the panel's contents, so a report lies over the frames and names.
    draw_pool_file_status(choice.status);
}

// --- Paddlet-file panel ----------------------------------------------------------------------

// A failed paddlet load or save is reported in the free space right of the slot names, in the
// colours of the Pool panel's reports and in lines short enough to keep clear of the panel's
// right edge at the first window size (at most 112 pixels).
void draw_paddlet_file_status(FileStatus status) {
    // The third line is padded because draw_report always draws exactly three lines.
    static const char* const CANT_FIND[3] = {"Sorry, I can't", "find that file!", ""};
    static const char* const WRONG_VERSION[3] = {"I cannot load", "that file: it is", "another kind."};
    static const char* const DAMAGED[3] = {"I cannot load", "that file: it is", "damaged."};
    static const char* const NOT_A_PADDLET[3] = {"I cannot load", "that file: it is", "not a paddlet."};
    static const char* const NOT_SAVED[3] = {"I cannot save", "that file: the", "old one stays."};
    static const char* const NO_PADDLET[3] = {"No paddlet is", "selected: none", "was saved."};
    // Unlike the Pool panel's reports, these sit at fixed panel coordinates rather than being
    // anchored to a button.
    const double x = 0.545;
    const double y = 0.78;
    switch (status) {
        case FileStatusCantFindFile:
            draw_report(WHITE, x, y, CANT_FIND);
            break;
        case FileStatusWrongVersion:
            draw_report(YELLOW, x, y, WRONG_VERSION);
            break;
        case FileStatusDamaged:
            draw_report(YELLOW, x, y, DAMAGED);
            break;
        case FileStatusNotThatKind:
            draw_report(YELLOW, x, y, NOT_A_PADDLET);
            break;
        case FileStatusNotSaved:
            draw_report(YELLOW, x, y, NOT_SAVED);
            break;
        case FileStatusNoPaddlet:
            draw_report(YELLOW, x, y, NO_PADDLET);
            break;
        default:
            break;
    }
}

void display_swimmer_file_screen(const interface_type& ui) {
    const panel_type& panel = ui.panels[PaddletFilePanel];
    const file_choice_type& choice = ui.paddlet_file;
    show_panel(PANEL_COLOR, panel.left, panel.bottom, panel.right, panel.top);
    if (!panel.opening_animation_complete) return;
    // Mode 0 is save; any other value shows the load heading.
    text(WHITE, 0.232, 0.844,
         ui.paddlet_file_mode == 0 ? "Save selected paddlet to file..." : "Load new paddlet from file...");
    for (int i = 0; i < NUM_FILE_SLOTS; ++i) {
        const int b = FIRST_PADDLET_SLOT_BUTTON + i;
        frame_button(b);
        // Each name starts 0.02 right of its slot frame, on the frame's bottom edge.
        text(BLACK, Zel_button_right(b) + 0.02, Zel_button_bottom(b), paddlet_slot_file_name(i + 1));
    }
    const int n = choice.file_number;
    // The tick depends only on the slot number, not on the mode.
    if (n >= 1 && n <= NUM_FILE_SLOTS)
        tick_box(FIRST_PADDLET_SLOT_BUTTON - 1 + n, 0.012f, 0.012f, 0.008f, 0.008f);
    draw_paddlet_file_status(choice.status);
}

// --- View, Love, Graph, Info and message panels ----------------------------------------------

void display_view_screen(const interface_type& ui) {
    const panel_type& panel = ui.panels[ViewPanel];
    show_panel(PANEL_COLOR, panel.left, panel.bottom, panel.right, panel.top);
    if (!panel.opening_animation_complete) return;
    text(WHITE, 0.23, 0.858, "Microscope Settings");
    text(WHITE, 0.29, 0.52, "look for a mini-drama");
    show_panel_inset(0.26f, 0.19f, 0.74f, 0.58f);
}

// The box of a criterion, or -1 for a value no box stands for (such as none, 0, which only a
// pool file can hold): the panel then ticks nothing rather than a criterion the pool lacks.
int criterion_box(Attraction_criterion attraction) {
    // The returned button numbers are fixed values that must stay in step with LABELS in
    // display_mate_screen, which lists the boxes in button order with opposite colour third. They
    // therefore do not follow the order of the cases here.
    switch (attraction) {
        case NORMAL_ATTRACTION:
            return 42;
        case SIMILAR_COLOR_ATTRACTION:
            return 43;
        case BIG_ATTRACTION:
            return 45;
        case HYPER_ATTRACTION:
            return 46;
        case LONG_ATTRACTION:
            return 47;
        case STRAIGHT_ATTRACTION:
            return 48;
        case OPPOSITE_COLOR_ATTRACTION:
            return 44;
        case SMALL_ATTRACTION:
            return 49;
        case STILL_ATTRACTION:
            return 50;
        case SHORT_ATTRACTION:
            return 51;
        case CROOKED_ATTRACTION:
            return LAST_CRITERION_BUTTON;
        default:
            return -1;
    }
}

void display_mate_screen(const interface_type& ui) {
    const panel_type& panel = ui.panels[LovePanel];
    show_panel(PANEL_COLOR, panel.left, panel.bottom, panel.right, panel.top);
    if (!panel.opening_animation_complete) return;
    static const char* const ABOUT[] = {"Paddlets are attracted to other paddlets that have a",
                                        "few parts (1 to 4) of a color most like their own body",
                                        "color. The specific number is genetically determined.",
                                        "They are more attracted if those parts are large,",
                                        "spread out from the body, and evenly-spaced."};
    char_size(LARGE_TEXT);
    for (int i = 0; i < 5; ++i) text(WHITE, 0.05, 0.85 - 0.04 * i, ABOUT[i]);
    text(WHITE, 0.05, 0.53, "To study the effects of mate selection, you can change");
    text(WHITE, 0.05, 0.49, "the attraction criterion to one of the following...");
    // Frames the first and last criterion boxes and every box between them.
    for (int b = FIRST_CRITERION_BUTTON; b <= LAST_CRITERION_BUTTON; ++b) frame_button(b);
    const int ticked = criterion_box(ui.attraction);
    // A criterion with no box (-1) leaves every box unticked.
    if (ticked != -1) tick_box(ticked, 0.01f, 0.015f, 0.01f, 0.01f);
    // Sized from the button range, so there is one label per box, found by the box's offset from
    // the first criterion button.
    static const char* const LABELS[LAST_CRITERION_BUTTON - FIRST_CRITERION_BUTTON + 1] = {
        "Use Normal Attraction Criterion",
        "Similar color",
        "Opposite color",
        "Big",
        "Hyper",
        "Long",
        "Straight",
        "Small",
        "Still",
        "Short",
        "Crooked"};
    for (int b = FIRST_CRITERION_BUTTON; b <= LAST_CRITERION_BUTTON; ++b)
        text(BLACK, Zel_button_left(b) + 0.07, Zel_button_bottom(b) + 0.01,
             LABELS[b - FIRST_CRITERION_BUTTON]);
}

// The graph inside is drawn later in the frame by the views.
void display_stats_screen(const interface_type& ui) {
    // No early return is needed, since nothing here depends on the opening having finished.
    const panel_type& panel = ui.panels[GraphPanel];
    show_panel(GRAPH_PANEL_COLOR, panel.left, panel.bottom, panel.right, panel.top);
}

// The page text comes last in the frame, over everything else.
void display_help_screen(const interface_type& ui) {
    const panel_type& panel = ui.panels[InfoPanel];
    show_panel(INFO_PANEL_COLOR, panel.left, panel.bottom, panel.right, panel.top);
}

void display_message_screen(const interface_type& ui) {
    const panel_type& panel = ui.panels[MessagePanel];
    show_panel(PANEL_COLOR, panel.left, panel.bottom, panel.right, panel.top);
    if (!panel.opening_animation_complete) return;
    char_size(SMALL_TEXT);
    text(WHITE, 0.34, 0.56, "CAN'T FIND NOW");
    text(WHITE, 0.34, 0.52, "TRY AGAIN LATER");
}

// --- Paddlet panel ---------------------------------------------------------------------------

const char* brain_state_text(swimmer_brain_state state) {
    // Entries must follow the brain-state enumeration in order, starting at NULL_BRAIN_STATE.
    static const char* const TEXTS[] = {
        "(null state)",       "(resting)",       "(looking for mate)",      "(pursuing mate)",
        "(looking for food)", "(pursuing food)", "(fleeing feared paddlet)"};
    // The offset from NULL_BRAIN_STATE indexes the table. An offset below 0 or of 7 or more
    // returns the error text instead of reading outside the array.
    const int i = static_cast<int>(state) - NULL_BRAIN_STATE;
    if (i < 0 || i >= static_cast<int>(sizeof TEXTS / sizeof TEXTS[0])) return "error in brain state data";
    return TEXTS[i];
}

// The family's colour as a swatch outlined in black, just after the label at (label_x,
// baseline): several family colours are too light to read as text on the panel's grey.
void family_swatch(int color_index, double label_x, double baseline, const char* label) {
    // Pixel sizes in panel units from the back buffer's size, so the swatch stays 11 by 9 pixels
    // at any window size.
    const double pixel_w = 1.0 / Zel_back_buffer_width(), pixel_h = 1.0 / Zel_back_buffer_height();
    // Starts 5 pixels after the label's width. In an 800-pixel-wide buffer a 56-pixel label puts
    // it 61/800 = 0.07625 right of label_x.
    const double left = label_x + (Zel_string_width_in_pixels(label) + 5) * pixel_w;
    const double right = left + 11 * pixel_w, top = baseline + 9 * pixel_h;
    color(color_index);
    // Filled first, then outlined in black over the fill's edge.
    rectf(left, baseline, right, top);
    color(BLACK);
    rect(left, baseline, right, top);
}

// With family or species colours on: the paddlet's birth serial, family, generation, parents
// and species, in the lineage box below the panel, clear of the panel's buttons.
void display_lineage(int s) {
    const lineage_type lineage = get_swimmer_lineage(s);
    const uint64_t species = get_swimmer_species(s);
    // The lineage box has its own fixed rectangle outside the panel, drawn here each time the
    // lineage is shown.
    show_panel(PANEL_COLOR, LINEAGE_BOX_LEFT, LINEAGE_BOX_BOTTOM, LINEAGE_BOX_RIGHT, LINEAGE_BOX_TOP);
    const double l = LINEAGE_BOX_LEFT;
    const double t = LINEAGE_BOX_TOP;
    // Holds the longest value written below: two 20-digit serials joined by " + " make 43
    // characters plus the terminator.
    char value[48];
    text(BLACK, l + 0.015, t - 0.04, "serial:");
    text(BLACK, l + 0.015, t - 0.08, "family:");
    text(BLACK, l + 0.015, t - 0.12, "generation:");
    text(BLACK, l + 0.015, t - 0.16, "parents:");
    text(BLACK, l + 0.015, t - 0.235, "species:");
    std::snprintf(value, sizeof value, "%llu", static_cast<unsigned long long>(lineage.serial));
    text(BLACK, l + 0.19, t - 0.04, value);
    std::snprintf(value, sizeof value, "%llu", static_cast<unsigned long long>(lineage.family));
    text(BLACK, l + 0.19, t - 0.08, value);
    // The swatch follows the "family:" label rather than the number, so its position does not
    // depend on the value's width.
    family_swatch(family_color_index(lineage.family), l + 0.015, t - 0.08, "family:");
    std::snprintf(value, sizeof value, "%u", lineage.generation);
    text(BLACK, l + 0.19, t - 0.12, value);
    // A first parent of 0 marks a founder; a first parent with a second parent of 0 marks a clone.
    if (lineage.first_parent == 0) {
        std::snprintf(value, sizeof value, "none (founder)");
    } else if (lineage.second_parent == 0) {
        std::snprintf(value, sizeof value, "%llu (cloned)",
                      static_cast<unsigned long long>(lineage.first_parent));
    } else {
        std::snprintf(value, sizeof value, "%llu + %llu",
                      static_cast<unsigned long long>(lineage.first_parent),
                      static_cast<unsigned long long>(lineage.second_parent));
    }
    // Indented under "parents:" at t - 0.195, between the parents label and the species row at t -
    // 0.235.
    text(BLACK, l + 0.025, t - 0.195, value);  // a line of its own: two serials can be long
    std::snprintf(value, sizeof value, "%llu", static_cast<unsigned long long>(species));
    text(BLACK, l + 0.19, t - 0.235, value);
    family_swatch(species_color_index(species), l + 0.015, t - 0.235, "species:");
}

void display_paddlet_screen(const interface_type& ui) {
    const panel_type& panel = ui.panels[PaddletPanel];
    show_panel(PANEL_COLOR, panel.left, panel.bottom, panel.right, panel.top);
    if (!panel.opening_animation_complete) return;
    const double l = panel.left;
    const double t = panel.top;
    const swimmer_type& s = ui.swimmer;
    // Returns before reading the brain state or counters when no living paddlet is selected.
    if (!ui.a_swimmer_is_selected || !s.alive) {
        text(WHITE, l + 0.04, t - 0.06, "Select a Paddlet");
        text(WHITE, l + 0.04, t - 0.10, "or load a new one");
        text(WHITE, l + 0.04, t - 0.14, "from a file.");
        return;
    }
    text(BLACK, l + 0.02, t - 0.035, "Selected Paddlet:");
    text(WHITE, l + 0.02, t - 0.075, brain_state_text(s.brain.state));
    text(BLACK, l + 0.02, t - 0.115, "energy:");
    text(BLACK, l + 0.02, t - 0.155, "food bits eaten:");
    text(BLACK, l + 0.02, t - 0.195, "num offspring: ");
    char value[32];
    // Two decimals: an energy of 3.14159 shows as "3.14".
    std::snprintf(value, sizeof value, "%4.2f", static_cast<double>(s.energy));
    text(BLACK, l + 0.13, t - 0.115, value);
    std::snprintf(value, sizeof value, "%d", s.num_food_bits_eaten);
    text(BLACK, l + 0.30, t - 0.155, value);
    // Counts offspring from both roles, as pursuer and as pursued.
    std::snprintf(value, sizeof value, "%d", s.num_offspring_as_pursuer + s.num_offspring_as_pursued);
    text(BLACK, l + 0.30, t - 0.195, value);
    // The lineage shows only while group colours are on, and only for an index inside 0 to
    // MAX_SWIMMERS - 1.
    if (group_colors_shown() && s.index >= 0 && s.index < MAX_SWIMMERS) display_lineage(s.index);
}

// --- Title screen ----------------------------------------------------------------------------

void display_title() {
    struct title_line {
        const char* text;
        double y;
    };
    static const title_line LINES[] = {
        {"BRINEMERE", 0.80},
        {"(Version 4.1)", 0.76},
        {"a pool of artificial life", 0.68},
        {"made by the Brinemere project", 0.64},
        {"watch paddlets swim, eat, court", 0.60},
        {"and evolve. Press F1 for help.", 0.56},
        {"preserve,", 0.48},
        {"celebrate,", 0.44},
        {"simulate", 0.40},
    };
    char_size(TITLE_TEXT);
    for (int i = 0; i < static_cast<int>(sizeof LINES / sizeof LINES[0]); ++i) {
        // Each line is drawn twice: a black copy, then a wavy copy 0.01 higher that lets the black
        // one read as its shadow. Only the first line uses WHITE; the rest use NEAR_WHITE.
        text(BLACK, 0.12, LINES[i].y, LINES[i].text);
        color(i == 0 ? WHITE : NEAR_WHITE);
        cmov2(0.12, LINES[i].y + 0.01);
        wavy_charstr(LINES[i].text, 5.0f, 0.003f);
    }
    static const char WORD[] = "BIODIVERSITY";
    char letter[2] = {0, 0};
    // Twelve letters 0.02 apart, so the six part colours run through twice.
    for (int k = 0; WORD[k] != '\0'; ++k) {
        letter[0] = WORD[k];
        color(FIRST_PART_COLOR + k % NUM_PART_COLORS);
        cmov2(0.12 + 0.02 * k, 0.37);
        wavy_charstr(letter, 5.0f, 0.003f);
    }
}

}  // namespace

// The fill comes first, then the bevel in 3-pixel lines: mid grey on the left and bottom edges,
// lighter grey on the top and right ones pulled in by BEVEL. A 1-pixel dark line offset down and
// left by BEVEL follows, and a white point marks the inner top-right corner. Line width is left at
// 1.
void show_panel(int panel_color, float left, float bottom, float right, float top) {
    color(panel_color);
    rectf(left, bottom, right, top);
    linewidth(3);
    color(MID_GREY);
    move2(left, top);
    draw2(left, bottom);
    draw2(right, bottom);
    color(LIGHTER_GREY);
    move2(left + BEVEL, top);
    draw2(right - BEVEL, top);
    draw2(right - BEVEL, bottom);
    linewidth(1);
    color(DARK_GREY);
    move2(left - BEVEL, top - BEVEL);
    draw2(left - BEVEL, bottom - BEVEL);
    draw2(right - BEVEL, bottom - BEVEL);
    color(RAMP_WHITE);
    pnt2(right - BEVEL, top - BEVEL);
}

// The same edges as show_panel with the colours swapped, light on the left and bottom and mid grey
// on the top and right, so the frame reads as sunken. It draws no fill and leaves line width at 1.
void show_panel_inset(float left, float bottom, float right, float top) {
    linewidth(3);
    color(LIGHTER_GREY);
    move2(left, top);
    draw2(left, bottom);
    draw2(right, bottom);
    color(MID_GREY);
    move2(left + BEVEL, top);
    draw2(right - BEVEL, top);
    draw2(right - BEVEL, bottom);
    linewidth(1);
}

// Five strokes, each with its width set before it is drawn: thin at the upper-left start, 4 pixels
// through the bottom corner at (x, y), tapering to 1 at the tip. With size 0.012 the tip reaches x
// + 0.036 and y + 0.0288.
void draw_check_mark(float x, float y, float size) {
    const double s = size;
    move2(x - 0.7 * s, y + s);
    linewidth(2);
    draw2(x - 0.3 * s, y + 0.5 * s);
    linewidth(4);
    draw2(x, y);
    draw2(x + s, y + s);
    linewidth(3);
    draw2(x + 2 * s, y + 2 * s);
    linewidth(1);
    draw2(x + 3 * s, y + 2.4 * s);
}

// The pointer must refer to a valid interface. Later drawing covers earlier drawing, so the title
// lies over the open panels and the message panel over the title.
void display_interface_graphics(const interface_type* the_interface) {
    const interface_type& ui = *the_interface;
    if (ui.panels[PoolPanel].on_off_switch) display_file_screen(ui);
    if (ui.panels[PaddletFilePanel].on_off_switch) display_swimmer_file_screen(ui);
    if (ui.panels[ViewPanel].on_off_switch) display_view_screen(ui);
    if (ui.panels[LovePanel].on_off_switch) display_mate_screen(ui);
    if (ui.panels[GraphPanel].on_off_switch) display_stats_screen(ui);
    if (ui.panels[PaddletPanel].on_off_switch) display_paddlet_screen(ui);
    if (ui.panels[InfoPanel].on_off_switch) display_help_screen(ui);
    if (ui.showing_title) display_title();
    if (ui.panels[MessagePanel].on_off_switch) display_message_screen(ui);
    // The Info panel's background was drawn at its place among the panels; its text comes only
    // here, after everything else, so no panel or title covers it.
    if (ui.panels[InfoPanel].on_off_switch) show_help_text(&ui);
}
