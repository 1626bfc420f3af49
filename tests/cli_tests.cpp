// The command-line tool and the panel commands it shares with the app: option errors, the
// statistics export, grown bodies as JSON, and the fresh starts of the Pool panel.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "genetics/designer_genes.h"
#include "organisms/families.h"
#include "organisms/swimmers.h"
#include "organisms/traits.h"
#include "pool/microscope.h"
#include "pool/save_load.h"
#include "pool/stats.h"
#include "ui/commands.h"
#include "ui/interface.h"
#include "ui/run_state.h"
#include "world/food.h"
#include "world/pond.h"

#include "swimmer_fixtures.h"
#include "test_support.h"
#include "tests/png_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t TEST_SEED = 4321;

uint32_t test_clock_reading() {
    return TEST_SEED;
}

// The driver's start-up as the tool does it in a new process: the generator at its first state,
// every slot empty, no statistics history, the normal criterion and the view on the whole pond
// (start-up reads the criterion and the view's edges before it resets them), a fixed seed, no
// pacing, no autosave.
void start_headless_pool() {
    set_attraction(NORMAL_ATTRACTION);
    clear_all_slots();
    static const statistics_type no_history{};
    set_stats_data(&no_history);
    microscope_type whole_pond{};
    whole_pond.size = 8000.0f;
    whole_pond.left = -4000.0f;
    whole_pond.bottom = -4000.0f;
    whole_pond.right = 4000.0f;
    whole_pond.top = 4000.0f;
    whole_pond.autotracking_style = MicroscopeAutotrackingStyleNull;
    set_microscope_data(&whole_pond);
    start_headless(test_clock_reading);
}

std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& name, const void* bytes, size_t length) {
    std::ofstream out(name, std::ios::binary);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(length));
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::stringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, separator)) pieces.push_back(piece);
    return pieces;
}

// The JSON of a line of output, or a discarded value when it is not JSON.
nlohmann::json json_of(const std::string& text) {
    return nlohmann::json::parse(text, nullptr, false);
}

struct cli_result {
    int exit_code;
    std::string out;
    std::string err;
};

// A path as one word for the shell, whatever characters it holds.
std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Each test works in a fresh temporary folder of its own, so that the tests can run side by side
// and leave nothing behind in the working folder or the source tree.
class CliTest : public ::testing::Test {
   protected:
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "brinemere_cli_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }

    void TearDown() override {
        if (!folder.empty()) fs::remove_all(folder);
    }

    std::string path(const std::string& name) const { return folder + "/" + name; }

    // `limits`: shell commands run first in the same shell (ulimit), whose limits the tool inherits.
    // `program`: another of the project's programs instead of the tool.
    cli_result run_cli(const std::string& arguments, const std::string& limits = "",
                       const std::string& program = BRINEMERE_CLI) const {
        const std::string command = "cd " + shell_quoted(folder) + " && { " + limits + " " +
                                    shell_quoted(program) + " " + arguments +
                                    " >cli_stdout.txt 2>cli_stderr.txt </dev/null; }";
        const int status = std::system(command.c_str());
        cli_result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(path("cli_stdout.txt")),
                          read_file(path("cli_stderr.txt"))};
        std::remove(path("cli_stdout.txt").c_str());
        std::remove(path("cli_stderr.txt").c_str());
        return result;
    }

    // The files the tool left in the test's folder.
    int files_in_folder() const {
        const auto entries = fs::directory_iterator(folder);
        return static_cast<int>(std::distance(fs::begin(entries), fs::end(entries)));
    }

    std::string folder;
};

TEST_F(CliTest, BadOptionsPrintUsageAndExitWithTwo) {
    const char* const cases[] = {
        "",
        "fly",
        "run --frames -5",
        "run --frames 1.5",
        "run --frames",
        "run --seed 4294967296",
        "run --seed -1",
        "run --seed 5000000000",
        "run --seed 1 --clock 10",
        "run --clock 4294967296",
        "extract",
        "extract pool.brm --slot 1",
        "extract pool.brm --out a.dna",
        "extract pool.brm --slot 1 --best eater --out a.dna",
        "extract pool.brm --best tallest --out a.dna",
        "run --scheme swamp",
        "run --criterion pretty",
        "run --stats-csv",
        "run --frames 99999999999999999999",
        "run --save ''",
        "run --load ''",
        "inspect ''",
        "run stray",
        "grow",
        "grow a.dna b.dna",
        "run --size 0x10",
        "run --size 10x-1",
        "run --size 8193x10",
        "run --size big",
        // A side past what an int holds is refused, not wrapped round to a size that fits.
        "run --size 4294967780x461",
        "run --size 484x4294967757",
        "run --size 484x461x",
        "tree x.sqlite --run 9223372036854775808 --newick t.nwk",
        "extract --births-db x.sqlite --serial 1 --run 9223372036854775808 --out a.dna",
        "run --view sideways",
        "run --every 5",
        "run --frames-dir lapse",
        "run --frames-dir lapse --every 0",
    };
    for (const char* arguments : cases) {
        SCOPED_TRACE(arguments);
        const cli_result result = run_cli(arguments);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_NE(result.err.find("Usage:"), std::string::npos);
        EXPECT_TRUE(result.out.empty());
    }
    EXPECT_EQ(files_in_folder(), 0);
}

TEST_F(CliTest, AnUnknownCommandIsNamed) {
    for (const char* command : {"fly", "inspekt"}) {
        const cli_result result = run_cli(std::string(command) + " pool.brm");
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err.rfind("brinemere-cli: unknown command '" + std::string(command) + "'", 0), 0u)
            << result.err;
    }
}

TEST_F(CliTest, HelpExitsWithZeroAndSaysPicturesDuringARunChangeIt) {
    const cli_result result = run_cli("run --help");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.out.find("--criterion"), std::string::npos);
    EXPECT_NE(result.out.find("--frames-dir"), std::string::npos);
    EXPECT_NE(result.out.find("differs from the same run"), std::string::npos);
}

