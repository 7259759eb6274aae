/*
 * Keeps players, runs, best runs and refused runs in PostgreSQL through a small pool of
 * connections. The query methods hand a lambda to With, which lends it a connection, waiting if
 * none is idle, and turns a broken connection or an SQL error into StoreError. The lambda opens
 * its own transaction: a write must reach commit, or the transaction's destructor rolls it back.
 * The constructor fills the pool and migrates before any request can run, so the methods can rely
 * on the tables. The pool is the shared state: idle_ is guarded by mutex_, and freed_ announces a
 * returned connection.
 */
#include "PostgresBoardStore.h"

#include <pqxx/pqxx>

namespace twinfall::board {

namespace {

pqxx::binarystring Bytes(const std::vector<uint8_t>& bytes) { return pqxx::binarystring(bytes.data(), bytes.size()); }

std::vector<uint8_t> ReadBytes(const pqxx::field& field) {
    const pqxx::binarystring bytes(field);
    return std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size());
}

// Ends without WHERE or ORDER BY so that a caller can append its own condition. The column order
// here and in kPageQuery is the one ReadRow reads by position.
constexpr const char* kBoardColumns =
    "SELECT b.player_id, p.name, b.score, b.level, b.steps, b.run_id, b.created_at FROM best b"
    " JOIN players p ON p.id = b.player_id";

/// A page of the board: the ranks are skipped in the best runs' index alone, and only the page's
/// rows meet the players' table (skipping through the join costs a lookup for every rank passed).
constexpr const char* kPageQuery =
    "SELECT b.player_id, p.name, b.score, b.level, b.steps, b.run_id, b.created_at FROM"
    " (SELECT player_id, score, level, steps, run_id, created_at FROM best"
    "  ORDER BY score DESC, created_at ASC, run_id ASC LIMIT $1 OFFSET $2) b"
    " JOIN players p ON p.id = b.player_id ORDER BY b.score DESC, b.created_at ASC, b.run_id ASC";

// Reads the seven columns by position, so a change to either query's column list must be made here
// too. The rank is not a column: the caller sets it afterwards.
BoardRow ReadRow(const pqxx::row& r) {
    BoardRow row;
    row.playerId = r[0].as<std::string>();
    row.name = r[1].as<std::string>();
    row.score = r[2].as<int32_t>();
    row.level = r[3].as<int32_t>();
    // steps is unsigned 32-bit and PostgreSQL's INTEGER is signed, so the column is BIGINT and is
    // read as 64 bits before it is narrowed.
    row.steps = static_cast<uint32_t>(r[4].as<int64_t>());
    row.runId = r[5].as<int64_t>();
    row.createdAt = r[6].as<int64_t>();
    return row;
}

}  // namespace

// The entry at index i takes the schema from version i to i + 1. New entries therefore go at the
// end, and an edit to one already applied would not reach a database that is past it.
const std::vector<const char*>& PostgresBoardStore::Migrations() {
    static const std::vector<const char*> migrations = {
        // 1: installs, verified runs with their replays, each install's best, refused runs.
        "CREATE TABLE players(id TEXT PRIMARY KEY, public_key BYTEA NOT NULL, name TEXT NOT NULL,"
        " created_at BIGINT NOT NULL);"
        "CREATE TABLE runs(id BIGSERIAL PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id),"
        " digest BYTEA NOT NULL UNIQUE, score INTEGER NOT NULL, level INTEGER NOT NULL, lives_lost INTEGER NOT NULL,"
        " steps BIGINT NOT NULL, created_at BIGINT NOT NULL, replay BYTEA NOT NULL);"
        "CREATE TABLE best(player_id TEXT PRIMARY KEY REFERENCES players(id), run_id BIGINT NOT NULL REFERENCES runs(id),"
        " score INTEGER NOT NULL, level INTEGER NOT NULL, steps BIGINT NOT NULL, created_at BIGINT NOT NULL);"
        "CREATE TABLE refused_runs(id BIGSERIAL PRIMARY KEY, player_id TEXT NOT NULL, address TEXT NOT NULL,"
        " digest BYTEA NOT NULL, reason TEXT NOT NULL, created_at BIGINT NOT NULL, replay BYTEA NOT NULL);",
        // 2: the board's order, read from an index.
        "CREATE INDEX best_rank ON best(score DESC, created_at, run_id);",
    };
    return migrations;
}

