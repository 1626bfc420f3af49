// Help pages: the fixed text of the Info panel and its layout. Lines step down 0.04 from the
// header; a page holds at most 13 body lines under its heading (12 on page 1, whose heading
// sits a line lower), so the lowest line of the longest page is at 0.23 on the final panel.
#include "ui/show_help.h"

#include <cstdio>

#include "graphics/Zel_characters.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_palette.h"
#include "ui/interface_types.h"

namespace {

constexpr int MAX_BODY_LINES = 13;
// Vertical distance between successive lines in panel coordinates; every line's y is the header's
// y minus a whole number of these steps.
constexpr double LINE_STEP = 0.04;
// Character height handed to char_size before anything on the page is drawn.
constexpr double TEXT_SIZE = 0.015;
// The page counter and body text use the palette's black and headings its white.
constexpr int HEADER_COLOR = BLACK;
constexpr int HEADING_COLOR = WHITE;
constexpr int BODY_COLOR = BLACK;
// Horizontal offset in panel coordinates from a key name to its description on the keys page.
constexpr double KEY_DESCRIPTION_INDENT = 0.2;

// Chooses how help_page_lines places a page's body: plain text at x0, key names paired with
// KEY_DESCRIPTIONS, or a credit pushed down to the panel's foot.
enum help_page_kind { HelpPageText, HelpPageKeys, HelpPageFootCredit };

struct help_page_type {
    help_page_kind kind;
    const char* heading;                   // nullptr: the page has none
    // Thirteen lines plus room for the terminator; a page with all thirteen filled still stops,
    // because the loop is also bounded by MAX_BODY_LINES.
    const char* body[MAX_BODY_LINES + 1];  // "" is a blank line; the list ends at nullptr
};

// Indexed by page number minus one, so page 1 is PAGES[0]; the size fixes the table at
// NUM_HELP_PAGES entries, and any entry left out would be value-initialized with no heading and no
// body.
const help_page_type PAGES[NUM_HELP_PAGES] = {
    {HelpPageText,
     "Brinemere (version 4.1 )",
     {"A program of the Brinemere project.", "Credits: the Brinemere project team.",
      "Latest update: December 2026.", "", "Watch evolution at work: simulated",
      "organisms called paddlets compete for", "mates and for food. The preferences they",
      "show in choosing their mates shape how", "they evolve, as much as how well they swim.", nullptr}},
    {HelpPageText,
     "How to use Brinemere",
     {"1. Start a Primordial Pool from the Pool", "   menu at the top left.",
      "2. Explore with the microscope: its", "   controls are at the lower right.",
      "3. Help paddlets along by dragging them", "   and the food bits with the mouse.",
      "4. Use the Great Walls to keep groups", "   of paddlets apart.",
      "5. Come back later to see what evolved.", "6. Save the pool in one of four files",
      "   from the Pool menu.", nullptr}},
    {HelpPageText,
     "Background",
     {"Brinemere is artificial life: living", "things that are not drawn by hand but",
      "arise, breed and change on their own.", "Two forces steer the paddlets. Natural",
      "selection favours those that find food", "and swim well, sexual selection favours",
      "those that others find attractive.", "", "To learn more, look for introductions",
      "to artificial life, evolutionary biology", "and sexual selection in a library, or",
      "in the journals and meetings of those", "fields.", nullptr}},
    {HelpPageText,
     "Beauty and Efficiency",
     {"A paddlet that swims well reaches food", "and mates sooner. One that looks good to",
      "others is chosen more often. The two", "need not go together: a trait that makes",
      "a paddlet attractive may cost it speed.", "",
      "The peacock's tail is the classic case:", "it slows the bird and is costly to grow,",
      "yet peahens prefer long, bright tails.", "Natural selection and sexual selection",
      "pull against each other, and evolution", "follows the balance of the two forces.", nullptr}},
    {HelpPageText,
     "Paddlets",
     {"Paddlets are proto-swimming machines.", "Over the generations they evolve both",
      "the shape of their bodies and the way", "they move them. They have two goals in",
      "life: food and sex.", "", "To see a paddlet's vital signs, click on",
      "it to select it, then press the Paddlet", "button at the top of the window.", nullptr}},
    {HelpPageText,
     "Darwinian Fitness",
     {"When a paddlet reaches the mate it has", "chosen, an offspring is born, and the",
      "child inherits genes from both parents.", "", "Paddlets that swim better reach mates",
      "and food sooner, and those that others", "find attractive are chosen more often.",
      "Both kinds have more offspring, so their", "genes spread through the pool.", nullptr}},
    {HelpPageText,
     "Energy",
     {"The pool's ambient energy turns into", "food bits, and paddlets eat them. Every",
      "stroke a paddlet swims burns energy,", "and that energy goes back to the pool.", "",
      "A paddlet whose energy runs low gets", "hungry and goes looking for food.",
      "Efficient swimmers need to eat less, so", "they have more time left for mating.", nullptr}},
    {HelpPageText,
     "Bodies",
     {"A paddlet's body is made of rigid parts", "joined end to end, each in one of six",
      "colours. No part has a fixed job except", "the base part, which has a genital at",
      "one end and a mouth at the other.", nullptr}},
    {HelpPageText,
     "Embryology",
     {"At birth a paddlet's genes drive a", "recursive process of growth. It sets the",
      "size, colour and angle of every part,", "how the body branches, and how the",
      "motor of each part swings it.", nullptr}},
    // Matches what the paddlet drawing shows: the genital line only while pursuing a mate,
    // the arrowhead only on a grown paddlet, the jaws only while pursuing food.
    {HelpPageText,
     "Recognizing Genitals and Mouths",
     {"Zoom in close to see what a paddlet is", "after. A pink line sticking out of its",
      "body is its genital: it shows only while", "the paddlet pursues the mate it chose,",
      "and it points at that mate. Once the", "paddlet is older than 1000 ticks, a",
      "white arrowhead tips the line.", "", "Two short lines opening towards a food",
      "bit are the mouth of a hungry paddlet", "that is pursuing that bit.", "",
      "Paddlets up to age 500 show neither.", nullptr}},
    {HelpPageText,
     "Brains (barely)",
     {"A paddlet's brain is tiny. It has four", "mental states: looking for a mate,",
      "pursuing a mate, looking for food and", "pursuing food. It has three senses: its",
      "own energy, the direction of its goal,", "and knowing that a mating succeeded.", nullptr}},
    {HelpPageText,
     "Motion",
     {"Each part swings about its joint like a", "pendulum, driven by a sine wave. The",
      "amplitude and phase of each wave are set", "at birth, and the direction of the",
      "paddlet's goal modulates them as it", "swims.", nullptr}},
    {HelpPageText,
     "The Physics of Swimming",
     {"Paddlets move by a forward dynamics", "model: the water pushes back on every",
      "part that sweeps through it. A broad", "stroke at right angles to a part pushes",
      "hardest, a stroke along it hardly at", "all. Flailing parts cancel each other",
      "out: only coordinated motion makes an", "efficient swimmer.", nullptr}},
    {HelpPageText,
     "Perception",
     {"Paddlets see all around them, through", "360 degrees, but only out to a limited",
      "distance. They sense the direction of", "food bits and of other paddlets, and",
      "they perceive the qualities of other", "paddlets' parts, such as their colours", "and sizes.",
      nullptr}},
    {HelpPageText,
     "Turning",
     {"To turn, a paddlet lets the direction", "of its goal modulate the amplitude and",
      "phase of each part's swing. Nothing", "tells it how to do this: the way a",
      "paddlet turns is left to evolution.", nullptr}},
    {HelpPageText,
     "Mate Choice",
     {"A paddlet looking for a mate ranks", "every paddlet in view by its own",
      "criterion of beauty, then pursues the", "most attractive one it can see.", nullptr}},
    {HelpPageText,
     "Attraction",
     {"Under the normal criterion a paddlet", "likes a preferred number of parts in its",
      "favourite colour, more so if they are", "large, spread out and regularly spaced.", "",
      "For experiments the Love menu offers", "other criteria: similar colour, opposite",
      "colour, big, small, hyper, still, long,", "short, straight and crooked.", nullptr}},
    {HelpPageText,
     "Reproduction",
     {"When a paddlet reaches its chosen mate,", "one offspring is born between the two.",
      "It starts small and white and takes on", "its colours as it grows. Paddlets that",
      "look like twins mostly come from the", "same two parents mating twice.", "",
      "The child's genes are a crossover of", "its parents' genes, with an occasional", "mutation.",
      nullptr}},
    {HelpPageText,
     "The Microscope",
     {"The microscope controls sit in the lower", "right corner: the arrows move the view",
      "and the plus and minus buttons zoom.", "The arrow keys and the plus and minus",
      "keys do the same. The View button offers", "a view of the whole pool, autotracking",
      "and ways to watch paddlets interact.", nullptr}},
    {HelpPageText,
     "Great Walls",
     {"The two grey lines with a circle at each", "end are the Great Walls. Paddlets can",
      "neither swim through them nor see", "through them. Drag a wall by its middle",
      "or by one of its ends to move it.", "", "Use the walls to keep populations apart,",
      "or to sweep paddlets from one part of", "the pool to another.", nullptr}},
    {HelpPageText,
     "Breeding",
     {"You can help an isolated group along by", "moving its paddlets and food bits into",
      "place. But you cannot force two", "paddlets to mate: each chooses for",
      "itself, and too much meddling fails.", nullptr}},
    {HelpPageText,
     "Cloning and Killing",
     {"Select a paddlet and press the Paddlet", "button: its panel offers Clone and Kill.",
      "A clone is a twin of the original, and", "the original's energy is shared equally",
      "between the two. The C key clones and", "the K key kills the selected paddlet.", "",
      "The F key colours every paddlet by its", "family, the founder it descends from.",
      "F again: by its species, of like genes.", "A third F brings back the part colours.",
      "The Paddlet panel then shows its serial,", "family, generation, parents, species.", nullptr}},
    {HelpPageText,
     "Saving and Loading Pool Files",
     {"The Pool menu saves the pool in one of", "four files and loads it again. Keep",
      "copies of the pool files you like.", "", "When you close the window, the pool is",
      "saved to recent_pool_version_4.brm", "and loaded again at the next start.", nullptr}},
    {HelpPageKeys,
     "Keyboard Short Cuts",
     {"F1, I", "- and +", "arrow keys", "P", "L", "S", "K, delete", "C", "F", "PgUp, PgDn", "Esc", "Space",
      "[ and ]", nullptr}},
    {HelpPageText,
     "Acknowledgements",
     {"Brinemere owes its ideas to the", "artificial-life and evolutionary-biology",
      "communities, whose studies of evolving", "creatures, of sexual selection and of",
      "swimming animals inspired it.", "", "Thanks also to everyone who watches,",
      "breeds and shares their pools.", nullptr}},
    {HelpPageFootCredit, nullptr, {"Brinemere version 4.1,", "made by the Brinemere project.", nullptr}},
};

// Every key the program answers, one row each; key names stay narrower than the 0.2 of the
// window that separates them from their descriptions at the first window size. The page holds
// 13 rows, so zooming out and in share one (+ is also the equals key).
const char* const KEY_DESCRIPTIONS[] = {
    "(open the info screen)",     "(zoom microscope out, in)", "(move microscope)",
    "(open Pool screen)",         "(open Love screen)",        "(open Paddlet screen)",
    "(kill selected paddlet)",    "(clone selected paddlet)",  "(family, species colours)",
    "(previous, next help page)", "(close every panel)",       "(pause or run the pool)",
    "(run slower, faster)",
};

// The foot credit of the last page stands on the panel's two lowest lines, 0.27 and 0.23.
constexpr int FOOT_CREDIT_FIRST_STEP = 14;

// Builds one placed line: x is kept as given and y lies steps line heights below top_line_y, both
// narrowed to float only after the subtraction. With top_line_y 0.83 and steps 4, y is 0.67.
help_line_type line_at(const char* text, int color, double x, double top_line_y, int steps) {
    return help_line_type{text, color, static_cast<float>(x),
                          static_cast<float>(top_line_y - LINE_STEP * steps)};
}

// Draws with whatever character size and line width are current; show_help_text sets both before
// calling this.
void draw_line(const help_line_type& line) {
    color(line.color);
    cmov2(line.x, line.y);
    charstr(line.text);
}

// "page N of 26" on the header line.
void draw_header(int page, double x0, double y0) {
    // Holds one formatted number; %2d pads single digits with a space, so page 5 prints as " 5"
    // and its digit stays in the column of the 5 in 15.
    char number[16];
    color(HEADER_COLOR);
    cmov2(x0, y0);
    charstr("page");
    std::snprintf(number, sizeof number, "%2d", page);
    // The four pieces sit at fixed offsets from x0 (0, 0.08, 0.14 and 0.19), all on the header
    // line y0.
    cmov2(x0 + 0.08, y0);
    charstr(number);
    cmov2(x0 + 0.14, y0);
    charstr("of");
    std::snprintf(number, sizeof number, "%2d", NUM_HELP_PAGES);
    cmov2(x0 + 0.19, y0);
    charstr(number);
}

}  // namespace