// Width and height from a PNG file's header, or 0 x 0 when it is not a PNG.
std::pair<int, int> png_size(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    const auto be32 = [&](size_t at) {
        int v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

TEST_F(CliTest, SnapshotAndGraphLeaveTheSavedPoolByteIdentical) {
    const std::string command = "run --seed 310 --frames 250 --save ";
    ASSERT_EQ(run_cli(command + "plain.brm").exit_code, 0);
    const cli_result pictured =
        run_cli(command + "pictured.brm --snapshot pics/pool.png --graph pics/graph.png --size 320x200");
    ASSERT_EQ(pictured.exit_code, 0) << pictured.err;
    ASSERT_EQ(run_cli(command + "microscope.brm --snapshot view.png --view microscope").exit_code, 0);
    const std::string plain = read_file(path("plain.brm"));
    EXPECT_TRUE(plain == read_file(path("pictured.brm")));
    EXPECT_TRUE(plain == read_file(path("microscope.brm")));
    EXPECT_EQ(png_size(read_file(path("pics/pool.png"))), std::make_pair(320, 200));
    EXPECT_EQ(png_size(read_file(path("pics/graph.png"))), std::make_pair(320, 200));
    EXPECT_EQ(png_size(read_file(path("view.png"))), std::make_pair(484, 461));
    EXPECT_NE(read_file(path("pics/pool.png")), read_file(path("pics/graph.png")));
}

TEST_F(CliTest, FramesDirWritesOnePictureEveryKFrames) {
    const cli_result result = run_cli("run --seed 5 --frames 100 --every 25 --frames-dir 'time lapse/run'");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    for (int n = 1; n <= 4; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "time lapse/run/frame_%06d.png", n);
        EXPECT_EQ(png_size(read_file(path(name))), std::make_pair(484, 461)) << name;
    }
    EXPECT_FALSE(fs::exists(path("time lapse/run/frame_000005.png")));
}

// --clean draws the same pool without the interface: the pictures of one run with and without
// it differ, and only where the menu bar (top) and the microscope controls (lower right) stand.
// Drawing the interface takes no random number, so the runs with --frames-dir stay the same.
TEST_F(CliTest, CleanPicturesLeaveOutTheInterfaceAndNothingElse) {
    struct clean_case {
        const char* options;
        const char* picture;
    };
    const clean_case cases[] = {{"--frames 300 --snapshot P.png", "P.png"},
                                {"--frames 300 --every 300 --frames-dir P", "P/frame_000001.png"}};
    for (const clean_case& c : cases) {
        for (const char* variant : {"plain", "clean"}) {
            std::string options = std::regex_replace(c.options, std::regex("P"), variant);
            if (std::string(variant) == "clean") options += " --clean";
            const cli_result result = run_cli("run --seed 1 --view microscope " + options);
            ASSERT_EQ(result.exit_code, 0) << result.err;
        }
        const std::string picture = c.picture;
        const decoded_picture plain = decode_png(path(std::regex_replace(picture, std::regex("P"), "plain")));
        const decoded_picture clean = decode_png(path(std::regex_replace(picture, std::regex("P"), "clean")));
        ASSERT_EQ(plain.width, 484);
        ASSERT_EQ(clean.width, 484);
        int differing = 0, elsewhere = 0;
        for (int y = 0; y < plain.height; ++y) {
            for (int x = 0; x < plain.width; ++x) {
                if (std::equal(plain.pixel(x, y), plain.pixel(x, y) + 3, clean.pixel(x, y))) continue;
                ++differing;
                elsewhere += !(y < 30 || (x >= 395 && y >= 340));
            }
        }
        EXPECT_GT(differing, 1000) << c.options;
        EXPECT_EQ(elsewhere, 0) << c.options;
    }
}

TEST_F(CliTest, UnwritablePictureIsOneLineAndExitOne) {
    write_file(path("blocker"), "x", 1);
    const cli_result result = run_cli("run --seed 1 --frames 1 --snapshot blocker/pool.png");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "brinemere-cli: blocker: cannot be created: not a folder\n");
}

TEST_F(CliTest, UnusableGenomeFileGivesOneLineAndExitOne) {
    const uint8_t short_genome[999] = {};
    write_file(path("short.dna"), short_genome, sizeof short_genome);
    mkdir(path("folder.dna").c_str(), 0755);
    struct file_case {
        const char* name;
        const char* reason;
    };
    ASSERT_EQ(run_cli("run --seed 3 --save pool.dna").exit_code, 0);
    const file_case cases[] = {
        {"missing.dna", "no such file"},
        {"short.dna", "not a Brinemere paddlet file"},
        {"pool.dna", "not a Brinemere paddlet file"},
        {"folder.dna", "cannot be read"},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.name);
        const cli_result result = run_cli(std::string("grow ") + c.name);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_TRUE(result.out.empty());
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
        EXPECT_NE(result.err.find(c.name), std::string::npos);
        EXPECT_NE(result.err.find(c.reason), std::string::npos);
    }
}

// A file standing where a folder of an output must go is refused before the run, whatever the
// output, with one line naming it; nothing is written.
TEST_F(CliTest, UnwritableOutputStopsBeforeTheRun) {
    write_file(path("blocker"), "x", 1);
    const char* const outputs[] = {"--save blocker/a/p.brm",
                                   "--stats-csv blocker/stats.csv",
                                   "--traits-csv blocker/t.csv",
                                   "--births-db blocker/b.sqlite",
                                   "--snapshot blocker/a/pool.png",
                                   "--graph blocker/graph.png",
                                   "--every 10 --frames-dir blocker/lapse"};
    for (const char* output : outputs) {
        SCOPED_TRACE(output);
        const cli_result result = run_cli(std::string("run --seed 1 --frames 100 ") + output);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "brinemere-cli: blocker: cannot be created: not a folder\n");
        EXPECT_EQ(files_in_folder(), 1);
    }
}

// One rule for every output: missing folders are created.
TEST_F(CliTest, EveryOutputCreatesItsMissingFolders) {
    const cli_result result = run_cli(
        "run --seed 1 --frames 100 --save a/b/p.brm --stats-csv c/d/s.csv --traits-csv e/t.csv --births-db "
        "f/g/b.sqlite --snapshot h/i/pool.png --graph j/graph.png --every 100 --frames-dir k/l");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    for (const char* file : {"a/b/p.brm", "a/b/p.brm.families", "c/d/s.csv", "e/t.csv", "f/g/b.sqlite",
                             "h/i/pool.png", "j/graph.png", "k/l/frame_000001.png"})
        EXPECT_TRUE(fs::is_regular_file(path(file))) << file;
    const cli_result extracted = run_cli("extract a/b/p.brm --slot 0 --out m/n/one.dna");
    ASSERT_EQ(extracted.exit_code, 0) << extracted.err;
    EXPECT_EQ(fs::file_size(path("m/n/one.dna")), 1000u);
}

// A write that fails during the run (here the file-size limit; a full disk fails the same way)
// ends the run at once with exit 1 and one line giving the reason; the CSV file keeps only whole
// rows. The pictures every 500 frames show where the run stopped; the pool is never saved.
TEST_F(CliTest, AFailedCsvWriteStopsTheRunAndKeepsWholeRows) {
    for (const char* option : {"--stats-csv", "--traits-csv"}) {
        SCOPED_TRACE(option);
        fs::remove_all(path("lapse"));
        const cli_result result =
            run_cli(std::string("run --seed 1 --frames 20000 --save never.brm --every 500 --frames-dir lapse "
                                "--size 8x8 ") +
                        option + " rows.csv",
                    "trap '' XFSZ; ulimit -f 2;");
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "brinemere-cli: rows.csv: could not be written (the rows before are whole): " +
                                  std::string(std::strerror(EFBIG)) + "\n");
        const std::string rows = read_file(path("rows.csv"));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back(), '\n');
        const std::vector<std::string> lines = split(rows, '\n');
        const size_t fields = split(lines[0], ',').size();
        for (const std::string& line : lines) EXPECT_EQ(split(line, ',').size(), fields) << line;
        // The file stopped short of the limit, so the run stopped at its first failed row.
        const uint64_t last_row_time = lines.size() > 1 ? std::stoull(lines.back()) : 0;
        const auto pictures = std::distance(fs::directory_iterator(path("lapse")), fs::directory_iterator());
        EXPECT_LE(pictures, static_cast<long>((last_row_time + 100) / 500));
        EXPECT_LT(last_row_time, 20000u);
        EXPECT_FALSE(fs::exists(path("never.brm")));
    }
}

