// Gallery: one picture per primitive, the font and the buttons, written as PNG files into the
// build folder (tests/gallery) for inspection; each is read back and compared with the buffer.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "graphics/Zel_buttons.h"
#include "graphics/Zel_characters.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_png.h"
#include "tests/graphics_test_support.h"
#include "tests/png_test_support.h"

namespace {

constexpr int W = 320;
constexpr int H = 240;

// Pixels whose decoded colour is not the back buffer's: each 8-bit channel, scaled back to
// 0..31 and rounded, must give the 5-bit channel of the buffer.
int pixels_unlike_buffer(const decoded_picture& picture) {
    int unlike = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint16_t wanted = Zel_back_buffer_pixel(x, y);
            // Pixels are stored row after row at three bytes each, so pixel (x, y) starts at byte
            // 3 * (y * width + x); widening y to size_t first makes the product size_t rather than
            // int.
            const uint8_t* got = &picture.rgb[3 * (static_cast<size_t>(y) * picture.width + x)];
            const int shifts[3] = {10, 5, 0};
            // The 8-bit value v is mapped back to 0..31 as (v * 31 + 127) / 255, which rounds: 255
            // gives 8032 / 255 = 31 and 132 gives 4219 / 255 = 16. The buffer holds red in bits
            // 10..14, green in 5..9 and blue in 0..4. Each channel that differs adds one, so one
            // pixel can add up to three.
            for (int c = 0; c < 3; ++c) unlike += (got[c] * 31 + 127) / 255 != (wanted >> shifts[c] & 31);
        }
    }
    return unlike;
}

