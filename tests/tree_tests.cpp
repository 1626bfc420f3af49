// brinemere-cli tree: the Newick text of a genealogy known in advance, the ancestry of the
// living, Biopython reading the tree of a real run, the ggmuller files' counts and a Muller plot
// in which one family takes over.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/muller_plot.h"
#include "graphics/Zel_palette.h"
#include "tests/graphics_test_support.h"
#include "tests/png_test_support.h"
#include "view/show_swimmers.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh temporary folder, removed with the object.
struct scratch_folder {
    scratch_folder() {
        std::string pattern = (fs::path(testing::TempDir()) / "brinemere_tree_XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~scratch_folder() {
        if (!path.empty()) fs::remove_all(path);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

struct cli_result {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool (or, with `program`, another command) in `folder`.
cli_result run_in(const scratch_folder& folder, const std::string& arguments,
                  const std::string& program = BRINEMERE_CLI) {
    const std::string command =
        "cd '" + folder.path + "' && '" + program + "' " + arguments + " >stdout.txt 2>stderr.txt </dev/null";
    const int status = std::system(command.c_str());
    cli_result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(folder.file("stdout.txt")),
                      read_file(folder.file("stderr.txt"))};
    fs::remove(folder.file("stdout.txt"));
    fs::remove(folder.file("stderr.txt"));
    return result;
}

// SQL on a database file: statements, or one column of integers.
class database {
   public:
    explicit database(const std::string& name) { sqlite3_open(name.c_str(), &db); }
    ~database() { sqlite3_close(db); }
    bool execute(const std::string& sql) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    std::vector<int64_t> column(const std::string& sql) const {
        std::vector<int64_t> values;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) values.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return values;
    }
    int64_t number(const std::string& sql) const {
        const std::vector<int64_t> values = column(sql);
        return values.empty() ? -1 : values[0];
    }

   private:
    sqlite3* db = nullptr;
};

// A run recorded by the tool, made once for the tests that read a real run.
class TreeOfARecordedRun : public ::testing::Test {
   protected:
    static void SetUpTestSuite() {
        folder = new scratch_folder();
        run_in(*folder, "run --seed 1 --frames 20000 --births-db run.sqlite");
    }
    static void TearDownTestSuite() { delete folder; }
    static scratch_folder* folder;
};

scratch_folder* TreeOfARecordedRun::folder = nullptr;

// Node labels of a Newick text: the serials, each counted once.
std::set<int64_t> serials_in(const std::string& newick) {
    std::set<int64_t> serials;
    static const std::regex label("[(,)]([0-9]+)\\[");
    for (auto m = std::sregex_iterator(newick.begin(), newick.end(), label); m != std::sregex_iterator(); ++m)
        serials.insert(std::stoll((*m)[1]));
    return serials;
}

// A genealogy known in advance, added by hand as run 2 of a database the tool made (so the
// tables are its own): founders 1, 2 and 3 at clock 1000; 4 of 1 and 2 at 1100; 5 of 4 and 2
// at 1300; 6 of 2 and 1 at 1200; 7 a clone of 1 at 1250. 1, 3, 4 and 7 die; 2, 5 and 6 live.
void add_known_run(database* db) {
    ASSERT_TRUE(
        db->execute("INSERT INTO runs (run_id, seed, criterion, frames, last_sample)"
                    " VALUES (2, 5, 'normal', 600, 1600)"));
    const char* const births[] = {"1, 1000, 0, 0, 1, 0, 1", "2, 1000, 0, 0, 2, 0, 1",
                                  "3, 1000, 0, 0, 3, 0, 1", "4, 1100, 1, 2, 1, 1, 0",
                                  "5, 1300, 4, 2, 1, 2, 0", "6, 1200, 2, 1, 2, 1, 0",
                                  "7, 1250, 1, 0, 1, 1, 0"};
    for (const char* birth : births)
        ASSERT_TRUE(
            db->execute(std::string("INSERT INTO births (run_id, serial, clock, first_parent, second_parent,"
                                    " family, generation, at_start, genome, num_parts) VALUES (2, ") +
                        birth + ", zeroblob(1000), 1)"));
    for (const char* death : {"1, 1600", "3, 1050", "4, 1500", "7, 1400"})
        ASSERT_TRUE(db->execute(std::string("INSERT INTO deaths VALUES (2, ") + death + ", 'old age')"));
    for (const char* sample : {"1000, 3", "1100, 3", "1200, 4", "1300, 6", "1400, 5", "1500, 4", "1600, 3"})
        ASSERT_TRUE(db->execute(std::string("INSERT INTO samples VALUES (2, ") + sample + ")"));
}

TEST(Tree, AKnownGenealogyGivesTheExpectedNewickAndGgmullerFiles) {
    scratch_folder folder;
    ASSERT_EQ(run_in(folder, "run --seed 1 --frames 0 --births-db known.sqlite").status, 0);
    {
        database db(folder.file("known.sqlite"));
        add_known_run(&db);
    }
    const std::map<int, std::string> l = {{1, "1[&generation=0,family=1,second_parent=0,died=1600]"},
                                          {2, "2[&generation=0,family=2,second_parent=0,died=alive]"},
                                          {3, "3[&generation=0,family=3,second_parent=0,died=1050]"},
                                          {4, "4[&generation=1,family=1,second_parent=2,died=1500]"},
                                          {5, "5[&generation=2,family=1,second_parent=2,died=alive]"},
                                          {6, "6[&generation=1,family=2,second_parent=1,died=alive]"},
                                          {7, "7[&generation=1,family=1,second_parent=0,died=1400]"}};
    struct tree_case {
        const char* options;
        std::string newick;
    };
    const tree_case cases[] = {
        {"", "((" + l.at(1) + ":0,(" + l.at(4) + ":0," + l.at(5) + ":200)" + l.at(4) + ":100," + l.at(7) +
                 ":250)" + l.at(1) + ":0,(" + l.at(2) + ":0," + l.at(6) + ":200)" + l.at(2) + ":0," +
                 l.at(3) + ":0);\n"},
        {"--living", "(((" + l.at(5) + ":200)" + l.at(4) + ":100)" + l.at(1) + ":0,(" + l.at(2) + ":0," +
                         l.at(6) + ":200)" + l.at(2) + ":0);\n"},
        {"--serial 5", "(((" + l.at(5) + ":200)" + l.at(4) + ":100)" + l.at(1) + ":0);\n"},
    };
    for (const tree_case& c : cases) {
        const cli_result result =
            run_in(folder, std::string("tree known.sqlite --newick tree.nwk ") + c.options);
        ASSERT_EQ(result.status, 0) << c.options << ": " << result.err;
        EXPECT_EQ(read_file(folder.file("tree.nwk")), c.newick) << c.options;
    }
    ASSERT_EQ(run_in(folder, "tree known.sqlite --muller-csv families").status, 0);
    EXPECT_EQ(read_file(folder.file("families_population.csv")),
              "Generation,Identity,Population\n"
              "1000,0,0\n1000,1,1\n1000,2,1\n1000,3,1\n"
              "1100,0,0\n1100,1,2\n1100,2,1\n"
              "1200,0,0\n1200,1,2\n1200,2,2\n"
              "1300,0,0\n1300,1,4\n1300,2,2\n"
              "1400,0,0\n1400,1,3\n1400,2,2\n"
              "1500,0,0\n1500,1,2\n1500,2,2\n"
              "1600,0,0\n1600,1,1\n1600,2,2\n");
    EXPECT_EQ(read_file(folder.file("families_adjacency.csv")), "Parent,Identity\n0,1\n0,2\n0,3\n");
    // Run 1, the tool's own, is there too: 200 founders and nobody else.
    const cli_result first = run_in(folder, "tree known.sqlite --run 1 --newick first.nwk");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(nlohmann::json::parse(first.out)["newick"]["tips"], 200);
    EXPECT_EQ(serials_in(read_file(folder.file("first.nwk"))).size(), 200u);
}

TEST(Tree, RefusalsNameTheirReason) {
    scratch_folder folder;
    ASSERT_EQ(run_in(folder, "run --seed 1 --frames 0 --births-db known.sqlite").status, 0);
    struct refusal_case {
        const char* arguments;
        int status;
        const char* says;
    };
    const refusal_case cases[] = {
        {"tree missing.sqlite --newick t.nwk", 1, "missing.sqlite: no such file"},
        {"tree known.sqlite --run 9 --newick t.nwk", 1, "holds no run 9"},
        {"tree known.sqlite --newick t.nwk --serial 999", 1, "holds no birth of serial 999 in run 1"},
        {"tree known.sqlite --muller m.png --size 100x50", 2, "too small for a Muller plot"},
        {"tree known.sqlite --living", 2, "--newick"},
        {"tree known.sqlite --newick t.nwk --living --serial 3", 2, "excludes"},
    };
    for (const refusal_case& c : cases) {
        const cli_result result = run_in(folder, c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << c.arguments << ": " << result.err;
        EXPECT_FALSE(fs::exists(folder.file("t.nwk"))) << c.arguments;
    }
}

// The field's tree readers, each through a script that prints what it read as one JSON line.
struct tree_reader {
    const char* program;
    const char* script;
};
const tree_reader TREE_READERS[] = {{BRINEMERE_PYTHON, "newick_check.py"},
                                    {BRINEMERE_RSCRIPT, "newick_check.R"}};

// What the reader read of a Newick file in the folder; null (and a failure) when it could not.
nlohmann::json read_tree_with(const tree_reader& reader, const scratch_folder& folder,
                              const std::string& file) {
    const cli_result read = run_in(
        folder, "'" BRINEMERE_SOURCE "/tests/" + std::string(reader.script) + "' " + file, reader.program);
    EXPECT_EQ(read.status, 0) << reader.script << ": " << read.err;
    return read.status == 0 ? nlohmann::json::parse(read.out) : nlohmann::json();
}

// The field's readers, Bio.Phylo (Debian's python3-biopython, for Debian's own interpreter) and
// R's ape (Debian's r-cran-ape), read the tree of a 20000-frame run: one tip per birth, each
// name once, and the depth the last birth's clock. Biopython keeps the comments; ape drops them.
TEST_F(TreeOfARecordedRun, TheFieldsReadersReadTheTreeWithOneTipPerBirth) {
    const cli_result result = run_in(*folder, "tree run.sqlite --newick run.nwk");
    ASSERT_EQ(result.status, 0) << result.err;
    database db(folder->file("run.sqlite"));
    const int64_t births = db.number("SELECT COUNT(*) FROM births");
    const int64_t parents =
        db.number("SELECT COUNT(DISTINCT first_parent) FROM births WHERE first_parent <> 0");
    ASSERT_GT(births, 400);
    const int64_t died = db.number("SELECT COALESCE((SELECT clock FROM deaths WHERE serial = 1), -1)");
    for (const tree_reader& reader : TREE_READERS) {
        const nlohmann::json seen = read_tree_with(reader, *folder, "run.nwk");
        ASSERT_FALSE(seen.is_null()) << reader.script;
        EXPECT_EQ(seen["tips"], births) << reader.script;
        EXPECT_EQ(seen["distinct_tip_names"], births) << reader.script;
        EXPECT_EQ(seen["inner_nodes"], parents) << reader.script;
        EXPECT_EQ(seen["depth"], db.number("SELECT MAX(clock) FROM births")) << reader.script;
        if (seen.contains("comment_of_first_tip")) {
            EXPECT_EQ(seen["comment_of_first_tip"],
                      "&generation=0,family=1,second_parent=0,died=" +
                          (died < 0 ? std::string("alive") : std::to_string(died)));
        }
    }
}

// The living tree holds the living as tips and exactly their ancestors through first parents.
TEST_F(TreeOfARecordedRun, LivingTreeKeepsExactlyTheAncestorsOfTheLiving) {
    const cli_result result = run_in(*folder, "tree run.sqlite --newick living.nwk --living");
    ASSERT_EQ(result.status, 0) << result.err;
    database db(folder->file("run.sqlite"));
    std::map<int64_t, int64_t> first_parent;
    const std::vector<int64_t> serials = db.column("SELECT serial FROM births ORDER BY serial");
    const std::vector<int64_t> parents = db.column("SELECT first_parent FROM births ORDER BY serial");
    for (size_t i = 0; i < serials.size(); ++i) first_parent[serials[i]] = parents[i];
    const std::vector<int64_t> living =
        db.column("SELECT serial FROM births WHERE serial NOT IN (SELECT serial FROM deaths)");
    ASSERT_FALSE(living.empty());
    std::set<int64_t> expected;
    for (int64_t s : living)
        for (int64_t a = s; a != 0 && first_parent.count(a) != 0; a = first_parent[a]) expected.insert(a);
    ASSERT_LT(expected.size(), serials.size());  // something was pruned
    EXPECT_EQ(serials_in(read_file(folder->file("living.nwk"))), expected);
    EXPECT_EQ(nlohmann::json::parse(result.out)["newick"]["tips"], living.size());
    // Its single-child chains read as they stand.
    for (const tree_reader& reader : TREE_READERS) {
        const nlohmann::json seen = read_tree_with(reader, *folder, "living.nwk");
        ASSERT_FALSE(seen.is_null()) << reader.script;
        EXPECT_EQ(seen["tips"], living.size()) << reader.script;
        EXPECT_EQ(seen["distinct_tip_names"], living.size()) << reader.script;
    }
}

// The ggmuller population file's counts add up, at every sample, to the sample's paddlets.
TEST_F(TreeOfARecordedRun, GgmullerPopulationsSumToTheSamples) {
    const cli_result result = run_in(*folder, "tree run.sqlite --muller-csv out/families");
    ASSERT_EQ(result.status, 0) << result.err;
    std::istringstream rows(read_file(folder->file("out/families_population.csv")));
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row, "Generation,Identity,Population");
    std::map<int64_t, int64_t> sums;
    int64_t clock = 0, identity = 0, population = 0;
    char comma = 0;
    while (rows >> clock >> comma >> identity >> comma >> population) sums[clock] += population;
    database db(folder->file("run.sqlite"));
    const std::vector<int64_t> clocks = db.column("SELECT clock FROM samples ORDER BY clock");
    const std::vector<int64_t> paddlets = db.column("SELECT paddlets FROM samples ORDER BY clock");
    ASSERT_EQ(sums.size(), clocks.size());
    for (size_t k = 0; k < clocks.size(); ++k)
        EXPECT_EQ(sums[clocks[k]], paddlets[k]) << "clock " << clocks[k];
}

// From seed 1 one family (55) holds over nine tenths of the living by frame 60000: the plot's
// last column is mostly that family's colour of the F key.
TEST(TreeSlow, MullerPlotOfATakeOverEndsInTheWinnersColour) {
    scratch_folder folder;
    ASSERT_EQ(run_in(folder, "run --seed 1 --frames 60000 --births-db run.sqlite").status, 0);
    const cli_result result = run_in(folder, "tree run.sqlite --muller plot.png --size 500x300");
    ASSERT_EQ(result.status, 0) << result.err;
    database db(folder.file("run.sqlite"));
    const int64_t winner = db.number(
        "SELECT family FROM births WHERE serial NOT IN (SELECT serial FROM deaths)"
        " GROUP BY family ORDER BY COUNT(*) DESC LIMIT 1");
    const decoded_picture picture = decode_png(folder.file("plot.png"));
    ASSERT_EQ(picture.width, 500);
    ASSERT_EQ(picture.height, 300);
    use_client(1, 1);  // the palette
    const uint16_t colour = Zel_palette_pixel(family_color_index(static_cast<uint64_t>(winner)));
    const muller_area_type area = muller_plot_area(500, 300);
    int in_colour = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        const uint8_t* p = picture.pixel(area.right - 1, y);
        in_colour += Zel_rgb555(p[0], p[1], p[2]) == colour;
    }
    EXPECT_GT(in_colour, (area.bottom - area.top) * 8 / 10) << "family " << winner;
    // Each family's number stands on its own band: in and around its box, ink and that
    // family's colour only.
    const nlohmann::json labels = nlohmann::json::parse(result.out)["muller_labels"];
    ASSERT_GE(labels.size(), 2u);
    bool winner_labelled = false;
    for (const nlohmann::json& label : labels) {
        const int64_t family = label["family"];
        winner_labelled |= family == winner;
        const uint16_t band = Zel_palette_pixel(family_color_index(static_cast<uint64_t>(family)));
        const int left = label["left"], top = label["top"], width = label["width"], height = label["height"];
        int ink = 0, elsewhere = 0;
        for (int y = top - 1; y <= top + height; ++y)
            for (int x = left - 1; x <= left + width; ++x) {
                const uint8_t* p = picture.pixel(x, y);
                const uint16_t pixel = Zel_rgb555(p[0], p[1], p[2]);
                ink += pixel == Zel_palette_pixel(BLACK);
                elsewhere += pixel != band && pixel != Zel_palette_pixel(BLACK);
            }
        EXPECT_GT(ink, 10) << "family " << family;
        EXPECT_EQ(elsewhere, 0) << "family " << family;
    }
    EXPECT_TRUE(winner_labelled) << "family " << winner;
}

}  // namespace