// Fills lines with every visible piece of text on a page and returns how many were written; a page
// outside 1 to NUM_HELP_PAGES writes nothing and returns 0. The buffer needs room for the heading
// plus two entries per body row on the keys page, 27 in all.
int help_page_lines(int page, float panel_left, float panel_top, help_line_type* lines) {
    if (page < 1 || page > NUM_HELP_PAGES) return 0;
    const help_page_type& p = PAGES[page - 1];
    // Same origin show_help_text uses for the header: 0.05 in from the panel's left edge and 0.07
    // below its top. Changing it here alone would shift the page's text against its counter.
    const double x0 = static_cast<double>(panel_left) + 0.05;
    const double y0 = static_cast<double>(panel_top) - 0.03 - 0.04;
    // Page 1's heading sits three steps below the header instead of two, and its body follows one
    // step under it; with y0 at 0.83, page 1's heading falls at 0.71 and any other page's at 0.75.
    const int heading_steps = page == 1 ? 3 : 2;
    int n = 0;
    // Only a page with a heading gets an entry here; the foot-credit page has none and places its
    // body by FOOT_CREDIT_FIRST_STEP instead.
    if (p.heading != nullptr) lines[n++] = line_at(p.heading, HEADING_COLOR, x0, y0, heading_steps);
    // Body line i lands heading_steps + 1 + i steps down whether or not earlier lines produced
    // entries, so a line's height depends only on its index.
    for (int i = 0; i < MAX_BODY_LINES && p.body[i] != nullptr; ++i) {
        // On page 1 the blank fourth line (i = 3) leaves an empty row at step 7, and the next line
        // is placed at step 8.
        if (p.body[i][0] == '\0') continue;  // a blank line only takes its step
        switch (p.kind) {
            case HelpPageText:
                lines[n++] = line_at(p.body[i], BODY_COLOR, x0, y0, heading_steps + 1 + i);
                break;
            case HelpPageKeys:
                // Each key row yields two entries at the same height, the key name at x0 and
                // KEY_DESCRIPTIONS[i] 0.2 to its right, so the description table needs an entry,
                // in the same order, for every key name in the page body.
                lines[n++] = line_at(p.body[i], BODY_COLOR, x0, y0, heading_steps + 1 + i);
                lines[n++] = line_at(KEY_DESCRIPTIONS[i], BODY_COLOR, x0 + KEY_DESCRIPTION_INDENT, y0,
                                     heading_steps + 1 + i);
                break;
            case HelpPageFootCredit:
                // The credit ignores the heading and starts at step 14, so its two lines land at
                // y0 - 0.56 and y0 - 0.60, the same lowest rows a full text page reaches.
                lines[n++] = line_at(p.body[i], BODY_COLOR, x0, y0, FOOT_CREDIT_FIRST_STEP + i);
                break;
        }
    }
    return n;
}

// Draws the Info panel's current page: nothing until the panel has finished opening, then the page
// counter and every line help_page_lines places.
void show_help_text(const interface_type* the_interface) {
    const panel_type& panel = the_interface->panels[InfoPanel];
    const int page = the_interface->help_page;
    // Like the panel's buttons, the text waits for the opening animation to complete.
    if (!panel.opening_animation_complete) return;
    const double x0 = static_cast<double>(panel.left) + 0.05;
    const double y0 = static_cast<double>(panel.top) - 0.03 - 0.04;
    // Line width and character size are set once here and hold for the header and every line drawn
    // after it.
    linewidth(1);
    char_size(TEXT_SIZE);
    draw_header(page, x0, y0);
    help_line_type lines[MAX_HELP_LINES];
    // A help_page outside the valid range still gets its header drawn but yields no lines.
    const int n = help_page_lines(page, panel.left, panel.top, lines);
    for (int i = 0; i < n; ++i) draw_line(lines[i]);
}
