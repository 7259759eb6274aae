/*
 * Keeps the board in one SQLite file, with a single writing connection and a few read-only ones.
 * Writes take mutex_ and use db_; most reads go through Reader, which lends out a read-only
 * connection or, for an in-memory database, the writer behind its lock. Statement wraps one
 * prepared query and turns SQLite's result codes into exceptions. The constructor sets up and
 * migrates the database before it opens the readers, so they find the tables in place. CloseAll
 * ends the connections, both in the destructor and when construction fails.
 */
#include "SqliteBoardStore.h"

#include <sqlite3.h>

#include <utility>

namespace twinfall::board {

namespace {

/// A prepared statement with its values bound by position; throws StoreError on any failure.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        // A constructor that throws gets no destructor call; SQLite leaves stmt_ null when
        // preparing fails, so nothing is left to finalise.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail();
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the argument need not live
        // until Step. Positions count from 1, while result columns count from 0.
        Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, const std::vector<uint8_t>& blob) {
        Check(sqlite3_bind_blob(stmt_, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, int64_t value) {
        Check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    /// true: a row is there; false: done.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // The low byte is the primary code, so this also matches extended codes for a particular
        // kind of constraint. It has its own type so that AddRun can tell a refused row from a
        // failing database.
        if ((rc & 0xff) == SQLITE_CONSTRAINT) throw Constraint();
        Fail();
        return false;
    }
    // SQL NULL reads as 0, which SchemaVersion relies on.
    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const {
        // The text is fetched before its length, because fetching may convert the value and the
        // byte count must be that of the converted text. The length is used rather than a
        // terminator, so embedded NULs survive.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    std::vector<uint8_t> Blob(int column) const {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
        // SQLite gives a null pointer for an empty blob as well as for NULL; both become an empty
        // vector.
        return data ? std::vector<uint8_t>(data, data + sqlite3_column_bytes(stmt_, column)) : std::vector<uint8_t>();
    }

    struct Constraint {};

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail();
    }
    [[noreturn]] void Fail() { throw StoreError(std::string("board store: ") + sqlite3_errmsg(db_)); }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

constexpr const char* kBoardColumns =
    "SELECT b.player_id, p.name, b.score, b.level, b.steps, b.run_id, b.created_at FROM best b"
    " JOIN players p ON p.id = b.player_id";

/// A page of the board: the ranks are skipped in the best runs' index alone, and only the page's
/// rows meet the players' table (skipping through the join costs a lookup for every rank passed).
constexpr const char* kPageQuery =
    "SELECT b.player_id, p.name, b.score, b.level, b.steps, b.run_id, b.created_at FROM"
    " (SELECT player_id, score, level, steps, run_id, created_at FROM best"
    "  ORDER BY score DESC, created_at ASC, run_id ASC LIMIT ?1 OFFSET ?2) b"
    " JOIN players p ON p.id = b.player_id ORDER BY b.score DESC, b.created_at ASC, b.run_id ASC";

// Takes the columns in the order of kBoardColumns and kPageQuery, and leaves the rank to the
// caller. The statement must be standing on a row.
BoardRow ReadRow(const Statement& s) {
    BoardRow row;
    row.playerId = s.Text(0);
    row.name = s.Text(1);
    row.score = static_cast<int32_t>(s.Int(2));
    row.level = static_cast<int32_t>(s.Int(3));
    row.steps = static_cast<uint32_t>(s.Int(4));
    row.runId = s.Int(5);
    row.createdAt = s.Int(6);
    return row;
}

}  // namespace

/// A connection to read with: a free read-only one, or the writer's behind its lock.
class SqliteBoardStore::Reader {
public:
    explicit Reader(SqliteBoardStore& store) : store_(store) {
        // readers_ is filled in the constructor and cleared in CloseAll, so it can be looked at
        // without a lock while requests run. When it is empty, the lock taken here is held as long
        // as the Reader lives.
        if (store.readers_.empty()) {
            writerLock_ = std::unique_lock(store.mutex_);
            db_ = store.db_;
            return;
        }
        std::unique_lock lock(store.readersMutex_);
        store.readerFreed_.wait(lock, [&] { return !store.idleReaders_.empty(); });
        db_ = store.idleReaders_.back();
        store.idleReaders_.pop_back();
    }
    ~Reader() {
        // Owning this lock means db_ is the writer. Putting it in idleReaders_ would let a later
        // Reader use it without mutex_.
        if (writerLock_.owns_lock()) return;
        {
            std::lock_guard lock(store_.readersMutex_);
            store_.idleReaders_.push_back(db_);
        }
        store_.readerFreed_.notify_one();
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    sqlite3* db() const { return db_; }

private:
    SqliteBoardStore& store_;
    std::unique_lock<std::mutex> writerLock_;
    sqlite3* db_ = nullptr;
};

// best repeats the score, level, steps and time of its run, so the board can be sorted without
// reading runs, whose rows also carry the replays. AUTOINCREMENT keeps the id of a deleted run
// from being given out again. Entry i leads to version i + 1, so new entries are appended.
const std::vector<const char*>& SqliteBoardStore::Migrations() {
    static const std::vector<const char*> migrations = {
        // 1: installs, verified runs with their replays, each install's best, refused runs.
        "CREATE TABLE players(id TEXT PRIMARY KEY, public_key BLOB NOT NULL, name TEXT NOT NULL,"
        " created_at INTEGER NOT NULL);"
        "CREATE TABLE runs(id INTEGER PRIMARY KEY AUTOINCREMENT, player_id TEXT NOT NULL REFERENCES players(id),"
        " digest BLOB NOT NULL UNIQUE, score INTEGER NOT NULL, level INTEGER NOT NULL, lives_lost INTEGER NOT NULL,"
        " steps INTEGER NOT NULL, created_at INTEGER NOT NULL, replay BLOB NOT NULL);"
        "CREATE TABLE best(player_id TEXT PRIMARY KEY REFERENCES players(id), run_id INTEGER NOT NULL REFERENCES runs(id),"
        " score INTEGER NOT NULL, level INTEGER NOT NULL, steps INTEGER NOT NULL, created_at INTEGER NOT NULL);"
        "CREATE TABLE refused_runs(id INTEGER PRIMARY KEY AUTOINCREMENT, player_id TEXT NOT NULL, address TEXT NOT NULL,"
        " digest BLOB NOT NULL, reason TEXT NOT NULL, created_at INTEGER NOT NULL, replay BLOB NOT NULL);",
        // 2: the board's order, read from an index.
        "CREATE INDEX best_rank ON best(score DESC, created_at, run_id);",
    };
    return migrations;
}

SqliteBoardStore::SqliteBoardStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still gives a handle. It holds the message, which is copied here,
        // and has to be closed like any other.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("board store: cannot open " + path + ": " + why);
    }
    // Waits up to 5000 ms for a lock held through another connection before giving up with a busy
    // error.
    sqlite3_busy_timeout(db_, 5000);
    try {
        // WAL lets the readers go on while the writer commits. SQLite does not enforce foreign
        // keys by default, and the setting belongs to the connection; this is the one that writes.
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
        Exec("CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER NOT NULL)");
        const int have = SchemaVersion();
        const auto& migrations = Migrations();
        if (have > static_cast<int>(migrations.size())) {
            throw StoreError("board store: " + path + " has schema version " + std::to_string(have) +
                             ", newer than this program's " + std::to_string(migrations.size()));
        }
        // Each migration commits together with its version number. If the second fails, the first
        // stays recorded as version 1 and the next start resumes from there.
        for (size_t v = static_cast<size_t>(have); v < migrations.size(); ++v) {
            Exec("BEGIN IMMEDIATE");
            try {
                Exec(migrations[v]);
                Statement(db_, "DELETE FROM schema_migrations").Step();
                Statement(db_, "INSERT INTO schema_migrations(version) VALUES(?1)").Bind(1, static_cast<int64_t>(v + 1)).Step();
                Exec("COMMIT");
            } catch (...) {
                Exec("ROLLBACK");
                throw;
            }
        }
        // An in-memory database belongs to the connection that opened it, so a second connection
        // would see another, empty one. An empty path gives a private temporary database, with the
        // same effect. These get no readers.
        const bool inMemory = path.empty() || path == ":memory:" || path.rfind("file::memory:", 0) == 0;
        for (int i = 0; i < (inMemory ? 0 : 4); ++i) {
            sqlite3* reader = nullptr;
            // SQLite's own locking is left out because Reader lends each of these connections to
            // one request at a time.
            if (sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
                // This handle is not yet in readers_, so CloseAll would miss it.
                sqlite3_close(reader);
                throw StoreError("board store: cannot open " + path + " to read");
            }
            sqlite3_busy_timeout(reader, 5000);
            readers_.push_back(reader);
        }
        // readers_ keeps all the handles for closing; idleReaders_ holds those free to lend.
        idleReaders_ = readers_;
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the connections
        // opened so far are closed here.
        CloseAll();
        throw;
    }
}

