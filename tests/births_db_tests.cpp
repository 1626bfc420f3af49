// brinemere-cli run --births-db: the rows agree with the pool the run saves, an existing file
// is refused unless --append, a killed run leaves a database that opens, and a recorded genome
// comes back out as a paddlet file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "organisms/families.h"
#include "organisms/swimmers.h"
#include "pool/save_load.h"

namespace fs = std::filesystem;

namespace {

// A read-only connection with one-number queries.
class database_reader {
   public:
    explicit database_reader(const std::string& name) {
        opened = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    }
    ~database_reader() { sqlite3_close(db); }
    // The first column of the first row as an integer (-1 when the query fails).
    int64_t number(const std::string& sql) const { return text(sql).empty() ? -1 : std::stoll(text(sql)); }
    std::string text(const std::string& sql) const {
        sqlite3_stmt* st = nullptr;
        std::string value;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) != nullptr)
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return value;
    }
    std::vector<uint8_t> genome(uint64_t serial) const {
        sqlite3_stmt* st = nullptr;
        std::vector<uint8_t> bytes;
        sqlite3_prepare_v2(db, "SELECT genome FROM births WHERE serial = ?", -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, static_cast<int64_t>(serial));
        if (sqlite3_step(st) == SQLITE_ROW) {
            const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(st, 0));
            bytes.assign(blob, blob + sqlite3_column_bytes(st, 0));
        }
        sqlite3_finalize(st);
        return bytes;
    }
    bool opened = false;

   private:
    sqlite3* db = nullptr;
};