// libpng's own error line is not printed beside the tool's line naming the file.
TEST_F(CliTest, AFailedPictureWriteIsOneLine) {
    const cli_result result =
        run_cli("run --seed 1 --frames 100 --every 100 --frames-dir lapse", "trap '' XFSZ; ulimit -f 2;");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "brinemere-cli: lapse/frame_000001.png: cannot be written: " +
                              std::string(std::strerror(EFBIG)) + "\n");
}

// A named pipe in place of an input never holds the tool: one line and exit 1.
TEST_F(CliTest, NamedPipesAreRefusedWithOneLine) {
    ASSERT_EQ(run_cli("run --seed 3 --save good.brm").exit_code, 0);
    ASSERT_EQ(run_cli("run --seed 3 --save pair.brm").exit_code, 0);
    fs::remove(path("pair.brm.families"));
    for (const char* pipe : {"pipe.brm", "pipe.dna", "pair.brm.families", "pipe.sqlite"})
        ASSERT_EQ(mkfifo(path(pipe).c_str(), 0600), 0) << pipe;
    struct pipe_case {
        const char* command;
        const char* named;
    };
    const pipe_case cases[] = {
        {"inspect pipe.brm", "pipe.brm"},
        {"run --load pipe.brm", "pipe.brm"},
        {"extract pipe.brm --slot 0 --out x.dna", "pipe.brm"},
        {"grow pipe.dna", "pipe.dna"},
        {"inspect pair.brm", "pair.brm.families"},
        {"run --load pair.brm --frames 10", "pair.brm.families"},
        {"run --births-db pipe.sqlite --append", "pipe.sqlite"},
        {"extract --births-db pipe.sqlite --serial 1 --out x.dna", "pipe.sqlite"},
    };
    for (const pipe_case& c : cases) {
        SCOPED_TRACE(c.command);
        // A tool that blocked would be ended by the timeout and fail the exit-code check.
        const cli_result result = run_cli(c.command, "timeout 60");
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err,
                  "brinemere-cli: " + std::string(c.named) + ": cannot be read: not a regular file\n");
        EXPECT_FALSE(fs::exists(path("x.dna")));
    }
}

// A recipe link holds no settings, so a run with a changed setting is refused a link (the page
// would compute another run); at the defaults the link is printed.
TEST_F(CliTest, ALinkIsRefusedForARunWithChangedSettings) {
    const cli_result refused = run_cli("run --seed 4 --frames 10 --link --set mutation_rate=0.05");
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("--link: a link cannot hold settings yet (mutation_rate is set)"),
              std::string::npos)
        << refused.err;
    const cli_result printed = run_cli("run --seed 4 --frames 10 --link");
    EXPECT_EQ(printed.exit_code, 0);
    EXPECT_NE(printed.out.find("seed=4"), std::string::npos) << printed.out;
}

// The files and folders under a folder, each name with its bytes.
std::map<std::string, std::string> folder_contents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        contents[entry.path().string()] =
            entry.is_directory() ? "(a folder)" : read_file(entry.path().string());
    return contents;
}

// An output that is one file with an input, with the files that go with an input or output, or
// with another output is refused before anything is read or written: one line, exit 2, every
// file as it was and none made. The same names under other spellings are the same files.
TEST_F(CliTest, AnOutputNamedLikeAnInputOrAnotherOutputIsRefused) {
    ASSERT_EQ(run_cli("run --seed 1 --frames 0 --save p.brm").exit_code, 0);
    ASSERT_EQ(run_cli("run --seed 1 --frames 200 --births-db d.sqlite").exit_code, 0);
    write_file(path("s.session"), "a session", 9);
    for (const char* window_file : {"recent_pool_version_4.brm", "pool_1.brm"})
        fs::copy_file(path("p.brm"), path(window_file));
    fs::create_directory(path("sub"));
    fs::create_hard_link(path("p.brm"), path("sub/link.brm"));
    struct clash_case {
        const char* arguments;
        bool window;  // brinemere rather than brinemere-cli
    };
    const clash_case cases[] = {
        {"tree d.sqlite --newick d.sqlite", false},
        {"tree d.sqlite --muller d.sqlite", false},
        {"tree d.sqlite --muller-csv m --newick d.sqlite-wal", false},
        {"extract p.brm --slot 0 --out p.brm", false},
        {"extract --births-db d.sqlite --serial 1 --out ./sub/../d.sqlite", false},
        {"run --load p.brm --stats-csv p.brm", false},
        {"run --load p.brm --snapshot p.brm", false},
        {"run --load p.brm --traits-csv p.brm.families", false},
        {"run --load sub/link.brm --graph p.brm", false},
        {"run --births-db d.sqlite --append --save d.sqlite", false},
        {"run --births-db d.sqlite --append --stats-csv d.sqlite", false},
        {"run --stats-csv x.csv --traits-csv x.csv", false},
        {"run --save q.brm --stats-csv q.brm.families", false},
        {"run --frames 3 --frames-dir sub --every 1 --load sub/frame_000002.png", false},
        {"replay s.session --save s.session", false},
        {"--record recent_pool_version_4.brm", true},
        {"--record pool_1.brm", true},
        {"--record p.brm.families", true},
    };
    const std::map<std::string, std::string> before = folder_contents(folder);
    for (const clash_case& c : cases) {
        SCOPED_TRACE(c.arguments);
#ifdef BRINEMERE_WINDOW
        const std::string program = c.window ? BRINEMERE_WINDOW : BRINEMERE_CLI;
#else
        if (c.window) continue;
        const std::string program = BRINEMERE_CLI;
#endif
        // Without a display a window that took the name would stop at once, not hold the test.
        const cli_result result =
            run_cli(c.arguments, "env -u DISPLAY -u WAYLAND_DISPLAY timeout 60", program);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find(c.window ? "brinemere: --record " : "brinemere-cli: "), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("give "), std::string::npos) << result.err;
        EXPECT_TRUE(folder_contents(folder) == before);
    }
}

// Saves of one name at once, each in a process of its own: they take turns, so whichever pool is
// left has its own families beside it (a save's clean-up once took the other's fresh families
// file), and no lock, pending or temporary file is left.
TEST_F(CliTest, SavesOfOneNameAtOnceLeaveThePoolWithItsOwnFamilies) {
    constexpr int ROUNDS = 30, SAVES = 6;
    const std::string save = shell_quoted(BRINEMERE_CLI) + " run --frames 0 --save s.brm --seed ";
    std::string command = "cd " + shell_quoted(folder) + " && failed=0 && pids= &&";
    for (int k = 1; k <= SAVES; ++k)
        command += " { " + save + std::to_string(k) + " & pids=\"$pids $!\"; } &&";
    command += " for p in $pids; do wait $p || failed=1; done; exit $failed";
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(std::system(command.c_str()), 0);
        const cli_result inspected = run_cli("inspect s.brm");
        ASSERT_EQ(inspected.exit_code, 0) << inspected.err;
        ASSERT_FALSE(json_of(inspected.out)["families"].is_null()) << inspected.out;
        std::vector<std::string> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        ASSERT_EQ(left, (std::vector<std::string>{"s.brm", "s.brm.families"}));
    }
}