// Defined here rather than in the header, so that users of the header do not need libpqxx.
struct PostgresBoardStore::Connection {
    explicit Connection(const std::string& address) : c(address) {}
    pqxx::connection c;
};

/// A connection taken from the idle ones for one request, given back at the end; a connection
/// that broke is opened again.
class PostgresBoardStore::Lease {
public:
    explicit Lease(PostgresBoardStore& store) : store_(store) {
        std::unique_lock lock(store.mutex_);
        // The predicate is checked under the lock, so a wake-up that finds the list empty again
        // goes back to waiting.
        store.freed_.wait(lock, [&] { return !store.idle_.empty(); });
        connection_ = std::move(store.idle_.back());
        store.idle_.pop_back();
    }
    // Runs on every way out of With, exceptions included. Without it the pool would shrink by one
    // for each failed request until all requests waited forever.
    ~Lease() {
        std::lock_guard lock(store_.mutex_);
        store_.idle_.push_back(std::move(connection_));
        store_.freed_.notify_one();
    }
    pqxx::connection& get() { return connection_->c; }
    /// The connection broke: the next request opens a new one (or tries to, and fails then).
    void Replace() {
        // If opening fails, the assignment never happens and connection_ still holds the old
        // object. The destructor therefore puts a usable pointer back in the pool, not a null one
        // that the next request would follow.
        try {
            connection_ = std::make_unique<Connection>(store_.address_);
        } catch (const std::exception&) {
            // Kept broken: the next request on it fails and tries again.
        }
    }

private:
    PostgresBoardStore& store_;
    std::unique_ptr<Connection> connection_;
};

// The return type is deduced from the body, so this definition must stand above the methods that
// call it.
template <typename F>
auto PostgresBoardStore::With(F&& f) {
    // Declared outside the try block so that the connection is still held in the handlers, where
    // Replace needs it. The lambda's transaction has already been destroyed by then.
    Lease lease(*this);
    try {
        return f(lease.get());
    } catch (const pqxx::broken_connection&) {
        // The failed request is not run again, since a connection lost during commit leaves it
        // unknown whether the write took place. The caller gets the error, and the fresh
        // connection serves the next request.
        lease.Replace();
        throw StoreError("board store: the connection to PostgreSQL broke");
    } catch (const pqxx::sql_error& error) {
        throw StoreError(std::string("board store: ") + error.what());
    }
}

// connections must be at least 1, because the first one also runs the migration.
PostgresBoardStore::PostgresBoardStore(const std::string& address, int connections) : address_(address) {
    try {
        for (int i = 0; i < connections; ++i) {
            idle_.push_back(std::make_unique<Connection>(address));
        }
        // One board process migrates at a time: the others wait on the lock.
        pqxx::connection& c = idle_.front()->c;
        // The version check, all migrations and the new version share one transaction. An
        // exception on the way leaves the database at the version it had.
        pqxx::work w(c);
        // Held until this transaction ends, so it needs no unlock. A process that waited here
        // reads the version after the first one committed and finds nothing left to run.
        w.exec("SELECT pg_advisory_xact_lock(7406)");
        w.exec("CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER NOT NULL)");
        // MAX over an empty table is NULL; COALESCE makes it 0, so a new database runs every
        // migration.
        const pqxx::result r = w.exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        const int have = r[0][0].as<int>();
        const auto& migrations = Migrations();
        if (have > static_cast<int>(migrations.size())) {
            throw StoreError("board store: the database has schema version " + std::to_string(have) +
                             ", newer than this program's " + std::to_string(migrations.size()));
        }
        // have is also the index of the first migration not yet applied: a database at version 1
        // skips entry 0, runs entry 1 and is then recorded as version 2.
        for (size_t v = static_cast<size_t>(have); v < migrations.size(); ++v) w.exec(migrations[v]);
        if (static_cast<size_t>(have) < migrations.size()) {
            // Cleared first so that the table holds a single row, the current version.
            w.exec("DELETE FROM schema_migrations");
            w.exec_params("INSERT INTO schema_migrations(version) VALUES($1)", static_cast<int>(migrations.size()));
        }
        w.commit();
    } catch (const StoreError&) {
        // The version message is already complete, so it goes on unchanged instead of being
        // reported as a failure to connect.
        throw;
    } catch (const std::exception& error) {
        // libpq's messages name the host and the user, never the password.
        throw StoreError(std::string("board store: cannot use PostgreSQL at ") + RedactedAddress(address) + ": " +
                         error.what());
    }
}