class BirthsDatabaseTest : public ::testing::Test {
   protected:
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "brinemere_births_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string path(const std::string& name) const { return folder + "/" + name; }
    // `limits`: shell commands run first in the same shell (ulimit), whose limits the tool inherits.
    int run_cli(const std::string& arguments, const std::string& limits = "") const {
        const std::string command = "cd '" + folder + "' && { " + limits + " '" BRINEMERE_CLI "' " +
                                    arguments + " >/dev/null 2>cli_stderr.txt </dev/null; }";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string read_stderr() const {
        std::ifstream in(path("cli_stderr.txt"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string folder;
};

TEST_F(BirthsDatabaseTest, RowsAgreeWithTheSavedPool) {
    ASSERT_EQ(run_cli("run --seed 5 --scheme primordial --frames 4000 --births-db b.sqlite --save p.brm"), 0);
    uint32_t time = 0;
    ASSERT_TRUE(load_pool_file(&time, path("p.brm").c_str()).ok());
    const database_reader db(path("b.sqlite"));
    ASSERT_TRUE(db.opened);
    const int64_t births = db.number("SELECT COUNT(*) FROM births");
    const int64_t deaths = db.number("SELECT COUNT(*) FROM deaths");
    ASSERT_GT(births, 200);  // the 200 founders and births during the run
    EXPECT_GT(deaths, 0);
    EXPECT_EQ(births - deaths, get_number_of_swimmers());
    EXPECT_EQ(db.number("SELECT SUM(at_start) FROM births"), 200);
    // Every serial the pool gave out is a row, with no gaps.
    EXPECT_EQ(db.number("SELECT MAX(serial) FROM births"), births);
    EXPECT_EQ(static_cast<int64_t>(get_next_birth_serial()), births + 1);
    // Parents are rows or 0 (founders); offspring follow the family and generation rules.
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM births b WHERE (b.first_parent <> 0 AND b.first_parent NOT IN"
                        " (SELECT serial FROM births)) OR (b.second_parent <> 0 AND b.second_parent NOT IN"
                        " (SELECT serial FROM births))"),
              0);
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM births b JOIN births f ON f.serial = b.first_parent"
                        " JOIN births m ON m.serial = b.second_parent WHERE b.family <> f.family OR"
                        " b.generation <> 1 + MAX(f.generation, m.generation)"),
              0);
    EXPECT_EQ(
        db.number("SELECT COUNT(*) FROM deaths d LEFT JOIN births b USING (serial) WHERE b.serial IS NULL"
                  " OR d.clock < b.clock OR d.cause NOT IN ('starvation', 'old age', 'eaten', 'killed')"),
        0);
    // The living paddlets are the rows without a death, with their genomes.
    for (int s = 0; s < get_number_of_swimmers(); ++s) {
        const uint64_t serial = get_swimmer_lineage(s).serial;
        EXPECT_EQ(db.number("SELECT COUNT(*) FROM deaths WHERE serial = " + std::to_string(serial)), 0);
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        EXPECT_EQ(db.genome(serial), std::vector<uint8_t>(sw.dna.gene, sw.dna.gene + NUM_GENES));
    }
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM samples"), 41);  // at the start and every 100 frames
    EXPECT_EQ(db.text("SELECT seed || ' ' || scheme || ' ' || criterion || ' ' || frames FROM runs"),
              "5 primordial normal 4000");

    // The genome of a recorded birth comes back out as a paddlet file.
    ASSERT_EQ(run_cli("extract --births-db b.sqlite --serial 201 --out g.dna"), 0);
    std::ifstream in(path("g.dna"), std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              db.genome(201));
}

TEST_F(BirthsDatabaseTest, AnExistingFileIsRefusedUnlessAppending) {
    ASSERT_EQ(run_cli("run --seed 5 --frames 100 --births-db b.sqlite"), 0);
    EXPECT_EQ(run_cli("run --seed 6 --frames 100 --births-db b.sqlite"), 2);
    ASSERT_EQ(run_cli("run --seed 6 --frames 100 --births-db b.sqlite --append"), 0);
    const database_reader db(path("b.sqlite"));
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM runs"), 2);
    EXPECT_EQ(db.number("SELECT COUNT(DISTINCT run_id) FROM births"), 2);
    std::ofstream(path("not_a_database.sqlite")) << "just text, no database";
    EXPECT_EQ(run_cli("run --seed 5 --frames 100 --births-db not_a_database.sqlite --append"), 1);
}

// A genome that is not 1000 bytes is reported as damaged, not as missing; nothing is written.
TEST_F(BirthsDatabaseTest, ADamagedGenomeIsReportedAsDamaged) {
    ASSERT_EQ(run_cli("run --seed 5 --frames 100 --births-db b.sqlite"), 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("b.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "UPDATE births SET genome = x'0102' WHERE serial = 4", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(run_cli("extract --births-db b.sqlite --serial 4 --out x.dna"), 1);
    EXPECT_EQ(read_stderr(),
              "brinemere-cli: b.sqlite: the genome of birth 4 is damaged (2 bytes where a genome "
              "has 1000)\n");
    EXPECT_EQ(run_cli("extract --births-db b.sqlite --serial 99999 --out x.dna"), 1);
    EXPECT_NE(read_stderr().find("holds no birth of serial 99999"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("x.dna")));
}

// A database that cannot be written (here the file-size limit) says why, in one line, and is
// never called "not a births database".
TEST_F(BirthsDatabaseTest, AFailedWriteSaysWhyNotThatTheFileIsNoDatabase) {
    for (const char* limit : {"8", "400"}) {
        SCOPED_TRACE(limit);
        fs::remove(path("b.sqlite"));
        fs::remove(path("b.sqlite-wal"));
        fs::remove(path("b.sqlite-shm"));
        EXPECT_EQ(run_cli("run --seed 1 --frames 3000 --births-db b.sqlite",
                          std::string("trap '' XFSZ; ulimit -f ") + limit + ";"),
                  1);
        const std::string said = read_stderr();
        EXPECT_EQ(said.rfind("brinemere-cli: b.sqlite: cannot be written: ", 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

TEST_F(BirthsDatabaseTest, RecordingChangesNothingInTheRun) {
    ASSERT_EQ(run_cli("run --seed 8 --scheme neighborhoods --frames 1500 --save plain.brm"), 0);
    ASSERT_EQ(
        run_cli("run --seed 8 --scheme neighborhoods --frames 1500 --save recorded.brm --births-db b.sqlite"),
        0);
    const auto bytes = [this](const std::string& name) {
        std::ifstream in(path(name), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_FALSE(bytes("plain.brm").empty());
    EXPECT_EQ(bytes("plain.brm"), bytes("recorded.brm"));
    EXPECT_EQ(bytes("plain.brm.families"), bytes("recorded.brm.families"));
}

// Runs appending to one database at once wait for each other's short writes: every one ends
// with exit 0 and its pool, and its record is the same as that of the same run appended alone.
TEST_F(BirthsDatabaseTest, RunsInParallelAppendingToOneDatabaseAreEachRecordedWhole) {
    constexpr int RUNS = 6;
    ASSERT_EQ(run_cli("run --seed 1 --frames 100 --births-db parallel.sqlite"), 0);
    ASSERT_EQ(run_cli("run --seed 1 --frames 100 --births-db alone.sqlite"), 0);
    const std::string run = "'" BRINEMERE_CLI "' run --frames 3000 --births-db parallel.sqlite --append";
    std::string command = "cd '" + folder + "' && failed=0 && pids= &&";
    for (int seed = 2; seed < 2 + RUNS; ++seed) {
        const std::string k = std::to_string(seed);
        command += " { " + run + " --seed " + k + " --save p" + k + ".brm 2>err" + k +
                   ".txt & pids=\"$pids $!\"; } &&";
    }
    command += " for p in $pids; do wait $p || failed=1; done; exit $failed";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (int seed = 2; seed < 2 + RUNS; ++seed)
        ASSERT_EQ(
            run_cli("run --frames 3000 --births-db alone.sqlite --append --seed " + std::to_string(seed)), 0);
    const database_reader parallel(path("parallel.sqlite")), alone(path("alone.sqlite"));
    EXPECT_EQ(parallel.number("SELECT COUNT(*) FROM runs"), RUNS + 1);
    const std::string record =
        "SELECT (SELECT COUNT(*) FROM births b WHERE b.run_id = r.run_id) || ' ' ||"
        " (SELECT COUNT(*) FROM deaths d WHERE d.run_id = r.run_id) || ' ' ||"
        " (SELECT COUNT(*) FROM samples s WHERE s.run_id = r.run_id) || ' ' ||"
        " (SELECT SUM(clock + serial) FROM births b WHERE b.run_id = r.run_id) || ' ' || r.last_sample"
        " FROM runs r WHERE r.seed = ";
    for (int seed = 2; seed < 2 + RUNS; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string recorded = parallel.text(record + std::to_string(seed));
        EXPECT_EQ(recorded, alone.text(record + std::to_string(seed)));
        EXPECT_EQ(recorded.substr(recorded.rfind(' ') + 1), "3000");
        uint32_t time = 0;
        EXPECT_TRUE(load_pool_file(&time, path("p" + std::to_string(seed) + ".brm").c_str()).ok());
        EXPECT_EQ(time, 3000u);
    }
}

// Another program holding the database's lock for longer than the wait stops the record, not
// the run: one line says so, the pool is saved, the exit status is 1 and the database holds
// nothing of the run.
TEST_F(BirthsDatabaseTest, ALockHeldPastTheWaitIsSaidAndThePoolIsStillSaved) {
    ASSERT_EQ(run_cli("run --seed 1 --frames 100 --births-db b.sqlite"), 0);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path("b.sqlite").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(
        run_cli("run --seed 2 --frames 300 --births-db b.sqlite --append --births-db-wait 0 --save p.brm"),
        1);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(read_stderr(),
              "brinemere-cli: b.sqlite: is locked by another program (waited 0 s); this run is not recorded, "
              "the run goes on\n");
    uint32_t time = 0;
    EXPECT_TRUE(load_pool_file(&time, path("p.brm").c_str()).ok());
    EXPECT_EQ(time, 300u);
    const database_reader db(path("b.sqlite"));
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM runs"), 1);
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM births WHERE run_id <> 1"), 0);
}

TEST_F(BirthsDatabaseTest, AKilledRunLeavesADatabaseThatOpens) {
    const std::string db_name = path("killed.sqlite");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (freopen("/dev/null", "w", stderr) == nullptr) _exit(127);
        execl(BRINEMERE_CLI, BRINEMERE_CLI, "run", "--seed", "9", "--scheme", "primordial", "--frames",
              "1000000", "--births-db", db_name.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Kill it mid-run, once a few samples are in.
    int64_t samples = 0;
    for (int wait = 0; wait < 600 && samples < 5; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const database_reader db(db_name);
        if (db.opened) samples = db.number("SELECT COUNT(*) FROM samples");
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_GE(samples, 5);
    const database_reader db(db_name);
    ASSERT_TRUE(db.opened);
    EXPECT_EQ(db.text("PRAGMA integrity_check"), "ok");
    // Every row belongs to a committed sample.
    const int64_t last = db.number("SELECT last_sample FROM runs");
    EXPECT_EQ(db.number("SELECT MAX(clock) FROM samples"), last);
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM births WHERE clock > " + std::to_string(last)), 0);
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM deaths WHERE clock > " + std::to_string(last)), 0);
}

}  // namespace