// A save that fails says why, as the system says it: a full disk, a name too long for the save's
// own temporary and pending names (checked before anything is written). Nothing is left behind.
TEST_F(CliTest, AFailedSaveSaysWhy) {
    const std::string long_name(MAX_FILE_NAME_BYTES - 12, 'p');
    struct save_case {
        std::string command;
        std::string prefix;
        std::string reason;
    };
    const save_case cases[] = {
        {"run --seed 1 --frames 10 --save full.brm", "trap '' XFSZ; ulimit -f 2;", std::strerror(EFBIG)},
        {"run --seed 1 --frames 10 --save " + long_name + ".brm", "", std::strerror(ENAMETOOLONG)},
    };
    for (const save_case& c : cases) {
        SCOPED_TRACE(c.command);
        const int files_before = files_in_folder();
        const cli_result result = run_cli(c.command, c.prefix.c_str());
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find("cannot be written: " + c.reason), std::string::npos) << result.err;
        EXPECT_EQ(files_in_folder(), files_before);
    }
}

// A births database in place of a folder is refused with what it is, before the run.
TEST_F(CliTest, ABirthsDatabaseThatIsAFolderIsNamed) {
    fs::create_directory(path("births.sqlite"));
    const cli_result result = run_cli("run --seed 1 --frames 10 --births-db births.sqlite");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "brinemere-cli: births.sqlite: cannot be written: not a regular file\n");
}

// The pool is saved, but its families file cannot be: exit 1 with the tool's own prefix.
TEST_F(CliTest, AFamiliesFileThatCannotBeWrittenIsAnError) {
    fs::create_directory(path("out.brm.families.pending"));
    const cli_result result = run_cli("run --seed 1 --frames 10 --save out.brm");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_EQ(result.err.rfind("brinemere-cli: out.brm.families: cannot be written", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("saved without its families"), std::string::npos) << result.err;
    fs::remove(path("out.brm.families.pending"));
    EXPECT_FALSE(fs::exists(path("out.brm.families")));
    EXPECT_EQ(run_cli("inspect out.brm").exit_code, 0);
}

// A save renames a finished file over its target, so a folder or a link there is refused
// before any frame runs, and left as it was.
TEST_F(CliTest, SaveOntoSomethingOtherThanAFileIsRefusedBeforeTheRun) {
    fs::create_directory(path("a_folder"));
    fs::create_symlink("elsewhere.brm", path("a_link.brm"));
    for (const char* target : {"a_folder", "a_link.brm"}) {
        SCOPED_TRACE(target);
        const cli_result result =
            run_cli(std::string("run --seed 1 --frames 100 --stats-csv s.csv --save ") + target);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_NE(result.err.find("not a regular file"), std::string::npos);
        EXPECT_FALSE(fs::exists(path("s.csv")));
    }
    EXPECT_TRUE(fs::is_directory(path("a_folder")));
    EXPECT_TRUE(fs::is_symlink(path("a_link.brm")));
}

TEST_F(CliTest, NumbersWithLeadingZerosAreDecimal) {
    ASSERT_EQ(run_cli("run --seed 0120 --frames 0100 --save padded.brm").exit_code, 0);
    ASSERT_EQ(run_cli("run --seed 120 --frames 100 --save plain.brm").exit_code, 0);
    EXPECT_TRUE(read_file(path("padded.brm")) == read_file(path("plain.brm")));
}

TEST_F(CliTest, GrowPrintsTheAllZeroGenomeAsJson) {
    const uint8_t zeros[NUM_GENES] = {};
    write_file(path("zero.dna"), zeros, sizeof zeros);
    const cli_result result = run_cli("grow zero.dna");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.err.empty());
    // One part of length 2 and thickness 0.5; frequency 0.02 as the float holds it, nine digits.
    EXPECT_EQ(
        result.out,
        "{\"num_parts\":1,\"mouth\":0,\"genital\":1,\"ideal_mate_color\":0,\"ideal_food_color\":0,"
        "\"ideal_num_sexy_parts_in_mate\":1,\"attraction_criteria\":2,\"parts\":[{\"root\":0,\"color\":0,"
        "\"resting_angle\":0.0,\"length\":2.0,\"thickness\":0.5,\"frequency\":0.0199999996,\"amp\":-27.0,"
        "\"phase\":0.0,\"turn_amp_affector\":0.0,\"turn_phase_affector\":0.0}]}\n");
    const nlohmann::json body = nlohmann::json::parse(result.out);
    EXPECT_EQ(static_cast<float>(body["parts"][0]["frequency"].get<double>()), 0.02f);
}

TEST_F(CliTest, GrowShowsTheFroggyPlan) {
    Zel_set_random_state(777);
    dna_type frog;
    get_froggy_genes(&frog);
    write_file(path("frog.dna"), frog.gene, NUM_GENES);
    const cli_result result = run_cli("grow frog.dna");
    ASSERT_EQ(result.exit_code, 0);
    const nlohmann::json body = nlohmann::json::parse(result.out);
    ASSERT_EQ(body["num_parts"], 7);
    const nlohmann::json& parts = body["parts"];
    ASSERT_EQ(parts.size(), 7u);
    for (const nlohmann::json& part : parts) EXPECT_EQ(part["color"], 3);
    // Two legs on the trunk, mirrored: opposite resting angles and opposite amplitudes.
    EXPECT_EQ(parts[0]["root"], 0);
    EXPECT_EQ(parts[1]["root"], 1);
    EXPECT_EQ(parts[2]["root"], 1);
    EXPECT_NEAR(parts[1]["resting_angle"].get<double>(), 45.53, 0.01);
    EXPECT_EQ(parts[1]["resting_angle"].get<double>(), -parts[2]["resting_angle"].get<double>());
    EXPECT_EQ(parts[1]["amp"].get<double>(), -parts[2]["amp"].get<double>());
    EXPECT_NE(parts[1]["amp"].get<double>(), 0.0);
    // Each leg then grows two straight segments.
    const int roots[] = {0, 1, 1, 2, 3, 4, 5};
    for (int p = 0; p < 7; ++p) EXPECT_EQ(parts[p]["root"], roots[p]);
}

TEST_F(CliTest, StatisticsCsvHasTheHeaderAndOneRowPerSample) {
    const cli_result result = run_cli("run --clock 4321 --frames 250 --stats-csv stats.csv");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(result.err.empty());  // no progress bar off a terminal
    const std::vector<std::string> lines = split(read_file(path("stats.csv")), '\n');
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "time,paddlets,food_bits,pond_energy,food_energy,paddlet_energy,total_energy,mean_efficiency,"
              "mean_offspring");

    // The second row is the sample the driver takes at clock 200 in the same pool.
    start_headless_pool();
    for (int frame = 0; frame < 200; ++frame) compute();
    statistics_type stats;
    get_statistics_data(&stats);
    ASSERT_EQ(stats.counter, 2);
    const std::vector<std::string> row = split(lines[2], ',');
    ASSERT_EQ(row.size(), 9u);
    EXPECT_EQ(row[0], "200");
    EXPECT_EQ(std::stoi(row[1]), stats.swimmer_count[2]);
    EXPECT_EQ(std::stoi(row[2]), stats.food_count[2]);
    const float floats[] = {stats.pond_energy[2],  stats.food_energy[2],       stats.swimmer_energy[2],
                            stats.total_energy[2], stats.energy_efficiency[2], stats.birth_rate[2]};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(std::stof(row[3 + i]), floats[i]) << "column " << 3 + i;
    EXPECT_EQ(split(lines[1], ',')[0], "100");
}