// A fresh temporary folder of the test's own.
std::filesystem::path scratch_folder() {
    // mkdtemp rewrites the trailing XXXXXX inside pattern, so pattern then names the folder it
    // made. On failure the path is empty, which the callers reject with ASSERT_FALSE.
    std::string pattern = (std::filesystem::path(testing::TempDir()) / "brinemere_gallery_XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern) : std::filesystem::path();
}

// Water-coloured 320 x 240 canvas, one world unit per pixel.
void canvas() {
    // Drawing starts from a buffer cleared to colour 27; the gallery test counts pixels equal to
    // Zel_rgb555(50, 80, 100) as untouched canvas.
    use_client(W, H);
    color(27);
    clear();
}

void lines() {
    for (int i = 0; i < 16; ++i) {
        color(8 + i % 6);
        move2(160, 120);
        // Sixteen spokes, pi / 8 apart and 110 long, from the centre (160, 120). Their ends stay
        // within x 50..270 and y 10..230, and their colours cycle through 8..13.
        draw2(160 + 110 * std::sin(i * M_PI / 8), 120 + 110 * std::cos(i * M_PI / 8));
    }
}

void thick_lines() {
    // Each entry draws a two-segment line and includes a fractional width. For i = 5 the line runs
    // (20, 45) to (150, 25) to (270, 30).
    const double widths[] = {1, 2, 2.5, 3, 4, 5};
    for (int i = 0; i < 6; ++i) {
        color(8 + i);
        linewidth(widths[i]);
        move2(20, 220 - 35 * i);
        draw2(150, 200 - 35 * i);
        draw2(170 + 20 * i, 30);
    }
}

void points() {
    for (int i = 0; i < 40; ++i) {
        // A small point at y 180 and a big point at y 120 for each of the 40 x positions from 20
        // to 254, with the colour set before each.
        color(1);
        pnt2(20 + 6 * i, 180);
        color(7);
        big_pnt2(20 + 6 * i, 120);
    }
}

void circles() {
    for (int i = 0; i < 5; ++i) {
        color(8 + i);
        // The first three circles are thin and the last two are three wide. The radii grow 10..42
        // and the centres 60..240, so the largest edge is at 240 + 42 = 282, inside the 320 width.
        linewidth(i < 3 ? 1 : 3);
        circ(60 + 45 * i, 120, 10 + 8 * i);
    }
}

void discs() {
    for (int i = 0; i < 6; ++i) {
        color(8 + i);
        // Radii 2..22 at centres 30..270; the last disc reaches 292.
        circf(30 + 48 * i, 120, 2 + 4 * i);
    }
}

void rectangles() {
    color(19);
    rectf(20, 20, 140, 100);
    color(11);
    rectf(300, 220, 180, 140);  // corners the other way round
    color(1);
    linewidth(2);
    rect(20, 140, 140, 220);
}

void polygons() {
    vector_2D_type star[5];
    // A step of 4 pi / 5 visits every second corner of a pentagon, so the five vertices trace a
    // self-crossing star rather than a convex outline.
    for (int i = 0; i < 5; ++i)
        star[i] = vector_2D_type{static_cast<float>(90 + 80 * std::sin(i * 4 * M_PI / 5)),
                                 static_cast<float>(120 + 80 * std::cos(i * 4 * M_PI / 5))};
    color(10);
    polygon(star, 5);
    const vector_2D_type body[] = {{200, 60}, {230, 40}, {290, 70}, {300, 150}, {260, 200}, {210, 170}};
    color(42);
    polygon(body, 6);
}

void font() {
    color(1);
    char line[33];
    for (int row = 0; row < 3; ++row) {
        // Three rows of 32 cover character codes 32..127. The terminator at index 32 ends each row
        // for charstr.
        for (int i = 0; i < 32; ++i) line[i] = static_cast<char>(32 + row * 32 + i);
        line[32] = '\0';
        cmov2(5, 220 - 30 * row);
        charstr(line);
    }
    color(35);
    cmov2(5, 100);
    charstr("Brinemere version 4.1");
    color(7);
    cmov2(5, 60);
    wavy_charstr("Brinemere, a pool of paddlets", 5, 0.003f);
}

void buttons() {
    // Unit coordinates make every button size and position below a fraction of the canvas.
    ortho2(0, 1, 0, 1);
    Zel_initialize_buttons();
    Zel_set_number_of_buttons(12);
    const button_style styles[] = {BUTTON_NORMAL_STYLE,      BUTTON_NORMAL_STYLE,     BUTTON_NORMAL_STYLE,
                                   BUTTON_INSET_STYLE,       BUTTON_EMPTY_STYLE,      BUTTON_INVISIBLE_STYLE,
                                   BUTTON_UP_ARROW_STYLE,    BUTTON_DOWN_ARROW_STYLE, BUTTON_LEFT_ARROW_STYLE,
                                   BUTTON_RIGHT_ARROW_STYLE, BUTTON_IN_ARROW_STYLE,   BUTTON_OUT_ARROW_STYLE};
    for (uint16_t b = 0; b < 12; ++b) {
        Zel_set_button_width_and_height(b, b < 6 ? 0.3f : 0.08f, b < 6 ? 0.08f : 0.08f);
        // Buttons 0 and 6 are placed absolutely and each other button is placed relative to the
        // one before it, so the loop has to set b - 1 before b.
        if (b == 0)
            Zel_set_button_left_bottom(0, 0.05f, 0.85f);
        else if (b < 6)
            Zel_put_this_button_below_that_button(b, b - 1, 0.04f);
        else if (b == 6)
            Zel_set_button_left_bottom(6, 0.6f, 0.85f);
        else
            Zel_put_this_button_below_that_button(b, b - 1, 0.05f);
        Zel_set_button_style(b, styles[b]);
        // States cycle with b % 3, so neighbouring buttons show null, cursor-over and pressing in
        // turn.
        Zel_set_button_state(b, b % 3 == 1   ? BUTTON_CURSOR_OVER
                                : b % 3 == 2 ? BUTTON_CURSOR_PRESSING
                                             : BUTTON_NULL_STATE);
        Zel_set_button_to_enabled(b);
    }
    Zel_set_button_name(0, "Clone");
    Zel_set_button_name(1, "Kill");
    Zel_set_button_name(2, "Pressed");
    Zel_show_buttons();
}

TEST(Gallery, EachPictureIsWrittenAndDecodesAtFullSize) {
    struct Picture {
        const char* file;
        void (*draw)();
    };
    const Picture pictures[] = {{"gallery_lines.png", lines},       {"gallery_thick_lines.png", thick_lines},
                                {"gallery_points.png", points},     {"gallery_circles.png", circles},
                                {"gallery_discs.png", discs},       {"gallery_rectangles.png", rectangles},
                                {"gallery_polygons.png", polygons}, {"gallery_font.png", font},
                                {"gallery_buttons.png", buttons}};
    const std::filesystem::path folder = BRINEMERE_GALLERY_DIR;
    std::filesystem::create_directories(folder);
    for (const Picture& p : pictures) {
        const std::string file = (folder / p.file).string();
        // Removing any earlier file first means the picture decoded below can only have been
        // written by this run.
        std::remove(file.c_str());
        canvas();
        p.draw();
        // At least 100 pixels must differ from the canvas colour, so a drawing that paints almost
        // nothing fails here.
        EXPECT_GT(W * H - count_pixels(Zel_rgb555(50, 80, 100)), 100) << p.file << " shows little";
        ASSERT_TRUE(Zel_write_back_buffer_png(file.c_str())) << p.file;
        const decoded_picture picture = decode_png(file);
        ASSERT_EQ(W, picture.width) << p.file;
        ASSERT_EQ(H, picture.height) << p.file;
        // The PNG must reproduce every 5-bit channel of the buffer exactly.
        EXPECT_EQ(pixels_unlike_buffer(picture), 0) << p.file;
    }
}

TEST(Gallery, PngWriterRefusesWhatItCannotWrite) {
    const std::filesystem::path folder = scratch_folder();
    ASSERT_FALSE(folder.empty());
    canvas();
    EXPECT_FALSE(Zel_write_back_buffer_png(nullptr));
    EXPECT_FALSE(Zel_write_back_buffer_png((folder / "no_such_folder/picture.png").c_str()));
    EXPECT_FALSE(Zel_write_back_buffer_png(""));
    // A zero-width buffer must be refused without leaving a file behind.
    use_client(0, 10);
    const std::filesystem::path empty = folder / "gallery_empty.png";
    EXPECT_FALSE(Zel_write_back_buffer_png(empty.c_str()));
    EXPECT_FALSE(std::filesystem::exists(empty));
    std::filesystem::remove_all(folder);
}

// A picture that cannot be written whole (the disk fills: a file size limit) leaves the previous
// picture of that name as it was, and no temporary file beside it.
TEST(Gallery, AFailedPictureKeepsThePreviousOne) {
    const std::filesystem::path folder = scratch_folder();
    ASSERT_FALSE(folder.empty());
    canvas();
    const std::filesystem::path picture = folder / "kept.png";
    ASSERT_TRUE(Zel_write_back_buffer_png(picture.c_str()));
    const auto previous_bytes = std::filesystem::file_size(picture);
    rlimit previous{};
    // The current file size limit is kept so it can be put back after the forced failure.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Writing past the limit raises SIGXFSZ, which would end the process by default. While the
    // signal is ignored, the write fails and the writer's return value can be checked instead.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = previous;
    full.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const bool written = Zel_write_back_buffer_png(picture.c_str());
    // The limit and the handler are restored before any expectation is checked, so the rest of the
    // run writes normally.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
    std::signal(SIGXFSZ, previous_handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(std::filesystem::file_size(picture), previous_bytes);
    EXPECT_EQ(pixels_unlike_buffer(decode_png(picture.string())), 0);
    // Exactly one entry, kept.png, shows that no temporary file remains after the failed write.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(folder);
}

}  // namespace