PostgresBoardStore::~PostgresBoardStore() = default;

int PostgresBoardStore::SchemaVersion() {
    return With([](pqxx::connection& c) {
        pqxx::read_transaction t(c);
        return t.exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0][0].as<int>();
    });
}

BoardStore::AddPlayer PostgresBoardStore::AddPlayerRecord(const PlayerRecord& player) {
    return With([&](pqxx::connection& c) {
        pqxx::work w(c);
        const pqxx::result added = w.exec_params(
            "INSERT INTO players(id, public_key, name, created_at) VALUES($1, $2, $3, $4) ON CONFLICT(id) DO NOTHING",
            player.id, Bytes(player.publicKey), player.name, player.createdAt);
        // ON CONFLICT DO NOTHING affects no row when the id exists, so 1 means this call made the
        // player. Two calls racing for one id cannot both see 1.
        if (added.affected_rows() == 1) {
            w.commit();
            return AddPlayer::Added;
        }
        // A repeat with the same key counts as AlreadyThere, which lets a client send its
        // registration again. A different key means that another install holds the id. The stored
        // name is left as it was in both cases.
        const pqxx::result kept = w.exec_params("SELECT public_key FROM players WHERE id = $1", player.id);
        w.commit();
        return !kept.empty() && ReadBytes(kept[0][0]) == player.publicKey ? AddPlayer::AlreadyThere
                                                                          : AddPlayer::IdTaken;
    });
}

std::optional<PlayerRecord> PostgresBoardStore::FindPlayer(const std::string& id) {
    return With([&](pqxx::connection& c) -> std::optional<PlayerRecord> {
        pqxx::read_transaction t(c);
        const pqxx::result r = t.exec_params("SELECT id, public_key, name, created_at FROM players WHERE id = $1", id);
        if (r.empty()) return std::nullopt;
        return PlayerRecord{r[0][0].as<std::string>(), ReadBytes(r[0][1]), r[0][2].as<std::string>(),
                            r[0][3].as<int64_t>()};
    });
}

// The run and the player's best are written in one transaction, so the board never shows a best
// whose run is not stored. An unknown player breaks the foreign key, which ON CONFLICT(digest)
// does not cover, and comes out as StoreError.
std::optional<int64_t> PostgresBoardStore::AddRun(const RunRecord& run, const std::vector<uint8_t>& replay) {
    return With([&](pqxx::connection& c) -> std::optional<int64_t> {
        pqxx::work w(c);
        const pqxx::result r = w.exec_params(
            "INSERT INTO runs(player_id, digest, score, level, lives_lost, steps, created_at, replay)"
            " VALUES($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT(digest) DO NOTHING RETURNING id",
            run.playerId, Bytes(run.digest), run.score, run.level, run.livesLost, int64_t{run.steps}, run.createdAt,
            Bytes(replay));
        // RETURNING gives no row when the digest is already stored. Leaving without commit drops
        // the transaction, and best is not touched.
        if (r.empty()) return std::nullopt;
        const int64_t id = r[0][0].as<int64_t>();
        // The comparison is strict, so a tie keeps the earlier run: against a best of 900, a new
        // 900 changes nothing and 950 replaces the row.
        w.exec_params(
            "INSERT INTO best(player_id, run_id, score, level, steps, created_at) VALUES($1, $2, $3, $4, $5, $6)"
            " ON CONFLICT(player_id) DO UPDATE SET run_id = excluded.run_id, score = excluded.score,"
            " level = excluded.level, steps = excluded.steps, created_at = excluded.created_at"
            " WHERE excluded.score > best.score",
            run.playerId, id, run.score, run.level, int64_t{run.steps}, run.createdAt);
        w.commit();
        return id;
    });
}

