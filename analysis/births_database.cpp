// The births database: the population's birth and death observers write rows through prepared
// statements inside the open transaction; each statistics sample commits it.
#include "analysis/births_database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "driver/control.h"
#include "organisms/attraction.h"
#include "organisms/families.h"
#include "organisms/species.h"
#include "organisms/swimmers.h"
#include "ui/run_state.h"

namespace {

constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS runs (run_id INTEGER PRIMARY KEY, seed INTEGER, clock INTEGER, scheme TEXT,"
    " criterion TEXT, frames INTEGER, loaded_pool TEXT, last_sample INTEGER, version TEXT, command_line TEXT,"
    " settings TEXT);"
    "CREATE TABLE IF NOT EXISTS births (run_id INTEGER NOT NULL, serial INTEGER NOT NULL, clock INTEGER NOT "
    "NULL,"
    " first_parent INTEGER NOT NULL, second_parent INTEGER NOT NULL, family INTEGER NOT NULL,"
    " generation INTEGER NOT NULL, at_start INTEGER NOT NULL, genome BLOB NOT NULL, num_parts INTEGER NOT "
    "NULL,"
    " share_red REAL, share_orange REAL, share_yellow REAL, share_green REAL, share_blue REAL,"
    " share_violet REAL, species INTEGER, PRIMARY KEY (run_id, serial));"
    "CREATE TABLE IF NOT EXISTS deaths (run_id INTEGER NOT NULL, serial INTEGER NOT NULL, clock INTEGER NOT "
    "NULL,"
    " cause TEXT NOT NULL, PRIMARY KEY (run_id, serial));"
    "CREATE TABLE IF NOT EXISTS samples (run_id INTEGER NOT NULL, clock INTEGER NOT NULL,"
    " paddlets INTEGER NOT NULL, PRIMARY KEY (run_id, clock));"
    "CREATE TABLE IF NOT EXISTS species (run_id INTEGER NOT NULL, species INTEGER NOT NULL,"
    " parent_species INTEGER NOT NULL, clock INTEGER NOT NULL, at_start INTEGER NOT NULL,"
    " genome BLOB NOT NULL, PRIMARY KEY (run_id, species));";

// A database written before species were recorded gets the column (empty in its old rows).
constexpr const char* BIRTHS_SPECIES_COLUMN = "ALTER TABLE births ADD COLUMN species INTEGER";

// A sample's rows wait in tables of this connection's own (in memory, never locked by another
// program) and go into the file in one short transaction, so that runs in parallel hold the
// file's write lock only for the moment each sample's rows take.
constexpr const char* PENDING_TABLES =
    "PRAGMA temp_store = MEMORY;"
    "CREATE TEMP TABLE pending_births AS SELECT * FROM main.births WHERE 0;"
    "CREATE TEMP TABLE pending_deaths AS SELECT * FROM main.deaths WHERE 0;"
    "CREATE TEMP TABLE pending_species AS SELECT * FROM main.species WHERE 0;";
// Species first: a birth's species row goes in with it.
constexpr const char* MOVE_PENDING_ROWS =
    "INSERT INTO main.species SELECT * FROM temp.pending_species;"
    "INSERT INTO main.births SELECT * FROM temp.pending_births;"
    "INSERT INTO main.deaths SELECT * FROM temp.pending_deaths;";
constexpr const char* CLEAR_PENDING_ROWS =
    "DELETE FROM temp.pending_species; DELETE FROM temp.pending_births; DELETE FROM temp.pending_deaths;";

constexpr const char* CAUSE_NAMES[NUM_DEATH_CAUSES] = {"starvation", "old age", "eaten", "killed"};

// The open database, its prepared statements and this run's row, and how writing has gone.
struct births_database_state_type {
    sqlite3* database;
    sqlite3_stmt* insert_birth;
    sqlite3_stmt* insert_death;
    sqlite3_stmt* insert_sample;
    sqlite3_stmt* update_run;
    sqlite3_stmt* insert_species;
    int64_t run_id;
    uint64_t next_species;                            // the species recorded so far have lower ids
    int wait_seconds = BIRTHS_DATABASE_WAIT_SECONDS;  // how long a write waits for another program's lock
    bool failed;
    bool locked;                // the failure was another program's lock, held longer than the wait
    std::string first_failure;  // why the first failed statement failed
    swimmer_type record;        // large: kept out of the observers' stack frames
};

births_database_state_type births = {};

std::string database_problem(const std::string& why);

bool is_lock_error(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// Later statements overwrite SQLite's error, so the first failure's reason is kept.
void note_failure() {
    if (!births.failed) {
        births.first_failure = database_problem("cannot be written");
        births.locked = is_lock_error(sqlite3_extended_errcode(births.database));
    }
    births.failed = true;
}

bool execute(const char* sql) {
    if (sqlite3_exec(births.database, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    note_failure();
    return false;
}

// A database an older brinemere-cli made has runs without the provenance columns; --append adds
// them, so every run row can say what made it.
bool add_missing_provenance_columns() {
    for (const char* column : {"version", "command_line", "settings"}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(births.database,
                               "SELECT COUNT(*) FROM pragma_table_info('runs') WHERE name = ?", -1, &st,
                               nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_text(st, 1, column, -1, SQLITE_STATIC);
        const bool present = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
        sqlite3_finalize(st);
        if (!present && !execute((std::string("ALTER TABLE runs ADD COLUMN ") + column + " TEXT").c_str()))
            return false;
    }
    return true;
}

void step_and_reset(sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE) note_failure();
    sqlite3_reset(statement);
}

void write_birth(int s, bool at_start) {
    get_swimmer_data(s, &births.record);
    const lineage_type l = get_swimmer_lineage(s);
    attraction_traits_type traits;
    measure_attraction_traits(&births.record, &traits);
    sqlite3_stmt* st = births.insert_birth;
    sqlite3_bind_int64(st, 1, births.run_id);
    sqlite3_bind_int64(st, 2, static_cast<int64_t>(l.serial));
    sqlite3_bind_int64(st, 3, get_time());
    sqlite3_bind_int64(st, 4, static_cast<int64_t>(l.first_parent));
    sqlite3_bind_int64(st, 5, static_cast<int64_t>(l.second_parent));
    sqlite3_bind_int64(st, 6, static_cast<int64_t>(l.family));
    sqlite3_bind_int64(st, 7, l.generation);
    sqlite3_bind_int(st, 8, at_start ? 1 : 0);
    sqlite3_bind_blob(st, 9, births.record.dna.gene, NUM_GENES, SQLITE_STATIC);
    sqlite3_bind_int(st, 10, births.record.num_parts);
    for (int c = 0; c < NUM_PART_COLORS; ++c) sqlite3_bind_double(st, 11 + c, traits.color_share[c]);
    sqlite3_bind_int64(st, 17, static_cast<int64_t>(get_swimmer_species(s)));
    step_and_reset(st);
}

void write_species(const species_entry_type& species, bool at_start) {
    sqlite3_stmt* st = births.insert_species;
    sqlite3_bind_int64(st, 1, births.run_id);
    sqlite3_bind_int64(st, 2, static_cast<int64_t>(species.id));
    sqlite3_bind_int64(st, 3, static_cast<int64_t>(species.parent));
    sqlite3_bind_int64(st, 4, species.arose);
    sqlite3_bind_int(st, 5, at_start ? 1 : 0);
    sqlite3_bind_blob(st, 6, species.representative.gene, NUM_GENES, SQLITE_STATIC);
    step_and_reset(st);
}

// A birth that founded a species records the species first.
void on_birth(int s) {
    const uint64_t species = get_swimmer_species(s);
    if (species >= births.next_species) {
        const species_entry_type* entry = find_species(species);
        if (entry != nullptr) write_species(*entry, false);
        births.next_species = species + 1;
    }
    write_birth(s, false);
}

// The species with living members when recording begins (the others left no paddlet to record).
void write_species_at_start() {
    for (int k = 0; k < get_species_table_size(); ++k) {
        const species_entry_type species = get_species_entry(k);
        if (species.members > 0) write_species(species, true);
    }
    births.next_species = get_next_species_id();
}

void on_death(int s, DeathCause cause) {
    sqlite3_bind_int64(births.insert_death, 1, births.run_id);
    sqlite3_bind_int64(births.insert_death, 2, static_cast<int64_t>(get_swimmer_lineage(s).serial));
    sqlite3_bind_int64(births.insert_death, 3, get_time());
    sqlite3_bind_text(births.insert_death, 4, CAUSE_NAMES[cause], -1, SQLITE_STATIC);
    step_and_reset(births.insert_death);
}

bool prepare(const char* sql, sqlite3_stmt** statement) {
    return sqlite3_prepare_v2(births.database, sql, -1, statement, nullptr) == SQLITE_OK;
}

// True when the births table has a species column (false for a database of an older program).
bool births_have_species_column() {
    sqlite3_stmt* st = nullptr;
    if (!prepare("SELECT species FROM births LIMIT 0", &st)) {
        sqlite3_finalize(st);
        return false;
    }
    sqlite3_finalize(st);
    return true;
}

bool insert_run(const births_run_type& run) {
    sqlite3_stmt* st = nullptr;
    if (!prepare(
            "INSERT INTO runs (seed, clock, scheme, criterion, frames, loaded_pool, last_sample, version,"
            " command_line, settings) VALUES (?, ?, ?, ?, ?, ?, NULL, ?, ?, ?)",
            &st))
        return false;
    sqlite3_bind_text(st, 7, run.version.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 8, run.command_line.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 9, run.settings.c_str(), -1, SQLITE_TRANSIENT);
    if (run.seed >= 0) sqlite3_bind_int64(st, 1, run.seed);
    if (run.seed < 0) sqlite3_bind_int64(st, 2, run.clock);
    if (!run.scheme.empty()) sqlite3_bind_text(st, 3, run.scheme.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, run.criterion.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 5, static_cast<int64_t>(run.frames));
    if (!run.loaded_pool.empty()) sqlite3_bind_text(st, 6, run.loaded_pool.c_str(), -1, SQLITE_TRANSIENT);
    const bool done = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    births.run_id = sqlite3_last_insert_rowid(births.database);
    return done;
}

void finalize_statements() {
    for (sqlite3_stmt** st : {&births.insert_birth, &births.insert_death, &births.insert_sample,
                              &births.update_run, &births.insert_species}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
}

// A file that failed to write is not called "not a births database". SQLite says "database or
// disk is full" for both; no page limit is set here, so it is the disk.
std::string database_problem(const std::string& why) {
    if (births.database == nullptr) return why;
    if (is_lock_error(sqlite3_errcode(births.database)))
        return "is locked by another program (waited " + std::to_string(births.wait_seconds) + " s)";
    switch (sqlite3_errcode(births.database)) {
        case SQLITE_FULL:
            return "cannot be written: the disk is full";
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
            return std::string("cannot be written: ") +
                   (sqlite3_system_errno(births.database) != 0
                        ? std::strerror(sqlite3_system_errno(births.database))
                        : sqlite3_errmsg(births.database));
        default:
            return why + ": " + sqlite3_errmsg(births.database);
    }
}

bool give_up(const std::string& why, std::string* problem) {
    *problem = births.failed ? births.first_failure : database_problem(why);
    finalize_statements();
    sqlite3_close(births.database);
    births.database = nullptr;
    return false;
}

}  // namespace

std::string births_database_problem() {
    return births.failed ? births.first_failure : database_problem("cannot be written");
}

std::string births_database_input_problem(const std::string& name) {
    struct stat existing;
    if (stat(name.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return "cannot be read: not a regular file";
    return "";
}

bool open_births_database(const std::string& name, bool append, const births_run_type& run,
                          std::string* problem) {
    struct stat existing;
    if (!append && stat(name.c_str(), &existing) == 0) {
        *problem = "exists already (give --append to add this run to it)";
        return false;
    }
    // SQLite would wait on a named pipe for a writer that never comes.
    *problem = births_database_input_problem(name);
    if (!problem->empty()) return false;
    births.failed = false;
    births.locked = false;
    births.first_failure.clear();
    if (sqlite3_open_v2(name.c_str(), &births.database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        return give_up("cannot be opened", problem);
    sqlite3_busy_timeout(births.database, births.wait_seconds * 1000);
    // A write-ahead log: a commit reaches the log without waiting for the disk, and a killed process
    // leaves every committed sample (the next opening takes the log in).
    // The species column first: the pending tables copy the births table's columns.
    if (!execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") || !execute(SCHEMA) ||
        !add_missing_provenance_columns() ||
        (!births_have_species_column() && !execute(BIRTHS_SPECIES_COLUMN)) || !execute(PENDING_TABLES))
        return give_up("is not a births database", problem);
    if (!prepare(
            "INSERT INTO temp.pending_births (run_id, serial, clock, first_parent, second_parent, family,"
            " generation, at_start, genome, num_parts, share_red, share_orange, share_yellow, share_green,"
            " share_blue, share_violet, species) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            &births.insert_birth) ||
        !prepare("INSERT INTO temp.pending_species VALUES (?, ?, ?, ?, ?, ?)", &births.insert_species) ||
        !prepare("INSERT INTO temp.pending_deaths VALUES (?, ?, ?, ?)", &births.insert_death) ||
        !prepare("INSERT INTO main.samples VALUES (?, ?, ?)", &births.insert_sample) ||
        !prepare("UPDATE main.runs SET last_sample = ? WHERE run_id = ?", &births.update_run))
        return give_up("is not a births database", problem);
    // The run's row, the paddlets alive now and the first sample go in together, or none of them.
    if (!execute("BEGIN IMMEDIATE")) return give_up("cannot be written", problem);
    if (!insert_run(run)) {
        note_failure();
        execute("ROLLBACK");
        return give_up("cannot be written", problem);
    }
    write_species_at_start();
    for (int s = 0; s < MAX_SWIMMERS; ++s)
        if (get_swimmer_alive(s)) write_birth(s, true);
    if (!commit_births_sample()) return give_up("cannot be written", problem);
    set_population_observers(on_birth, on_death);
    return true;
}

void set_births_database_wait(int seconds) {
    births.wait_seconds = seconds;
}

bool births_database_locked() {
    return births.locked;
}

// The sample's row and the rows waiting since the last one, in one transaction: all of them or,
// when anything fails (another program's lock outlasting the wait, a full disk), none.
bool commit_births_sample() {
    const bool begun = !sqlite3_get_autocommit(births.database) || execute("BEGIN IMMEDIATE");
    if (begun) {
        execute(MOVE_PENDING_ROWS);
        sqlite3_bind_int64(births.insert_sample, 1, births.run_id);
        sqlite3_bind_int64(births.insert_sample, 2, get_time());
        sqlite3_bind_int(births.insert_sample, 3, get_number_of_swimmers());
        step_and_reset(births.insert_sample);
        sqlite3_bind_int64(births.update_run, 1, get_time());
        sqlite3_bind_int64(births.update_run, 2, births.run_id);
        step_and_reset(births.update_run);
        if (!births.failed) execute("COMMIT");
        if (births.failed) sqlite3_exec(births.database, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (births.failed) {
        set_population_observers(nullptr, nullptr);
        return false;
    }
    execute(CLEAR_PENDING_ROWS);
    return !births.failed;
}

// The births and deaths since the last sample go in too, in a transaction of their own.
bool close_births_database() {
    set_population_observers(nullptr, nullptr);
    if (births.database == nullptr) return false;
    if (!births.failed && execute("BEGIN IMMEDIATE")) {
        execute(MOVE_PENDING_ROWS);
        if (!births.failed) execute("COMMIT");
        if (births.failed) sqlite3_exec(births.database, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    finalize_statements();
    const bool closed = sqlite3_close(births.database) == SQLITE_OK;
    births.database = nullptr;
    return closed && !births.failed;
}

namespace {

// Why reading failed, by what SQLite says: another program's lock, a file or folder that may
// not be written (SQLite could not make what a reader needs beside the file), or `otherwise`.
std::string reading_problem(sqlite3* db, const std::string& otherwise) {
    const int code = sqlite3_errcode(db);
    if (is_lock_error(code))
        return "is locked by another program (waited " + std::to_string(BIRTHS_DATABASE_WAIT_SECONDS) + " s)";
    if (code == SQLITE_READONLY || code == SQLITE_CANTOPEN)
        return std::string("cannot be read: ") + sqlite3_errmsg(db) +
               " (the file or its folder is read-only)";
    if (code == SQLITE_IOERR || code == SQLITE_FULL)
        return std::string("cannot be read: ") + sqlite3_errmsg(db);
    return otherwise + sqlite3_errmsg(db);
}

// Whether the first page of the schema can be read.
bool readable(sqlite3* db) {
    return sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The file name as an SQLite URI, asking that the file be read as it stands (no locks, no files
// beside it).
std::string immutable_uri(const std::string& name) {
    std::string uri = "file:";
    for (const char c : name) {
        if (c == '?' || c == '#' || c == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// Whether a write-ahead log with rows in it lies beside the file.
bool has_write_ahead_log(const std::string& name) {
    struct stat log;
    return stat((name + "-wal").c_str(), &log) == 0 && log.st_size > 0;
}

sqlite3* open_read_only(const std::string& name, int flags) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | flags, nullptr);
    if (db != nullptr) sqlite3_busy_timeout(db, BIRTHS_DATABASE_WAIT_SECONDS * 1000);
    return db;
}

// The database opened for reading; false with *problem set (and nothing left open) when it cannot be.
// A database in a read-only file or folder, where SQLite cannot make its shared-memory file, is
// read as it stands when no log beside it holds rows: then nobody is writing it.
bool open_for_reading(const std::string& name, sqlite3** db, std::string* problem) {
    *problem = births_database_input_problem(name);
    if (!problem->empty()) return false;
    *db = open_read_only(name, 0);
    if (*db != nullptr && readable(*db)) return true;
    const int code = *db == nullptr ? SQLITE_NOMEM : sqlite3_errcode(*db);
    if ((code == SQLITE_READONLY || code == SQLITE_CANTOPEN) && !has_write_ahead_log(name)) {
        sqlite3_close(*db);
        *db = open_read_only(immutable_uri(name), SQLITE_OPEN_URI);
        if (*db != nullptr && readable(*db)) return true;
    }
    *problem = *db == nullptr ? "cannot be opened" : reading_problem(*db, "is not a births database: ");
    sqlite3_close(*db);
    *db = nullptr;
    return false;
}

// The statement, or null with *problem saying that the file is no births database.
sqlite3_stmt* prepare_reading(sqlite3* db, const char* sql, std::string* problem) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) return st;
    *problem = reading_problem(db, "is not a births database: ");
    sqlite3_finalize(st);
    return nullptr;
}

// The row statement's last step ended the rows; else *problem says why reading stopped.
bool finished_reading(sqlite3* db, int step, std::string* problem) {
    if (step == SQLITE_DONE) return true;
    *problem = reading_problem(db, "cannot be read: ");
    return false;
}

}  // namespace

bool read_recorded_genome(const std::string& name, int64_t wanted_run, uint64_t serial, uint8_t* genome,
                          std::string* problem) {
    sqlite3* db = nullptr;
    if (!open_for_reading(name, &db, problem)) return false;
    bool found = false;
    sqlite3_stmt* st = prepare_reading(db,
                                       "SELECT genome FROM births WHERE serial = ?1 AND run_id ="
                                       " (CASE WHEN ?2 > 0 THEN ?2 ELSE (SELECT MAX(run_id) FROM runs) END)",
                                       problem);
    if (st != nullptr) {
        sqlite3_bind_int64(st, 1, static_cast<int64_t>(serial));
        sqlite3_bind_int64(st, 2, wanted_run);
        const int step = sqlite3_step(st);
        if (step == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_BLOB &&
            sqlite3_column_bytes(st, 0) == NUM_GENES) {
            std::memcpy(genome, sqlite3_column_blob(st, 0), NUM_GENES);
            found = true;
        } else if (step == SQLITE_ROW) {
            *problem = "the genome of birth " + std::to_string(serial) + " is damaged (" +
                       std::to_string(sqlite3_column_bytes(st, 0)) + " bytes where a genome has " +
                       std::to_string(NUM_GENES) + ")";
        } else if (step == SQLITE_DONE) {
            *problem = "holds no birth of serial " + std::to_string(serial) + " in that run";
        } else {
            *problem = std::string("cannot be read: ") + sqlite3_errmsg(db);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return found;
}

namespace {

constexpr uint64_t ROWS_BETWEEN_PROGRESS_REPORTS = 4096;

// The run asked for (the last one for 0) and the number of its birth and of its death rows.
bool find_recorded_run(sqlite3* db, int64_t wanted_run, recorded_run_type* run, uint64_t* birth_rows,
                       uint64_t* death_rows, std::string* problem) {
    sqlite3_stmt* st = prepare_reading(db,
                                       "SELECT r, (SELECT COUNT(*) FROM births WHERE run_id = r),"
                                       " (SELECT COUNT(*) FROM deaths WHERE run_id = r) FROM (SELECT"
                                       " (CASE WHEN ?1 > 0 THEN (SELECT run_id FROM runs WHERE run_id = ?1)"
                                       " ELSE (SELECT MAX(run_id) FROM runs) END) AS r)",
                                       problem);
    if (st == nullptr) return false;
    sqlite3_bind_int64(st, 1, wanted_run);
    const int step = sqlite3_step(st);
    const bool found = step == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL;
    if (found) {
        run->run_id = sqlite3_column_int64(st, 0);
        *birth_rows = static_cast<uint64_t>(sqlite3_column_int64(st, 1));
        *death_rows = static_cast<uint64_t>(sqlite3_column_int64(st, 2));
    } else if (step == SQLITE_ROW) {
        *problem = wanted_run > 0 ? "holds no run " + std::to_string(wanted_run) : "holds no run";
    } else {
        *problem = std::string("cannot be read: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    return found;
}

uint32_t column_clock(sqlite3_stmt* st, int column) {
    return static_cast<uint32_t>(sqlite3_column_int64(st, column));
}

uint64_t column_serial(sqlite3_stmt* st, int column) {
    return static_cast<uint64_t>(sqlite3_column_int64(st, column));
}

// Whether the column holds a clock reading (0 to 2^32 - 1); else *problem names the row.
bool clock_fits(sqlite3_stmt* st, int column, const std::string& row, std::string* problem) {
    const int64_t clock = sqlite3_column_int64(st, column);
    if (clock >= 0 && clock <= int64_t{UINT32_MAX}) return true;
    *problem =
        "contradicts itself: " + row + " has clock " + std::to_string(clock) + ", outside 0 to 4294967295";
    return false;
}

// Whether the row's serial (column 0) and the parents in the given columns can be serials.
bool serials_fit(sqlite3_stmt* st, int first_parent_column, std::string* problem) {
    const int64_t serial = sqlite3_column_int64(st, 0);
    if (serial < 1) {
        *problem =
            "contradicts itself: a birth has serial " + std::to_string(serial) + " (serials start at 1)";
        return false;
    }
    for (int column = first_parent_column; column < first_parent_column + 2; ++column)
        if (sqlite3_column_int64(st, column) < 0) {
            *problem = "contradicts itself: birth " + std::to_string(serial) + " has parent " +
                       std::to_string(sqlite3_column_int64(st, column));
            return false;
        }
    return true;
}

// Counts the rows read and reports every few thousand.
void count_row(uint64_t* rows_read, uint64_t rows, read_progress_type progress) {
    ++*rows_read;
    if (progress != nullptr && *rows_read % ROWS_BETWEEN_PROGRESS_REPORTS == 0) progress(*rows_read, rows);
}

bool read_births(sqlite3* db, bool with_species, recorded_run_type* run, uint64_t rows, uint64_t* rows_read,
                 read_progress_type progress, std::string* problem) {
    sqlite3_stmt* st = prepare_reading(db,
                                       with_species ? "SELECT serial, clock, first_parent, second_parent,"
                                                      " family, generation, species FROM births"
                                                      " WHERE run_id = ? ORDER BY serial"
                                                    : "SELECT serial, clock, first_parent, second_parent,"
                                                      " family, generation, 0 FROM births"
                                                      " WHERE run_id = ? ORDER BY serial",
                                       problem);
    if (st == nullptr) return false;
    sqlite3_bind_int64(st, 1, run->run_id);
    int step;
    bool fits = true;
    while (fits && (step = sqlite3_step(st)) == SQLITE_ROW) {
        fits = serials_fit(st, 2, problem) &&
               clock_fits(st, 1, "birth " + std::to_string(sqlite3_column_int64(st, 0)), problem);
        run->births.push_back({column_serial(st, 0), column_serial(st, 2), column_serial(st, 3),
                               column_serial(st, 4), column_clock(st, 1), column_clock(st, 5), STILL_ALIVE,
                               column_serial(st, 6)});
        count_row(rows_read, rows, progress);
    }
    sqlite3_finalize(st);
    return fits && finished_reading(db, step, problem);
}

bool by_serial(const recorded_birth_type& birth, uint64_t serial) {
    return birth.serial < serial;
}

bool read_deaths(sqlite3* db, recorded_run_type* run, uint64_t rows, uint64_t* rows_read,
                 read_progress_type progress, std::string* problem) {
    sqlite3_stmt* st = prepare_reading(db, "SELECT serial, clock FROM deaths WHERE run_id = ?", problem);
    if (st == nullptr) return false;
    sqlite3_bind_int64(st, 1, run->run_id);
    int step;
    std::vector<recorded_birth_type>& births = run->births;
    bool sound = true;
    while (sound && (step = sqlite3_step(st)) == SQLITE_ROW) {
        const int64_t serial = sqlite3_column_int64(st, 0);
        const std::string death = "the death of " + std::to_string(serial);
        const auto birth =
            std::lower_bound(births.begin(), births.end(), static_cast<uint64_t>(serial), by_serial);
        if (serial < 1 || birth == births.end() || birth->serial != static_cast<uint64_t>(serial)) {
            *problem = "contradicts itself: " + death + " has no birth in run " + std::to_string(run->run_id);
            sound = false;
        } else if (birth->died != STILL_ALIVE) {
            *problem = "contradicts itself: paddlet " + std::to_string(serial) + " dies twice";
            sound = false;
        } else {
            sound = clock_fits(st, 1, death, problem);
            birth->died = column_clock(st, 1);
        }
        count_row(rows_read, rows, progress);
    }
    sqlite3_finalize(st);
    return sound && finished_reading(db, step, problem);
}

bool read_samples(sqlite3* db, recorded_run_type* run, std::string* problem) {
    sqlite3_stmt* st =
        prepare_reading(db, "SELECT clock, paddlets FROM samples WHERE run_id = ? ORDER BY clock", problem);
    if (st == nullptr) return false;
    sqlite3_bind_int64(st, 1, run->run_id);
    int step;
    bool fits = true;
    while (fits && (step = sqlite3_step(st)) == SQLITE_ROW) {
        fits = clock_fits(st, 0, "a sample", problem);
        run->samples.push_back({column_clock(st, 0), static_cast<uint32_t>(sqlite3_column_int64(st, 1))});
    }
    sqlite3_finalize(st);
    return fits && finished_reading(db, step, problem);
}

// The first serial recorded twice (births are in serial order), or "".
std::string duplicate_serial(const std::vector<recorded_birth_type>& births) {
    for (size_t i = 1; i < births.size(); ++i)
        if (births[i].serial == births[i - 1].serial)
            return "serial " + std::to_string(births[i].serial) + " is recorded twice";
    return "";
}

// The first birth that contradicts its parents or its death, in serial order, or "".
std::string unsound_birth(const std::vector<recorded_birth_type>& births) {
    for (const recorded_birth_type& b : births) {
        const std::string birth = "birth " + std::to_string(b.serial);
        if (b.first_parent == b.serial || b.second_parent == b.serial) return birth + " is its own parent";
        for (const uint64_t parent : {b.first_parent, b.second_parent}) {
            const auto p = std::lower_bound(births.begin(), births.end(), parent, by_serial);
            if (parent == 0 || p == births.end() || p->serial != parent || p->clock <= b.clock) continue;
            return birth + " (clock " + std::to_string(b.clock) + ") comes before its parent " +
                   std::to_string(parent) + "'s (clock " + std::to_string(p->clock) + ")";
        }
        if (b.died != STILL_ALIVE && b.died < b.clock)
            return "paddlet " + std::to_string(b.serial) + " dies (clock " + std::to_string(b.died) +
                   ") before its birth (clock " + std::to_string(b.clock) + ")";
    }
    return "";
}

// A birth among its own ancestors, through either parent, or "". With no birth before its
// parents', such a cycle lies among births of one clock.
std::string parent_cycle(const std::vector<recorded_birth_type>& births) {
    enum : uint8_t { UNSEEN, ON_PATH, DONE };
    std::vector<uint8_t> state(births.size(), UNSEEN);
    std::vector<std::pair<size_t, int>> path;  // a birth and the next of its two parents to follow
    const auto index_of = [&](uint64_t serial) -> size_t {
        const auto p = std::lower_bound(births.begin(), births.end(), serial, by_serial);
        return serial != 0 && p != births.end() && p->serial == serial
                   ? static_cast<size_t>(p - births.begin())
                   : births.size();
    };
    for (size_t start = 0; start < births.size(); ++start) {
        if (state[start] != UNSEEN) continue;
        path.assign(1, {start, 0});
        state[start] = ON_PATH;
        while (!path.empty()) {
            auto& [at, next] = path.back();
            if (next == 2) {
                state[at] = DONE;
                path.pop_back();
                continue;
            }
            const recorded_birth_type& b = births[at];
            const size_t parent = index_of(next++ == 0 ? b.first_parent : b.second_parent);
            if (parent == births.size() || state[parent] == DONE) continue;
            if (state[parent] == ON_PATH)
                return "birth " + std::to_string(births[parent].serial) + " is among its own ancestors";
            state[parent] = ON_PATH;
            path.push_back({parent, 0});
        }
    }
    return "";
}

// The run's first contradiction (births before their parents, deaths before births, parent
// cycles), said as one line; "" for a run that could have happened.
std::string contradiction_in(const recorded_run_type& run) {
    std::string found = unsound_birth(run.births);
    if (found.empty()) found = parent_cycle(run.births);
    return found.empty() ? "" : "contradicts itself: " + found;
}

// The species table of a database written since species were recorded (else none is read).
bool read_species(sqlite3* db, recorded_run_type* run, std::string* problem) {
    sqlite3_stmt* st = prepare_reading(
        db, "SELECT species, parent_species, clock FROM species WHERE run_id = ? ORDER BY species", problem);
    if (st == nullptr) return false;
    sqlite3_bind_int64(st, 1, run->run_id);
    int step;
    while ((step = sqlite3_step(st)) == SQLITE_ROW)
        run->species.push_back({column_serial(st, 0), column_serial(st, 1), column_clock(st, 2)});
    sqlite3_finalize(st);
    return finished_reading(db, step, problem);
}

bool has_species_records(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    const bool has =
        sqlite3_prepare_v2(db, "SELECT species FROM births LIMIT 0", -1, &st, nullptr) == SQLITE_OK;
    sqlite3_finalize(st);
    return has;
}

}  // namespace

bool read_recorded_run(const std::string& name, int64_t wanted_run, recorded_run_type* run,
                       read_progress_type progress, std::string* problem) {
    run->births.clear();
    run->samples.clear();
    run->species.clear();
    sqlite3* db = nullptr;
    if (!open_for_reading(name, &db, problem)) return false;
    uint64_t birth_rows = 0, death_rows = 0, rows_read = 0;
    bool read = find_recorded_run(db, wanted_run, run, &birth_rows, &death_rows, problem);
    const uint64_t rows = birth_rows + death_rows;
    if (read) {
        run->births.reserve(birth_rows);
        const bool with_species = has_species_records(db);
        read = read_births(db, with_species, run, rows, &rows_read, progress, problem);
        const std::string duplicate = read ? duplicate_serial(run->births) : "";
        if (!duplicate.empty()) *problem = "contradicts itself: " + duplicate;
        read = read && duplicate.empty() && read_deaths(db, run, rows, &rows_read, progress, problem) &&
               read_samples(db, run, problem) && (!with_species || read_species(db, run, problem));
        if (read) *problem = contradiction_in(*run);
        read = read && problem->empty();
    }
    sqlite3_close(db);
    if (read && progress != nullptr) progress(rows, rows);
    return read;
}