TEST_F(CliTest, FramesZeroWritesOnlyTheHeader) {
    const cli_result result = run_cli("run --seed 9 --stats-csv stats.csv");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(split(read_file(path("stats.csv")), '\n').size(), 1u);
}

TEST_F(CliTest, SameCommandAndSeedGiveByteIdenticalPools) {
    const std::string command = " --scheme froggies --criterion small --frames 300 --save ";
    ASSERT_EQ(run_cli("run --seed 77" + command + "first.brm").exit_code, 0);
    ASSERT_EQ(run_cli("run --seed 77" + command + "second.brm").exit_code, 0);
    // Seed N is the app's start at clock reading 10 N (of which only (R mod 10000) / 10 counts),
    // and every other seed is another pool, above 999 too.
    ASSERT_EQ(run_cli("run --clock 779" + command + "same_start.brm").exit_code, 0);
    ASSERT_EQ(run_cli("run --seed 78" + command + "next_seed.brm").exit_code, 0);
    ASSERT_EQ(run_cli("run --seed 5000" + command + "large.brm").exit_code, 0);
    ASSERT_EQ(run_cli("run --seed 5001" + command + "large_next.brm").exit_code, 0);
    const std::string first = read_file(path("first.brm"));
    EXPECT_GT(first.size(), 32300u);
    EXPECT_TRUE(first == read_file(path("second.brm")));
    EXPECT_TRUE(first == read_file(path("same_start.brm")));
    EXPECT_FALSE(first == read_file(path("next_seed.brm")));
    EXPECT_FALSE(read_file(path("large.brm")) == read_file(path("large_next.brm")));
    EXPECT_FALSE(first == read_file(path("large.brm")));
}

TEST_F(CliTest, NoFramesSavesThePoolThatStartUpMakes) {
    ASSERT_EQ(run_cli("run --clock 4321 --frames 0 --save tool.brm").exit_code, 0);
    start_headless_pool();
    ASSERT_TRUE(save_pool_file(get_time(), path("driver.brm").c_str()).ok());
    const std::string tool = read_file(path("tool.brm"));
    EXPECT_EQ(tool.size(), pool_file_length(200, 800));
    EXPECT_TRUE(tool == read_file(path("driver.brm")));
}

TEST_F(CliTest, NeverTouchesTheAutosave) {
    ASSERT_EQ(run_cli("run --seed 31 --frames 120 --save without.brm").exit_code, 0);
    // An autosave of another run in the working folder changes nothing and is left as it was.
    ASSERT_EQ(run_cli("run --seed 99 --frames 50 --save recent_pool_version_4.brm").exit_code, 0);
    const std::string autosave = read_file(path("recent_pool_version_4.brm"));
    ASSERT_EQ(run_cli("run --seed 31 --frames 120 --save with.brm").exit_code, 0);
    EXPECT_TRUE(read_file(path("with.brm")) == read_file(path("without.brm")));
    EXPECT_TRUE(read_file(path("recent_pool_version_4.brm")) == autosave);
}

TEST_F(CliTest, LoadedPoolContinuesAndInspectSummarisesIt) {
    ASSERT_EQ(run_cli("run --seed 12 --criterion crooked --frames 200 --save start.brm").exit_code, 0);
    const cli_result continued = run_cli("run --seed 12 --load start.brm --frames 150 --save end.brm");
    ASSERT_EQ(continued.exit_code, 0) << continued.err;
    const cli_result result = run_cli("inspect end.brm");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const nlohmann::json summary = nlohmann::json::parse(result.out);

    // The same figures as the pool modules give once the file is loaded.
    uint32_t time = 0;
    ASSERT_TRUE(load_pool_file(&time, path("end.brm").c_str()).ok());
    EXPECT_EQ(summary["version"], 4);
    EXPECT_EQ(summary["time"], 350);
    EXPECT_EQ(time, 350u);
    EXPECT_EQ(summary["criterion"], "crooked");
    EXPECT_EQ(summary["paddlets"], get_number_of_swimmers());
    EXPECT_EQ(summary["food_bits"], number_of_food_bits());
    EXPECT_EQ(static_cast<float>(summary["pond_energy"].get<double>()), pond_energy_level());
    EXPECT_EQ(static_cast<float>(summary["paddlet_energy"].get<double>()), measure_swimmer_energy());
    statistics_type stats;
    get_statistics_data(&stats);
    EXPECT_EQ(summary["statistics"]["counter"], stats.counter);
    EXPECT_EQ(stats.counter, 3);
    const nlohmann::json& latest = summary["statistics"]["latest_sample"];
    EXPECT_EQ(latest["time"], 300);
    EXPECT_EQ(latest["paddlets"], stats.swimmer_count[3]);
    EXPECT_EQ(static_cast<float>(latest["total_energy"].get<double>()), stats.total_energy[3]);
    microscope_type view;
    get_microscope_data_for_saving_file(&view);
    EXPECT_EQ(static_cast<float>(summary["microscope"]["center"]["x"].get<double>()), view.center.x);
    EXPECT_EQ(static_cast<float>(summary["microscope"]["size"].get<double>()), view.size);
}

TEST_F(CliTest, InspectReportsFamiliesOnlyWithTheFamiliesFile) {
    ASSERT_EQ(run_cli("run --seed 5 --scheme primordial --frames 3000 --save p.brm").exit_code, 0);
    const cli_result result = run_cli("inspect p.brm");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const nlohmann::json families = nlohmann::json::parse(result.out)["families"];
    uint32_t time = 0;
    ASSERT_TRUE(load_pool_file(&time, path("p.brm").c_str()).ok());
    std::vector<uint64_t> founders;
    uint32_t highest = 0;
    for (int s = 0; s < get_number_of_swimmers(); ++s) {
        founders.push_back(get_swimmer_lineage(s).family);
        highest = std::max(highest, get_swimmer_lineage(s).generation);
    }
    std::sort(founders.begin(), founders.end());
    const auto distinct = std::unique(founders.begin(), founders.end()) - founders.begin();
    EXPECT_GT(highest, 0u);
    EXPECT_EQ(families["count"], distinct);
    EXPECT_EQ(families["highest_generation"], highest);
    EXPECT_EQ(families["births"], get_next_birth_serial() - 1);
    fs::remove(path("p.brm.families"));
    EXPECT_TRUE(nlohmann::json::parse(run_cli("inspect p.brm").out)["families"].is_null());
}

