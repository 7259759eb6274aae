/*
 * Serves sign-in, score reports and leaderboard views from one SQLite database, opened by the
 * first call that needs it. Initialize stores the configuration, which a later sign-in consults to
 * decide whether to issue a one-time code. The authentication worker redeems that code through the
 * callback given in the constructor, so codeMutex_ guards the code between threads. Reports are
 * appended as rows; best scores, ranks and dates are worked out when a board is read. Completion
 * handlers for sign-ins and reports run before the call returns.
 */
#include "online/LocalGameService.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Sqlite.h"
#include "engine/SqliteStore.h"

namespace twinfall {

namespace {

/// `bits` random bits as lower-case hexadecimal.
std::string RandomHex(int bits) {
    std::random_device device;
    std::string out;
    // Each draw gives 32 bits as eight zero-padded digits, so the length is fixed: 64 bits take
    // two draws and give 16 digits. A count that is not a multiple of 32 is rounded down.
    for (int i = 0; i < bits / 32; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        out += part;
    }
    return out;
}

// Returns an empty string when the time cannot be converted or the text does not fit the buffer.
std::string LocalDate(int64_t secondsSinceEpoch) {
    const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    char text[16];
    return std::strftime(text, sizeof text, "%Y-%m-%d", &local) ? text : std::string{};
}

}  // namespace

// The callback captures this and runs on the authentication worker, so the object must stay at one
// address; the deleted copy operations ensure that.
LocalGameService::LocalGameService(Settings settings)
    : settings_(std::move(settings)),
      authentication_(std::make_unique<LocalAuthenticationService>(
          [this](const std::string& code) { return RedeemServerAuthCode(code); })) {}

// Destroying the service completes its queued requests, which may still redeem a code, so it goes
// while the mutex, the code and the player exist.
LocalGameService::~LocalGameService() {
    authentication_.reset();
}

void LocalGameService::DebugLine(const std::string& line) const {
    if (DebugLogEnabled) engine::Log::Debug("Local game service: " + line);
}

// Tries once per object: after a failure openTried_ makes later calls return false at once,
// without logging again. db_ is set only after the table statements succeed.
bool LocalGameService::Open() {
    if (db_) return true;
    if (openTried_) return false;
    openTried_ = true;
    std::string path = settings_.databasePath.empty() ? ":memory:" : settings_.databasePath;
    if (!settings_.databasePath.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    }
    // A file that is not a database is only found out by the first statement; such a file is moved
    // aside (never deleted) and a fresh one keeps the player's id from then on.
    std::string setAside;
    // The second pass is reached only when a damaged file was moved away: attempt 0 fails, the
    // file gets a new name, and attempt 1 creates a database at the old path. Damage on attempt 1
    // ends in the error below.
    for (int attempt = 0; attempt < 2; ++attempt) {
        engine::SqliteDatabase db;
        if (db.Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK) {
            engine::Log::Error("Local game service: cannot open " + path + ": " + db.Error());
            return false;
        }
        // A lock held by another connection is waited out for up to 500 milliseconds before a
        // statement fails as busy.
        sqlite3_busy_timeout(db.get(), 500);
        const int rc = db.Exec("CREATE TABLE IF NOT EXISTS local_player(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                               "CREATE TABLE IF NOT EXISTS score_reports(leaderboard_id TEXT NOT NULL, player_id TEXT NOT NULL,"
                               " player_name TEXT NOT NULL, score INTEGER NOT NULL, reported_at INTEGER NOT NULL);");
        if (rc == SQLITE_OK) {
            db_ = std::move(db);
            if (!setAside.empty()) {
                engine::Log::Error("Local game service: the table in " + path + " is unreadable; moved to " + setAside +
                                   " and started afresh");
            }
            return true;
        }
        // Taken before Close because the message belongs to the connection, which is closed before
        // its file is moved.
        const std::string why = db.Error();
        db.Close();
        // The low byte is the primary result code, so extended codes count too:
        // SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
        const bool damaged = (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
        if (damaged && attempt == 0 && !settings_.databasePath.empty()) {
            setAside = engine::SetAsideDamagedFile(path);
            if (!setAside.empty()) continue;
        }
        engine::Log::Error("Local game service: the table in " + path + " cannot be read (" + why +
                           "); the leaderboard stays empty");
        return false;
    }
    return false;
}

std::string LocalGameService::KeptPlayerId() {
    if (!Open()) return {};
    {
        engine::SqliteStatement read(db_.get(), "SELECT value FROM local_player WHERE key = 'player_id'");
        if (read.ok() && read.Step() == SQLITE_ROW) return read.Text(0);
    }
    const std::string id = RandomHex(64);
    engine::SqliteStatement write(db_.get(), "INSERT OR REPLACE INTO local_player(key, value) VALUES('player_id', ?1)");
    write.Bind(1, id);
    // A failed write is only logged: the new id still serves this process, but it is not kept for
    // the next one.
    if (!write.ok() || write.Step() != SQLITE_DONE) {
        engine::Log::Error("Local game service: cannot keep the player's id: " + db_.Error());
    }
    return id;
}

// Resolved once and then cached, so name and id stay the same for the object's life. An id given
// in the settings is used without opening the database.
AuthenticationService::User LocalGameService::LocalPlayer() {
    if (!player_) {
        AuthenticationService::User user;
        user.displayName = settings_.playerName.empty() ? OperatingSystemUserName() : settings_.playerName;
        user.userId = settings_.playerId.empty() ? KeptPlayerId() : settings_.playerId;
        // Without a readable table the id lives as long as the process.
        if (user.userId.empty()) user.userId = RandomHex(64);
        player_ = user;
    }
    return *player_;
}

void LocalGameService::Initialize(const GameServiceClientConfiguration& configuration) {
    configuration_ = configuration;
    DebugLine(std::string("initialised") +
              (configuration.requestsServerAuthCode() ? ", server authorisation code requested" : "") +
              (configuration.requestsIdToken() ? ", ID token requested" : ""));
}

void LocalGameService::SignInLocalPlayer() {
    // Comes before the code is issued because RedeemServerAuthCode needs player_ as well as a
    // matching code.
    const AuthenticationService::User player = LocalPlayer();
    DebugLine(player.displayName + " signed in");
    if (!configuration_.requestsServerAuthCode()) return;
    std::lock_guard lock(codeMutex_);
    // An unredeemed code survives further sign-ins unless a refresh is forced. Once redeemed it is
    // empty, so the next sign-in issues another.
    if (serverAuthCode_.empty() || configuration_.forcesRefresh()) {
        serverAuthCode_ = RandomHex(128);
        DebugLine("a server authorisation code was issued");
    }
}

void LocalGameService::SignIn(bool, std::function<void(bool)> done) {
    SignInLocalPlayer();
    if (done) done(true);
}

void LocalGameService::AuthenticateLocalUser(std::function<void(bool)> done) {
    SignInLocalPlayer();
    if (done) done(true);
}

std::string LocalGameService::GetServerAuthCode() {
    std::lock_guard lock(codeMutex_);
    return serverAuthCode_;
}

std::optional<AuthenticationService::User> LocalGameService::RedeemServerAuthCode(const std::string& code) {
    std::lock_guard lock(codeMutex_);
    // The empty check matters because serverAuthCode_ is itself empty before issue and after
    // redemption, and an empty argument would otherwise match it.
    if (code.empty() || code != serverAuthCode_ || !player_) return std::nullopt;
    // Cleared under the same lock as the comparison, so of two threads presenting one code only
    // the first gets the player.
    serverAuthCode_.clear();
    DebugLine("a server authorisation code was redeemed");
    return player_;
}

// Adds a row for every report, even one below the player's best, because ReadBoard picks the best
// later. The handler gets true only when the insert ran to completion.
void LocalGameService::ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) {
    bool kept = false;
    if (Open()) {
        const AuthenticationService::User player = LocalPlayer();
        const auto now = settings_.clock ? settings_.clock() : std::chrono::system_clock::now();
        const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
        engine::SqliteStatement insert(db_.get(),
                                       "INSERT INTO score_reports(leaderboard_id, player_id, player_name, score, reported_at)"
                                       " VALUES(?1, ?2, ?3, ?4, ?5)");
        insert.Bind(1, leaderboardId);
        insert.Bind(2, player.userId);
        insert.Bind(3, player.displayName);
        insert.Bind(4, score);
        insert.Bind(5, seconds);
        kept = insert.ok() && insert.Step() == SQLITE_DONE;
        if (!kept) engine::Log::Error("Local game service: cannot keep the score report: " + db_.Error());
    }
    if (kept) DebugLine("score " + std::to_string(score) + " kept for leaderboard " + leaderboardId);
    if (done) done(kept);
}

// For one player's reports of 300 at time 1, 500 at time 2 and 500 at time 3, the inner query
// finds 500, the join keeps times 2 and 3, and the grouping leaves one row dated 2. Players with
// equal scores are ordered by the earlier date.
LeaderboardPresenter::Board LocalGameService::ReadBoard(const std::string& leaderboardId) {
    LeaderboardPresenter::Board board;
    board.leaderboardId = leaderboardId;
    if (!Open()) return board;
    const std::string me = LocalPlayer().userId;
    // One row per player: their best score, dated by its first report (SQLite takes the bare columns
    // from the row that gives the minimum).
    engine::SqliteStatement query(db_.get(),
                                  "SELECT r.player_id, r.player_name, r.score, MIN(r.reported_at) FROM score_reports r"
                              " JOIN (SELECT player_id, MAX(score) AS best FROM score_reports"
                              "       WHERE ?1 = '' OR leaderboard_id = ?1 GROUP BY player_id) b"
                              " ON r.player_id = b.player_id AND r.score = b.best"
                              " WHERE ?1 = '' OR r.leaderboard_id = ?1 GROUP BY r.player_id"
                              " ORDER BY r.score DESC, MIN(r.reported_at) ASC LIMIT 10");
    // One binding fills every ?1. The outer filter is needed besides the inner one: without it, an
    // equal score the player reported earlier on another leaderboard would supply the date.
    query.Bind(1, leaderboardId);
    if (!query.ok()) {
        engine::Log::Error("Local game service: cannot read the leaderboard: " + db_.Error());
        return board;
    }
    std::vector<LeaderboardPresenter::Row> rows;
    bool bestMarked = false;
    int step;
    while ((step = query.Step()) == SQLITE_ROW) {
        LeaderboardPresenter::Row row;
        // Ranks are row positions, so two players with equal scores get different ranks, such as 1
        // and 2.
        row.rank = static_cast<int>(rows.size()) + 1;
        row.playerName = query.Text(1);
        row.score = query.Int64(2);
        row.date = LocalDate(query.Int64(3));
        if (!bestMarked && query.Text(0) == me) row.isPlayersBest = bestMarked = true;
        rows.push_back(std::move(row));
    }
    // Rows collected before a failed step are dropped, so a caller sees a complete board or an
    // empty one.
    if (step != SQLITE_DONE) {
        engine::Log::Error("Local game service: cannot read the leaderboard: " + db_.Error());
        return board;
    }
    board.rows = std::move(rows);
    return board;
}

void LocalGameService::ShowLeaderboardUI(const std::string& leaderboardId) {
    LeaderboardPresenter::Board board = ReadBoard(leaderboardId);
    DebugLine("leaderboard view of " + (leaderboardId.empty() ? std::string("all leaderboards") : leaderboardId) +
              " with " + std::to_string(board.rows.size()) + " rows");
    if (LeaderboardPresenter* presenter = LeaderboardPresenter::Installed()) {
        // The board is a local passed by reference, so a presenter that needs it after Present
        // returns must copy it.
        presenter->Present(board);
    } else {
        engine::Log::Info("Local game service: this screen has no leaderboard view");
    }
}

void LocalGameService::ShowLeaderboardUI() { ShowLeaderboardUI(std::string{}); }

// Tries the account entry of the effective user, then the two environment variables, then the
// fixed name, skipping empty values, so the result is not empty.
std::string LocalGameService::OperatingSystemUserName() {
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    // The call can return 0 and still find no entry, hence the check of found. The name points
    // into buffer and is copied into the returned string before that goes.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name) {
        return found->pw_name;
    }
    for (const char* variable : {"USER", "LOGNAME"}) {
        if (const char* name = std::getenv(variable); name && *name) return name;
    }
    return "Player";
}

}  // namespace twinfall