bool PostgresBoardStore::DigestKnown(const std::vector<uint8_t>& digest) {
    return With([&](pqxx::connection& c) {
        pqxx::read_transaction t(c);
        return !t.exec_params("SELECT 1 FROM runs WHERE digest = $1", Bytes(digest)).empty();
    });
}

std::optional<std::vector<uint8_t>> PostgresBoardStore::RunReplay(int64_t runId) {
    return With([&](pqxx::connection& c) -> std::optional<std::vector<uint8_t>> {
        pqxx::read_transaction t(c);
        const pqxx::result r = t.exec_params("SELECT replay FROM runs WHERE id = $1", runId);
        if (r.empty()) return std::nullopt;
        return ReadBytes(r[0][0]);
    });
}

// after is the number of ranks to skip, not a run id. The page query sorts a second time outside
// the subquery because a join does not promise to keep the order of its input.
std::vector<BoardRow> PostgresBoardStore::Leaderboard(int64_t after, int limit) {
    return With([&](pqxx::connection& c) {
        pqxx::read_transaction t(c);
        const pqxx::result r = t.exec_params(
            kPageQuery,
            limit, after);
        std::vector<BoardRow> rows;
        for (const pqxx::row& row : r) {
            rows.push_back(ReadRow(row));
            // The size is taken after the push, so with after = 20 the first row gets rank 21 and
            // the second 22.
            rows.back().rank = after + static_cast<int64_t>(rows.size());
        }
        return rows;
    });
}

int64_t PostgresBoardStore::BoardSize() {
    return With([](pqxx::connection& c) {
        pqxx::read_transaction t(c);
        return t.exec("SELECT COUNT(*) FROM best")[0][0].as<int64_t>();
    });
}

std::optional<BoardRow> PostgresBoardStore::PlayerBest(const std::string& playerId) {
    return With([&](pqxx::connection& c) -> std::optional<BoardRow> {
        pqxx::read_transaction t(c);
        const pqxx::result r = t.exec_params(std::string(kBoardColumns) + " WHERE b.player_id = $1", playerId);
        if (r.empty()) return std::nullopt;
        BoardRow row = ReadRow(r[0]);
        // Counts the rows that come before this one in the board's order: a higher score, then an
        // earlier time, then a lower run id. The condition must match the ORDER BY of kPageQuery,
        // or a player's rank would differ from their place on the page.
        const pqxx::result above = t.exec_params(
            "SELECT COUNT(*) FROM best WHERE score > $1 OR (score = $1 AND (created_at < $2"
            " OR (created_at = $2 AND run_id < $3)))",
            row.score, row.createdAt, row.runId);
        // With nobody ahead the count is 0 and the rank 1. Of two runs at 500 points made at times
        // 100 and 120, the later counts the earlier one as ahead.
        row.rank = above[0][0].as<int64_t>() + 1;
        return row;
    });
}

// refused_runs has no foreign key to players, so a run can be kept even when its player_id is not
// registered. The digest is not unique either: the same file refused twice gives two rows.
void PostgresBoardStore::KeepRefused(const RefusedRun& run) {
    With([&](pqxx::connection& c) {
        pqxx::work w(c);
        w.exec_params(
            "INSERT INTO refused_runs(player_id, address, digest, reason, created_at, replay)"
            " VALUES($1, $2, $3, $4, $5, $6)",
            run.playerId, run.address, Bytes(run.digest), run.reason, run.createdAt, Bytes(run.replay));
        w.commit();
        return 0;
    });
}

// Ids grow with each insert, so descending id gives the newest first.
std::vector<RefusedRun> PostgresBoardStore::Refused(int limit) {
    return With([&](pqxx::connection& c) {
        pqxx::read_transaction t(c);
        const pqxx::result r = t.exec_params(
            "SELECT player_id, address, digest, reason, replay, created_at FROM refused_runs ORDER BY id DESC LIMIT $1",
            limit);
        std::vector<RefusedRun> out;
        for (const pqxx::row& row : r) {
            // The values are placed by position, so the column order of the SELECT has to follow
            // the field order of RefusedRun.
            out.push_back({row[0].as<std::string>(), row[1].as<std::string>(), ReadBytes(row[2]),
                           row[3].as<std::string>(), ReadBytes(row[4]), row[5].as<int64_t>()});
        }
        return out;
    });
}

}  // namespace twinfall::board