TEST_F(CliTest, RefusedPoolFilesGiveOneLineAndAreLeftAlone) {
    ASSERT_EQ(run_cli("run --seed 3 --save good.brm").exit_code, 0);
    std::string good = read_file(path("good.brm"));
    std::string truncated = good.substr(0, good.size() - 7);
    write_file(path("truncated.brm"), truncated.data(), truncated.size());
    std::string old = good;
    old[0] = 3;
    write_file(path("old.brm"), old.data(), old.size());
    mkdir(path("folder.brm").c_str(), 0755);
    write_file(path("text.brm"), "a text file, not a pool\n", 24);
    std::string noise(good.size(), '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 2654435761u >> 13);
    write_file(path("noise.brm"), noise.data(), noise.size());
    const uint8_t genome[SWIMMER_FILE_BYTES] = {7, 1, 2, 3};
    write_file(path("paddlet.brm"), genome, sizeof genome);
    std::remove(path("good.brm").c_str());
    struct file_case {
        const char* name;
        const char* reason;
    };
    // The other version fits a pool file's header and counts; text, noise and a paddlet file do not.
    const file_case cases[] = {
        {"missing.brm", "no such file"},
        {"truncated.brm", "damaged"},
        {"old.brm", "another file format version"},
        {"folder.brm", "cannot be read"},
        {"text.brm", "not a Brinemere pool file"},
        {"noise.brm", "not a Brinemere pool file"},
        {"paddlet.brm", "not a Brinemere pool file"},
    };
    const int files_before = files_in_folder();
    for (const file_case& c : cases) {
        for (const std::string& command :
             {"inspect " + std::string(c.name),
              "run --load " + std::string(c.name) + " --save out.brm --stats-csv out.csv"}) {
            SCOPED_TRACE(command);
            const cli_result result = run_cli(command);
            EXPECT_EQ(result.exit_code, 1);
            EXPECT_TRUE(result.out.empty());
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
            EXPECT_EQ(result.err.rfind("brinemere-cli: " + std::string(c.name) + ": ", 0), 0u) << result.err;
            EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        }
    }
    // Nothing was written, renamed or set aside.
    EXPECT_EQ(files_in_folder(), files_before);
    EXPECT_TRUE(read_file(path("truncated.brm")) == truncated);
    EXPECT_TRUE(read_file(path("old.brm")) == old);
}

// What every fresh start leaves, whatever the scheme.
void expect_fresh_pool(int selected_before) {
    EXPECT_EQ(get_time(), 0u);
    EXPECT_TRUE(get_simulation_running());
    EXPECT_FALSE(panel_on(PoolPanel));
    EXPECT_EQ(get_selected_swimmer_index(), selected_before);
    // The Love panel shows similar colour while the new population is scored under normal.
    EXPECT_EQ(mate_attraction_setting_from_interface(), SIMILAR_COLOR_ATTRACTION);
    EXPECT_EQ(get_attraction_criterion(), NORMAL_ATTRACTION);
    EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleActivity);
    EXPECT_EQ(get_number_of_swimmers(), MAX_INITIAL_SWIMMERS);
    statistics_type stats;
    get_statistics_data(&stats);
    EXPECT_EQ(stats.counter, 0);
    EXPECT_EQ(stats.time, 0u);
    EXPECT_EQ(stats.mate_preference_status, NORMAL_ATTRACTION);  // taken after the population reset it
    const double total =
        pond_energy_level() + number_of_food_bits() * FOOD_BIT_ENERGY + measure_swimmer_energy();
    EXPECT_EQ(total, 50000.0);  // 0 in the pond, 800 bits and 200 paddlets of 50
}

TEST_F(CliTest, WithoutSeedOrClockTheClockThatRepeatsTheRunIsPrinted) {
    const cli_result first = run_cli("run --frames 120 --save first.brm");
    ASSERT_EQ(first.exit_code, 0);
    const std::string marker = "started at --clock ";
    const size_t at = first.err.find(marker);
    ASSERT_NE(at, std::string::npos) << first.err;
    const std::string reading =
        first.err.substr(at + marker.size(), first.err.find(' ', at + marker.size()) - at - marker.size());
    ASSERT_EQ(run_cli("run --clock " + reading + " --frames 120 --save again.brm").exit_code, 0);
    EXPECT_TRUE(read_file(path("first.brm")) == read_file(path("again.brm")));
}

TEST_F(CliTest, TraitsCsvHasOneRowPerSampleAndEmptyFieldsForAnEmptyPool) {
    ASSERT_EQ(run_cli("run --seed 3 --frames 250 --traits-csv traits.csv").exit_code, 0);
    const std::vector<std::string> lines = split(read_file(path("traits.csv")), '\n');
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> header = split(lines[0], ',');
    EXPECT_EQ(header.size(), 2u + 2 * NUM_POPULATION_TRAITS + NUM_SWIMMER_STATES + 2);
    EXPECT_EQ(header[6], "mean_mass");
    EXPECT_EQ(header.back(), "species");
    const std::vector<std::string> row = split(lines[2], ',');
    EXPECT_EQ(row.size(), header.size());
    EXPECT_EQ(row[0], "200");
    EXPECT_GT(std::stod(row[6]), 0.0);
    // Random genomes lie far apart: nearly every founder of the fresh pool is a species of its own.
    EXPECT_GT(std::stoi(row.back()), 150);
    EXPECT_LE(std::stoi(row.back()), std::stoi(row[1]));

    start_headless_pool();
    kill_all_swimmers();
    ASSERT_TRUE(save_pool_file(get_time(), path("empty.brm").c_str()).ok());
    ASSERT_EQ(run_cli("run --seed 1 --load empty.brm --frames 100 --traits-csv empty.csv").exit_code, 0);
    const std::vector<std::string> empty = split(read_file(path("empty.csv")), '\n');
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty[1], "100,0" + std::string(header.size() - 3, ',') + ",0");
}

TEST_F(CliTest, ExtractedPaddletIsThePoolsGenome) {
    ASSERT_EQ(run_cli("run --seed 7 --frames 100 --save pool.brm").exit_code, 0);
    uint32_t time = 0;
    ASSERT_TRUE(load_pool_file(&time, path("pool.brm").c_str()).ok());
    int slot = MAX_SWIMMERS - 1;
    while (slot >= 0 && !get_swimmer_alive(slot)) --slot;
    ASSERT_GE(slot, 0);
    swimmer_type in_pool;
    get_swimmer_data(slot, &in_pool);
    const cli_result extracted =
        run_cli("extract pool.brm --slot " + std::to_string(slot) + " --out one.dna");
    ASSERT_EQ(extracted.exit_code, 0) << extracted.err;
    dna_type genome;
    ASSERT_EQ(load_swimmer_file(&genome, path("one.dna").c_str()), FileResultOK);
    EXPECT_EQ(std::memcmp(genome.gene, in_pool.dna.gene, NUM_GENES), 0);
    const cli_result grown = run_cli("grow one.dna");
    ASSERT_EQ(grown.exit_code, 0);
    const nlohmann::json body = nlohmann::json::parse(grown.out);
    ASSERT_EQ(body["num_parts"], in_pool.num_parts);
    for (int p = 1; p <= in_pool.num_parts; ++p) {
        EXPECT_EQ(body["parts"][p - 1]["root"], in_pool.part[p].root) << p;
        EXPECT_EQ(body["parts"][p - 1]["color"], in_pool.part[p].color) << p;
    }
    const cli_result best = run_cli("extract pool.brm --best eater --out eater.dna");
    EXPECT_EQ(best.exit_code, 0) << best.err;
    EXPECT_EQ(json_of(best.out)["slot"], biggest_eater());

    const cli_result out_of_range = run_cli("extract pool.brm --slot 2000 --out x.dna");
    EXPECT_EQ(out_of_range.exit_code, 1);
    EXPECT_EQ(out_of_range.err, "brinemere-cli: slot 2000 is out of range (0 to 1999)\n");
    int empty_slot = 0;
    while (get_swimmer_alive(empty_slot)) ++empty_slot;
    const cli_result empty =
        run_cli("extract pool.brm --slot " + std::to_string(empty_slot) + " --out x.dna");
    EXPECT_EQ(empty.exit_code, 1);
    EXPECT_EQ(std::count(empty.err.begin(), empty.err.end(), '\n'), 1);
    EXPECT_FALSE(fs::exists(path("x.dna")));
}