void SqliteBoardStore::CloseAll() {
    // The writer is closed last: a read-only connection cannot fold the write-ahead log back into
    // the file when it is the last to go. Statements must be finalised by now, since sqlite3_close
    // refuses a connection that still has any.
    for (sqlite3* reader : readers_) sqlite3_close(reader);
    readers_.clear();
    idleReaders_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
}

SqliteBoardStore::~SqliteBoardStore() { CloseAll(); }

void SqliteBoardStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before sqlite3_free releases the message that SQLite allocated.
        const std::string why = error ? error : "unknown error";
        sqlite3_free(error);
        throw StoreError("board store: " + why);
    }
}

int SqliteBoardStore::SchemaVersion() {
    // MAX over an empty table still gives one row, holding NULL, which reads as version 0.
    Statement s(db_, "SELECT MAX(version) FROM schema_migrations");
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

BoardStore::AddPlayer SqliteBoardStore::AddPlayerRecord(const PlayerRecord& player) {
    std::lock_guard lock(mutex_);
    Statement insert(db_,
                     "INSERT INTO players(id, public_key, name, created_at) VALUES(?1, ?2, ?3, ?4)"
                     " ON CONFLICT(id) DO NOTHING");
    insert.Bind(1, player.id).Bind(2, player.publicKey).Bind(3, player.name).Bind(4, player.createdAt).Step();
    // sqlite3_changes speaks of the latest write on this connection, so mutex_ must be held from
    // the insert to here. A conflict on the id changes 0 rows, and the stored key then decides
    // between a repeat and a taken id.
    if (sqlite3_changes(db_) == 1) return AddPlayer::Added;
    Statement read(db_, "SELECT public_key FROM players WHERE id = ?1");
    read.Bind(1, player.id);
    return read.Step() && read.Blob(0) == player.publicKey ? AddPlayer::AlreadyThere : AddPlayer::IdTaken;
}

std::optional<PlayerRecord> SqliteBoardStore::FindPlayer(const std::string& id) {
    // Declared before the statement, and so destroyed after it: the query is finalised before the
    // connection becomes free for another request. The other reading methods keep the same order.
    Reader reader(*this);
    Statement s(reader.db(), "SELECT id, public_key, name, created_at FROM players WHERE id = ?1");
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    return PlayerRecord{s.Text(0), s.Blob(1), s.Text(2), s.Int(3)};
}

std::optional<int64_t> SqliteBoardStore::AddRun(const RunRecord& run, const std::vector<uint8_t>& replay) {
    std::lock_guard lock(mutex_);
    // Takes the write lock at the start, so waiting for another process happens here and not
    // between the two inserts.
    Exec("BEGIN IMMEDIATE");
    try {
        Statement insert(db_,
                         "INSERT INTO runs(player_id, digest, score, level, lives_lost, steps, created_at, replay)"
                         " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        insert.Bind(1, run.playerId).Bind(2, run.digest).Bind(3, int64_t{run.score}).Bind(4, int64_t{run.level});
        insert.Bind(5, int64_t{run.livesLost}).Bind(6, int64_t{run.steps}).Bind(7, run.createdAt).Bind(8, replay);
        // Unlike the best-run insert below, this one has no ON CONFLICT clause: a digest already
        // stored breaks UNIQUE and arrives as Constraint. The transaction is undone and nullopt
        // tells the caller that no run was added.
        try {
            insert.Step();
        } catch (const Statement::Constraint&) {
            Exec("ROLLBACK");
            return std::nullopt;
        }
        // Must be read before the next insert, which may add a row to best and so change the
        // connection's last row id.
        const int64_t id = sqlite3_last_insert_rowid(db_);
        // The first run makes the row; later ones replace it when their score is higher. An equal
        // score leaves the older run, which also ranks first by time.
        Statement best(db_,
                       "INSERT INTO best(player_id, run_id, score, level, steps, created_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
                       " ON CONFLICT(player_id) DO UPDATE SET run_id = excluded.run_id, score = excluded.score,"
                       " level = excluded.level, steps = excluded.steps, created_at = excluded.created_at"
                       " WHERE excluded.score > best.score");
        best.Bind(1, run.playerId).Bind(2, id).Bind(3, int64_t{run.score}).Bind(4, int64_t{run.level});
        best.Bind(5, int64_t{run.steps}).Bind(6, run.createdAt).Step();
        Exec("COMMIT");
        return id;
    } catch (...) {
        // Called directly because Exec would throw. SQLite may have rolled back by itself already,
        // and that second error must not hide the one being passed on.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

bool SqliteBoardStore::DigestKnown(const std::vector<uint8_t>& digest) {
    Reader reader(*this);
    Statement s(reader.db(), "SELECT 1 FROM runs WHERE digest = ?1");
    s.Bind(1, digest);
    return s.Step();
}

std::optional<std::vector<uint8_t>> SqliteBoardStore::RunReplay(int64_t runId) {
    Reader reader(*this);
    Statement s(reader.db(), "SELECT replay FROM runs WHERE id = ?1");
    s.Bind(1, runId);
    if (!s.Step()) return std::nullopt;
    return s.Blob(0);
}

// Skips after places in the board's order. A page past the end of the board is an empty vector,
// not an error.
std::vector<BoardRow> SqliteBoardStore::Leaderboard(int64_t after, int limit) {
    Reader reader(*this);
    Statement s(reader.db(), kPageQuery);
    s.Bind(1, int64_t{limit}).Bind(2, after);
    std::vector<BoardRow> rows;
    while (s.Step()) {
        rows.push_back(ReadRow(s));
        // The row just added is counted, so with after = 50 the third row gets 50 + 3 = 53.
        rows.back().rank = after + static_cast<int64_t>(rows.size());
    }
    return rows;
}

int64_t SqliteBoardStore::BoardSize() {
    Reader reader(*this);
    Statement s(reader.db(), "SELECT COUNT(*) FROM best");
    return s.Step() ? s.Int(0) : 0;
}

std::optional<BoardRow> SqliteBoardStore::PlayerBest(const std::string& playerId) {
    Reader reader(*this);
    // The joined string is a temporary that lasts until the constructor returns, by which time the
    // query has been compiled.
    Statement s(reader.db(), (std::string(kBoardColumns) + " WHERE b.player_id = ?1").c_str());
    s.Bind(1, playerId);
    if (!s.Step()) return std::nullopt;
    BoardRow row = ReadRow(s);
    // Orders ties as kPageQuery does, by time and then by run id, so that the rank agrees with the
    // page. Since best holds one row per player, the count is of players ahead, not of runs.
    Statement above(reader.db(),
                    "SELECT COUNT(*) FROM best WHERE score > ?1 OR (score = ?1 AND (created_at < ?2"
                    " OR (created_at = ?2 AND run_id < ?3)))");
    above.Bind(1, int64_t{row.score}).Bind(2, row.createdAt).Bind(3, row.runId);
    row.rank = (above.Step() ? above.Int(0) : 0) + 1;
    return row;
}

void SqliteBoardStore::KeepRefused(const RefusedRun& run) {
    // The lock keeps this insert from landing inside a transaction that AddRun has open on the
    // same connection, where a rollback would take it away too.
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT INTO refused_runs(player_id, address, digest, reason, created_at, replay)"
                " VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    s.Bind(1, run.playerId).Bind(2, run.address).Bind(3, run.digest).Bind(4, run.reason).Bind(5, run.createdAt);
    s.Bind(6, run.replay).Step();
}

// Column 4 is the replay and column 5 the time, unlike the table's own order, because the row is
// built in the field order of RefusedRun. Descending ids put the latest refusal first.
std::vector<RefusedRun> SqliteBoardStore::Refused(int limit) {
    Reader reader(*this);
    Statement s(reader.db(),
                "SELECT player_id, address, digest, reason, replay, created_at FROM refused_runs"
                " ORDER BY id DESC LIMIT ?1");
    s.Bind(1, int64_t{limit});
    std::vector<RefusedRun> out;
    while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Blob(2), s.Text(3), s.Blob(4), s.Int(5)});
    return out;
}

}  // namespace twinfall::board