// A pool whose one paddlet dies of old age within a few frames, and an empty one.
TEST_F(CliTest, ExtinctionIsReportedAndCanEndTheRun) {
    start_headless_pool();
    for (int s = 1; s < MAX_SWIMMERS; ++s)
        if (get_swimmer_alive(s)) kill_swimmer(s);
    swimmer_type old;
    get_swimmer_data(0, &old);
    ASSERT_TRUE(old.alive);
    old.age = 39995;
    set_swimmer_data(0, &old);
    ASSERT_TRUE(save_pool_file(get_time(), path("last.brm").c_str()).ok());
    kill_swimmer(0);
    ASSERT_TRUE(save_pool_file(get_time(), path("empty.brm").c_str()).ok());

    const cli_result dying =
        run_cli("run --seed 1 --load last.brm --frames 200 --stop-when-extinct --save end.brm");
    ASSERT_EQ(dying.exit_code, 0) << dying.err;
    const std::string prefix = "brinemere-cli: no paddlet is alive at time ";
    ASSERT_EQ(dying.err.rfind(prefix, 0), 0u) << dying.err;
    const int died_at = std::stoi(dying.err.substr(prefix.size()));
    EXPECT_GT(died_at, 0);
    EXPECT_LT(died_at, 20);
    const nlohmann::json end = json_of(run_cli("inspect end.brm").out);
    EXPECT_EQ(end["time"], died_at) << "the run stopped at the death and saved the pool";
    EXPECT_EQ(end["extinct"], true);

    const cli_result going_on = run_cli("run --seed 1 --load last.brm --frames 200 --save on.brm");
    EXPECT_EQ(going_on.err, dying.err) << "the line comes once, without stopping";
    EXPECT_EQ(json_of(run_cli("inspect on.brm").out)["time"], 200);

    const cli_result empty =
        run_cli("run --seed 1 --load empty.brm --frames 50 --stop-when-extinct --save still.brm");
    EXPECT_EQ(empty.err, prefix + "0\n");
    EXPECT_EQ(json_of(run_cli("inspect still.brm").out)["time"], 0);
}

// Selection acts: from the same start, 30000 frames under "big" end with heavier paddlets than
// under "small". Measured on seeds 1 to 3: the means part by 20000 frames and stay apart (at
// 30000: 354 against 234, 293 against 215, 295 against 224).
TEST_F(CliTest, BigAndSmallCriteriaSelectHeavierAndLighterBodies) {
    double final_mass[2] = {};
    const char* const criteria[] = {"big", "small"};
    for (int k = 0; k < 2; ++k) {
        const std::string csv = std::string(criteria[k]) + ".csv";
        const cli_result result = run_cli(std::string("run --seed 1 --frames 30000 --criterion ") +
                                          criteria[k] + " --traits-csv " + csv);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const std::vector<std::string> lines = split(read_file(path(csv)), '\n');
        ASSERT_EQ(lines.size(), 301u);
        final_mass[k] = std::stod(split(lines.back(), ',')[6]);
    }
    EXPECT_GT(final_mass[0], final_mass[1]) << "big " << final_mass[0] << ", small " << final_mass[1];
}

// The README's plot: one trait of two runs through the repository's gnuplot script.
TEST_F(CliTest, PlotScriptDrawsATraitOfSeveralRuns) {
    if (std::system("command -v gnuplot >/dev/null 2>&1") != 0) GTEST_SKIP() << "gnuplot is not installed";
    ASSERT_EQ(run_cli("run --seed 1 --frames 500 --criterion big --traits-csv big.csv").exit_code, 0);
    ASSERT_EQ(run_cli("run --seed 1 --frames 500 --criterion small --traits-csv small.csv").exit_code, 0);
    const std::string command =
        "cd " + shell_quoted(folder) +
        " && gnuplot -e \"trait='mean_mass'; out='mass.png'; files='big.csv small.csv'\" " +
        shell_quoted(BRINEMERE_PLOT_SCRIPT) + " 2>gnuplot.err";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_file(path("gnuplot.err"));
    EXPECT_EQ(png_size(read_file(path("mass.png"))), std::make_pair(960, 540));
    const std::string usage = "cd " + shell_quoted(folder) + " && gnuplot " +
                              shell_quoted(BRINEMERE_PLOT_SCRIPT) + " >/dev/null 2>&1";
    EXPECT_NE(std::system(usage.c_str()), 0) << "without its variables the script stops";
}

TEST(FreshStart, EachSchemeStartsThePoolOver) {
    const SwimmerInitialization schemes[] = {SWIMMER_INITIALIZATION_RANDOM, SWIMMER_INITIALIZATION_SNAKE,
                                             SWIMMER_INITIALIZATION_FROGGY};
    for (SwimmerInitialization scheme : schemes) {
        SCOPED_TRACE(static_cast<int>(scheme));
        start_headless_pool();
        for (int frame = 0; frame < 150; ++frame) compute();
        select_swimmer(3);
        switch_panel(PoolPanel, true);
        set_simulation_running(false);
        set_attraction_criterion(BIG_ATTRACTION);
        fresh_start(scheme);
        expect_fresh_pool(3);
        microscope_type view;
        get_microscope_data_for_saving_file(&view);
        EXPECT_EQ(view.size, 513.0f);
        if (scheme == SWIMMER_INITIALIZATION_FROGGY) {
            // Nobody has offspring yet, so the lowest slot is the best mate pursuer.
            ASSERT_EQ(best_mate_pursuer(), 0);
            const vector_2D_type expected = position_of_swimmer(0);
            EXPECT_EQ(view.center.x, expected.x);
            EXPECT_EQ(view.center.y, expected.y);
            for (int s = 0; s < MAX_INITIAL_SWIMMERS; ++s) {
                swimmer_type sw;
                get_swimmer_data(s, &sw);
                EXPECT_EQ(sw.num_parts, 7);
            }
        }
    }
}

TEST(FreshStart, DrawsForPopulationThenFoodThenTheAim) {
    start_headless_pool();
    for (int frame = 0; frame < 50; ++frame) compute();
    const uint32_t before = Zel_random_state();
    fresh_start(SWIMMER_INITIALIZATION_SNAKE);
    microscope_type view;
    get_microscope_data_for_saving_file(&view);
    const uint32_t after = Zel_random_state();

    // Only the population, the food and the search for the densest clump draw, in that order.
    Zel_set_random_state(before);
    initialize_pond();
    initialize_all_swimmers(SWIMMER_INITIALIZATION_SNAKE);
    initialize_food();
    const vector_2D_type aim = get_centroid_of_dense_clump_of_swimmers(513.0);
    EXPECT_EQ(Zel_random_state(), after);
    EXPECT_EQ(view.center.x, aim.x);
    EXPECT_EQ(view.center.y, aim.y);
}

TEST(FreshStart, NeighbourhoodGenomesDependOnlyOnTheStartPosition) {
    start_headless_pool();
    const uint32_t before = Zel_random_state();
    fresh_start(SWIMMER_INITIALIZATION_SNAKE);

    // Replay the draws: the shared per-gene tables, then per paddlet its place, angle and age.
    Zel_set_random_state(before);
    static float x_offset[NUM_GENES], y_offset[NUM_GENES];
    static bool axis[NUM_GENES];
    for (int g = 0; g < NUM_GENES; ++g) {
        x_offset[g] = static_cast<float>(Zel_random() * 2.0 - 1.0);
        y_offset[g] = static_cast<float>(Zel_random() * 2.0 - 1.0);
        axis[g] = !(Zel_random() < 0.5f);
    }
    int closest_a = -1, closest_b = -1, farthest_a = -1, farthest_b = -1;
    double closest = 1e9, farthest = 0.0;
    static swimmer_type pool[MAX_INITIAL_SWIMMERS];
    for (int s = 0; s < MAX_INITIAL_SWIMMERS; ++s) {
        double x, y;
        Zel_get_random_location_in_disk(0.0, 0.0, 1600.0, &x, &y);
        for (int skip = 0; skip < 5; ++skip) Zel_random();
        get_swimmer_data(s, &pool[s]);
        ASSERT_EQ(pool[s].position.x, static_cast<float>(x));
        // A paddlet at that place gets exactly this genome, whoever it is.
        dna_type expected;
        get_neighborhood_genes(&expected, static_cast<float>(x * 0.000125), static_cast<float>(y * 0.000125),
                               x_offset, y_offset, axis);
        for (int g = 0; g < NUM_GENES; ++g) ASSERT_EQ(pool[s].dna.gene[g], expected.gene[g]) << s << " " << g;
        for (int o = 0; o < s; ++o) {
            const double d =
                std::hypot(pool[s].position.x - pool[o].position.x, pool[s].position.y - pool[o].position.y);
            if (d < closest) closest = d, closest_a = s, closest_b = o;
            if (d > farthest) farthest = d, farthest_a = s, farthest_b = o;
        }
    }
    // Neighbours look alike: the closest pair shares far more genes than the farthest pair.
    auto shared_genes = [](const swimmer_type& a, const swimmer_type& b) {
        int shared = 0;
        for (int g = 0; g < NUM_GENES; ++g) shared += std::abs(a.dna.gene[g] - b.dna.gene[g]) <= 2;
        return shared;
    };
    EXPECT_GT(shared_genes(pool[closest_a], pool[closest_b]), 900);
    EXPECT_GT(shared_genes(pool[closest_a], pool[closest_b]),
              shared_genes(pool[farthest_a], pool[farthest_b]) + 300);
}

TEST(FreshStart, LoveOkAppliesTheTickedCriterion) {
    start_headless_pool();
    set_simulation_running(false);
    set_mate_attraction_setting_in_interface(CROOKED_ATTRACTION);
    accept_mate_attraction_choice();
    EXPECT_EQ(get_attraction_criterion(), CROOKED_ATTRACTION);
    EXPECT_TRUE(get_simulation_running());
}

// --- run --video: the pictures piped to ffmpeg ----------------------------------------------

// What ffprobe reads of a video's first stream: "codec,width,height,frames counted".
std::string probed_video(const std::string& file) {
    const std::string command =
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_name,width,height,nb_read_frames -of csv=p=0 " +
        shell_quoted(file) + " 2>&1";
    std::string text;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[256];
        while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) text += chunk;
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The default size's odd height (461) and an odd width are padded to even sides; every K-th
// frame is one frame of the video.
TEST_F(CliTest, VideoHoldsOneFrameEveryKFramesPaddedToEvenSides) {
    struct video_case {
        const char* options;
        const char* file;
        const char* probed;
    };
    const video_case cases[] = {
        {"--seed 5 --frames 120 --every 4 --video 'clips/run one.mp4'", "clips/run one.mp4",
         "h264,484,462,30"},
        {"--seed 5 --frames 60 --every 5 --video run.webm --size 101x77 --clean", "run.webm",
         "vp9,102,78,12"},
    };
    for (const video_case& c : cases) {
        SCOPED_TRACE(c.options);
        const cli_result result = run_cli(std::string("run ") + c.options);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(probed_video(path(c.file)), c.probed);
    }
}

// The pictures of --frames-dir and the video's frames are the same drawings: a run with both
// writes both, and its pool is the pool of the run with the pictures alone.
TEST_F(CliTest, VideoAndFramesDirTogetherLeaveThePoolAsItIs) {
    ASSERT_EQ(run_cli("run --seed 2 --frames 50 --save pictures.brm --every 10 --frames-dir only").exit_code,
              0);
    const cli_result result =
        run_cli("run --seed 2 --frames 50 --save both.brm --every 10 --frames-dir lapse --video v.mp4");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(fs::exists(path("lapse/frame_000005.png")));
    EXPECT_FALSE(fs::exists(path("lapse/frame_000006.png")));
    EXPECT_EQ(probed_video(path("v.mp4")), "h264,484,462,5");
    EXPECT_TRUE(read_file(path("both.brm")) == read_file(path("pictures.brm")));
}

// Without ffmpeg, with an ffmpeg that fails, or with the pool it starts from as its name, the run
// says so in one line and ends with status 1; a name that is no video's is a usage error.
TEST_F(CliTest, VideoFailuresAreOneLine) {
    fs::create_directories(path("bin"));
    {
        std::ofstream fake(path("bin/ffmpeg"));
        fake << "#!/bin/sh\ncat >/dev/null\necho 'Unknown encoder in this test' >&2\nexit 3\n";
    }
    fs::permissions(path("bin/ffmpeg"), fs::perms::owner_all);
    ASSERT_EQ(run_cli("run --seed 1 --frames 10 --save start.brm").exit_code, 0);
    struct failure_case {
        const char* limits;
        const char* options;
        int exit_code;
        const char* line;
    };
    const failure_case cases[] = {
        {"PATH=/nonexistent;", "--video v.mp4", 1,
         "brinemere-cli: v.mp4: cannot be made: ffmpeg is not installed (Debian: apt install ffmpeg)\n"},
        {"PATH=bin:$PATH;", "--video v.mp4", 1,
         "brinemere-cli: v.mp4: ffmpeg failed (exit status 3): Unknown encoder in this test\n"},
        {"", "--video start.brm.mp4 --load start.brm.mp4", 2,
         "brinemere-cli: --video start.brm.mp4 is the file that --load reads: give it another name\n"},
        {"", "--video v.gif", 2, "brinemere-cli: --video must end in .mp4 or .webm: v.gif\n"},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.options);
        const cli_result result =
            run_cli(std::string("run --seed 1 --frames 20 --every 2 ") + c.options, c.limits);
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_EQ(result.err, c.line);
    }
}

}  // namespace
