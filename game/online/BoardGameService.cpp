/*
 * Connects the game to the online board on top of the local game service, which also gets each
 * sign-in and score. On the desktop, board requests become jobs that one worker thread runs in
 * order; the jobs share the database handle, registration state, parked reports and known best
 * score without a lock, while the mutex guards the queue and changes of the install id. A finished
 * run waits in a single database row until the board takes or refuses it, and score reports can be
 * parked until their run arrives. Results for the screen return through
 * LeaderboardPresenter::Post.
 */
#include "online/BoardGameService.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "online/AuthenticationService.h"
#include "online/BoardHttp.h"
#ifndef __EMSCRIPTEN__
#include "online/BoardLibraries.h"
#endif
#include "online/BoardRunWatch.h"
#include "online/LeaderboardPresenter.h"
#include "online/Social.h"

namespace twinfall {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Set by SetUp and never cleared, since the service it points to is never destroyed.
BoardGameService* active = nullptr;

// Request paths begin with a slash, so one left at the end of the address would be doubled. All
// trailing slashes go: "board//" becomes "board".
std::string Trimmed(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

bool IsBoardUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

/// A key-value table in `path`, for the stored board address (read before any provider exists).
std::optional<std::string> ReadSetting(const std::string& path, const std::string& key) {
    // Opened read-only and without the create flag, so looking for an address leaves no new file
    // behind. A missing file, table or key all end as no value.
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                if (text) value = text;
            }
        }
        sqlite3_finalize(s);
    }
    // Runs on every path: SQLite usually gives a handle even when opening fails, and closing null
    // does nothing.
    sqlite3_close(db);
    return value;
}

// Opens or creates the file with both tables. The caller owns the handle; on failure it is closed
// here and null is returned. The slot check admits no row but number 1, so at most one run can
// wait.
sqlite3* OpenSettings(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                     "CREATE TABLE IF NOT EXISTS pending_run(slot INTEGER PRIMARY KEY CHECK(slot = 1),"
                     " score INTEGER NOT NULL, replay BLOB NOT NULL);",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // If another connection holds the file locked, a call keeps trying for about 500 milliseconds
    // before it fails as busy.
    sqlite3_busy_timeout(db, 500);
    // It holds the install's secret key: the user's alone.
    if (path != ":memory:") chmod(path.c_str(), S_IRUSR | S_IWUSR);
    return db;
}

// Stores a value or replaces the one under the same key. Each step runs only if those before it
// succeeded, and finalizing a null statement does nothing, so one exit serves every outcome.
bool WriteSetting(sqlite3* db, const std::string& key, const std::string& value) {
    sqlite3_stmt* s = nullptr;
    bool ok = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1, &s, nullptr) ==
              SQLITE_OK;
    ok = ok && sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
         sqlite3_bind_text(s, 2, value.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(s) == SQLITE_DONE;
    sqlite3_finalize(s);
    return ok;
}

// Without a data folder the database lives in memory, so the install, its key and a waiting run
// last only as long as the handle.
std::string FolderFile(const std::string& folder) {
    return folder.empty() ? std::string(":memory:") : (fs::path(folder) / BoardGameService::kDatabaseFile).string();
}

}  // namespace

BoardGameService::BoardGameService(Settings settings)
    : LocalGameService([&] {
          // The base class is built before settings_, so this reads the parameter while it is
          // still whole; settings_ takes it over by move afterwards.
          LocalGameService::Settings local;
          if (!settings.dataFolder.empty()) {
              local.databasePath = (fs::path(settings.dataFolder) / "local_game_service.sqlite3").string();
          }
          local.playerName = settings.playerName;
          return local;
      }()),
      settings_(std::move(settings)) {
    settings_.url = Trimmed(settings_.url);
    // The local player is settled here, on the main thread: the worker only reads it.
    LocalPlayer();
#ifndef __EMSCRIPTEN__
    // Started last, because the worker reads settings_ without a lock and must find the address
    // already trimmed.
    worker_ = std::thread([this] { Loop(); });
#endif
}

BoardGameService::~BoardGameService() {
#ifndef __EMSCRIPTEN__
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that the worker cannot test its condition, miss the change and
        // then sleep through the wake-up. Jobs already queued still run before the join returns.
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
#endif
    // Closed only after the join, since jobs use this handle until then. It may still be null if
    // no job needed the file.
    sqlite3_close(file_);
}

void BoardGameService::Note(const std::string& line) const { engine::Log::Info("Online board: " + line); }

#ifndef __EMSCRIPTEN__
// Jobs run one at a time in the order posted, which is what lets their bodies share state without
// locking. The lock is released before the notify, so the woken worker need not wait for it.
void BoardGameService::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void BoardGameService::Loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            // Changed under the lock that also guards the queue, so WaitUntilIdle sees both in
            // step. It happens here, at the top, so that a job that threw also counts as finished.
            busy_ = false;
            idle_.notify_all();
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // The wait ends with an empty queue only when stopping, so a stop first drains the
            // jobs that remain.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
        }
        try {
            // Runs with the lock released, so a slow request does not hold up callers of Post, and
            // a job may post another.
            job();
        } catch (const std::exception& error) {
            // The worker goes on to the next job. An exception that left the thread function would
            // end the process.
            engine::Log::Error("Online board: " + std::string(error.what()));
        }
    }
}

// Both tests are needed, because the queue is already empty while its last job runs. A job must
// not call this: busy_ stays true until that job returns, so it would wait for itself.
void BoardGameService::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return jobs_.empty() && !busy_; });
}
#endif  // the desktop's worker

std::string BoardGameService::InstallId() {
    // The worker may be setting id_ while another thread asks. The result is empty until a job has
    // loaded or made the id.
    std::lock_guard lock(mutex_);
    return id_;
}

// ---- the provider's file (worker) ----

bool BoardGameService::OpenFile() {
    if (file_) return true;
    // One failed attempt is final for this object, so the error is logged once. After that, reads
    // find nothing and writes do nothing.
    if (fileTried_) return false;
    fileTried_ = true;
    if (!settings_.dataFolder.empty()) {
        // A folder that cannot be made is not reported here; opening the file then fails and is
        // logged below.
        std::error_code ignored;
        fs::create_directories(settings_.dataFolder, ignored);
    }
    file_ = OpenSettings(FolderFile(settings_.dataFolder));
    if (!file_) engine::Log::Error("Online board: cannot open " + FolderFile(settings_.dataFolder));
    return file_ != nullptr;
}

// No value can mean an absent key, a failed query or a file that cannot be opened. Callers cannot
// tell these apart.
std::optional<std::string> BoardGameService::Kept(const std::string& key) {
    if (!OpenFile()) return std::nullopt;
    sqlite3_stmt* s = nullptr;
    std::optional<std::string> value;
    if (sqlite3_prepare_v2(file_, "SELECT value FROM settings WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // The column is declared NOT NULL, so a row has text. It is copied now because the pointer
        // dies with the statement.
        if (sqlite3_step(s) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
    return value;
}

void BoardGameService::Keep(const std::string& key, const std::string& value) {
    if (OpenFile() && !WriteSetting(file_, key, value)) {
        // Names the key but never the value, which may be the secret key. The service carries on
        // with what it holds in memory.
        engine::Log::Error("Online board: cannot keep the install's " + key);
    }
}

std::optional<BoardGameService::Pending> BoardGameService::ReadPending() {
    if (!OpenFile()) return std::nullopt;
    sqlite3_stmt* s = nullptr;
    std::optional<Pending> pending;
    if (sqlite3_prepare_v2(file_, "SELECT score, replay FROM pending_run WHERE slot = 1", -1, &s, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        // These bytes belong to the statement, so they are copied into the vector before it is
        // finalized.
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(s, 1));
        pending = Pending{static_cast<int32_t>(sqlite3_column_int64(s, 0)),
                          std::vector<uint8_t>(data, data + sqlite3_column_bytes(s, 1))};
    }
    sqlite3_finalize(s);
    return pending;
}

// The slot is fixed at 1, so this overwrites whatever run was waiting. The caller must first
// decide that the new run is the better one, as OfferRun does.
void BoardGameService::WritePending(const Pending& pending) {
    if (!OpenFile()) return;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(file_, "INSERT OR REPLACE INTO pending_run(slot, score, replay) VALUES(1, ?1, ?2)", -1, &s,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(s, 1, pending.score);
        sqlite3_bind_blob(s, 2, pending.replay.data(), static_cast<int>(pending.replay.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_DONE) engine::Log::Error("Online board: cannot keep the run to send");
    }
    sqlite3_finalize(s);
}

void BoardGameService::DropPending() {
    if (OpenFile()) sqlite3_exec(file_, "DELETE FROM pending_run", nullptr, nullptr, nullptr);
}

#ifndef __EMSCRIPTEN__
// ---- talking to the board (worker) ----

bool BoardGameService::EnsureRegistered() {
    // The identity is loaded or made once, on the first call; later calls go straight to the
    // registration test. A failed registration returns false but keeps the identity, so the next
    // call only repeats the request.
    if (id_.empty()) {
        const std::optional<std::string> id = Kept("install_id");
        const std::optional<std::string> secret = Kept("secret_key");
        std::vector<uint8_t> secretKey = secret ? board::FromHex(*secret) : std::vector<uint8_t>{};
        // A stored id is of use only with its complete key, 64 bytes or 128 hex digits. If either
        // is missing or malformed, both are made anew.
        if (id && board::IsPlayerId(*id) && secretKey.size() == 64) {
            keys_.secretKey = std::move(secretKey);
            // An Ed25519 secret key carries its public half in its last 32 bytes.
            keys_.publicKey.assign(keys_.secretKey.begin() + 32, keys_.secretKey.end());
            // Only the write needs the lock: jobs read id_ on the thread that sets it, while
            // InstallId may read it from another.
            std::lock_guard lock(mutex_);
            id_ = *id;
        } else {
            if (!board::InitCrypto()) {
                engine::Log::Error("Online board: the cryptographic library cannot start");
                return false;
            }
            keys_ = board::MakeKeyPair();
            const std::string made = board::MakePlayerId();
            // Kept before the board is asked, so that a start after a failed registration offers
            // the same install again.
            Keep("install_id", made);
            Keep("secret_key", board::ToHex(keys_.secretKey));
            std::lock_guard lock(mutex_);
            id_ = made;
        }
        // Registration is remembered by address, so changing to another board registers the same
        // install there.
        registered_ = Kept("registered_with") == settings_.url;
    }
    if (registered_) return true;
    const json body = {{"id", id_}, {"public_key", board::ToHex(keys_.publicKey)}, {"name", LocalPlayer().displayName}};
    // The replace handler swaps invalid UTF-8 in the player's name for a substitute character; the
    // default handler would throw.
    const board::HttpResponse r = board::HttpRequest("POST", settings_.url + "/v1/players", {},
                                                     body.dump(-1, ' ', false, json::error_handler_t::replace),
                                                     "application/json");
    if (r.status != 200 && r.status != 201) {
        Note("cannot register this install: " + ErrorOf(r));
        return false;
    }
    registered_ = true;
    // Written only after the board has agreed, so an attempt that failed is made again at the next
    // start.
    Keep("registered_with", settings_.url);
    return true;
}

// No value means that the board gave no readable answer, and bestOnBoard_ keeps what it had. A
// value of 0 means that the board answered but lists no best for this install.
std::optional<int64_t> BoardGameService::BoardBest() {
    const board::HttpResponse r = board::HttpRequest("GET", settings_.url + "/v1/players/" + id_, {});
    if (r.status != 200) return std::nullopt;
    // With exceptions turned off, a malformed body becomes a discarded value, which is not an
    // object and so fails the next test.
    const json body = json::parse(r.body, nullptr, false);
    if (!body.is_object()) return std::nullopt;
    bestOnBoard_ = body.contains("best") && body["best"].is_object() ? body["best"].value("score", int64_t{0}) : 0;
    return bestOnBoard_;
}
#endif  // the desktop's worker

// Ends the parked reports up to a score and keeps the others in order: with 300, 500 and 900
// parked, an `upTo` of 500 answers the first two and leaves 900. A report without a callback is
// simply removed.
void BoardGameService::Resolve(int64_t upTo, bool added) {
    std::vector<Parked> still;
    for (Parked& p : parked_) {
        if (p.score <= upTo) {
            if (p.done) p.done(added);
        } else {
            still.push_back(std::move(p));
        }
    }
    parked_ = std::move(still);
}

// Status 0 means that no answer came, so the transport's own text is used. Otherwise the result is
// like "HTTP 422: reason" when the body is a JSON object with an error text, and just "HTTP 502"
// when the body is something else, such as an HTML page.
std::string BoardGameService::ErrorOf(const board::HttpResponse& r) {
    if (r.status == 0) return r.error;
    const json body = json::parse(r.body, nullptr, false);
    const std::string why = body.is_object() ? body.value("error", std::string()) : std::string();
    return "HTTP " + std::to_string(r.status) + (why.empty() ? "" : ": " + why);
}

void BoardGameService::SettleSentRun(const Pending& pending, const board::HttpResponse& r) {
    // 409 is handled like 201, as a run the board already has, so sending again after a lost
    // answer also ends as a success.
    if (r.status == 201 || r.status == 409) {
        DropPending();
        // The maximum keeps a higher best already known: 900 stays 900 after a run of 500 is sent.
        bestOnBoard_ = std::max<int64_t>(bestOnBoard_.value_or(0), pending.score);
        Note("a run of score " + std::to_string(pending.score) + " is on the board");
        Resolve(pending.score, true);
        return;
    }
    if (r.status == 404) {
        // The board no longer knows the install: register again, and send at the next chance.
        registered_ = false;
        // Changed in the file as well, so that a restart does not take the old registration as
        // still standing.
        Keep("registered_with", "");
    }
    // These answers are final for this run, so it is dropped instead of being sent again and
    // again. Others, such as 0, 404 or 503, leave it in its row for a later Flush.
    const bool refused = r.status == 400 || r.status == 401 || r.status == 413 || r.status == 422;
    if (refused) {
        DropPending();
        Note("the board refused a run of score " + std::to_string(pending.score) + ": " + ErrorOf(r));
    } else {
        Note("a run of score " + std::to_string(pending.score) + " waits to be sent: " + ErrorOf(r));
    }
    // Reports up to this score end as not added even if the run still waits. A later Flush may
    // deliver the run, but these callbacks are gone by then.
    Resolve(pending.score, false);
}

#ifndef __EMSCRIPTEN__
// Sends the waiting run, if there is one. The row stays until SettleSentRun removes it, so a crash
// or a lost connection costs another attempt and not the run.
void BoardGameService::Flush() {
    const std::optional<Pending> pending = ReadPending();
    if (!pending) return;
    if (!EnsureRegistered()) {
        Resolve(pending->score, false);
        return;
    }
    // Signed afresh at each attempt, and only after EnsureRegistered, which fills in id_ and the
    // key.
    const std::vector<uint8_t> signature = board::SignRun(pending->replay, id_, keys_.secretKey);
    const board::HttpResponse r = board::HttpRequest(
        "POST", settings_.url + "/v1/runs", {{board::kPlayerHeader, id_}, {board::kSignatureHeader, board::ToHex(signature)}},
        std::string(pending->replay.begin(), pending->replay.end()), "application/octet-stream");
    SettleSentRun(*pending, r);
}

// ---- the game's requests (main thread) ----

void BoardGameService::SignIn(bool silent, std::function<void(bool)> done) {
    // Called without a callback, so that `done` is answered once, with the board's result.
    LocalGameService::SignIn(silent, nullptr);
    Post([this, done = std::move(done)] {
        const bool ok = EnsureRegistered();
        // Signing in is also the chance to send a run left over from an earlier session.
        if (ok) Flush();
        // This runs on the worker thread, as do the callbacks of ReportScore, so handlers must be
        // ready for that.
        if (done) done(ok);
    });
}

void BoardGameService::AuthenticateLocalUser(std::function<void(bool)> done) { SignIn(false, std::move(done)); }

void BoardGameService::ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) {
    LocalGameService::ReportScore(score, leaderboardId, nullptr);
    Post([this, score, done = std::move(done)]() mutable {
        // A score of zero or less, or one that the known best already covers, needs no request and
        // counts as reported.
        if (score <= 0 || (bestOnBoard_ && *bestOnBoard_ >= score)) {
            if (done) done(true);
            return;
        }
        if (!EnsureRegistered()) {
            if (done) done(false);
            return;
        }
        // A run still waiting goes first, because it may be the one that carries this score; the
        // best asked for next then includes it.
        Flush();
        const std::optional<int64_t> best = BoardBest();
        if (best && *best >= score) {
            if (done) done(true);
            return;
        }
        // With a best of 400 on the board and nothing waiting, a report of 700 gets past the test
        // below and is parked until its run is offered.
        const std::optional<Pending> waiting = ReadPending();
        if (!best || (waiting && waiting->score >= score)) {
            if (done) done(false);  // the board cannot be reached, or the run is waiting
            return;
        }
        // The run that carries the score comes when it ends.
        parked_.push_back({score, std::move(done)});
    });
}

void BoardGameService::OfferRun(const ReplayFile& run) {
    if (run.summary.score <= 0) return;
    // Encoded on the calling thread, so the job owns its bytes and `run` need not outlive this
    // call.
    Pending offered{run.summary.score, EncodeReplay(run)};
    Post([this, offered = std::move(offered)] {
        const std::optional<Pending> waiting = ReadPending();
        // The slot goes only to a run above both the waiting one and the known best. With 500
        // waiting and a best of 300, a run of 450 is passed over and one of 600 replaces the 500.
        // Equal scores keep the earlier run, and an unknown best holds nothing back.
        const bool better = (!waiting || offered.score > waiting->score) &&
                            (!bestOnBoard_ || offered.score > *bestOnBoard_);
        if (better) WritePending(offered);
        // Called even if this run was not kept, since an older one may still be waiting.
        Flush();
        // A run no better than the board's best already counts for reports of its score.
        if (!better && bestOnBoard_ && *bestOnBoard_ >= offered.score) Resolve(offered.score, true);
    });
}

void BoardGameService::ShowLeaderboardUI(const std::string& leaderboardId) {
    Post([this, leaderboardId] {
        LeaderboardPresenter::Board board;
        board.leaderboardId = leaderboardId;
        const board::HttpResponse top = board::HttpRequest("GET", settings_.url + "/v1/leaderboard?limit=10", {});
        const json body = top.status == 200 ? json::parse(top.body, nullptr, false) : json();
        // A failed read still ends in a Present call below, with a board that has no rows.
        if (!body.is_object() || !body.contains("entries") || !body["entries"].is_array()) {
            Note("cannot read the board: " + ErrorOf(top));
        } else {
            // Needed here for loading id_, without which no row could be marked as the player's.
            // The result is ignored, because the table can be shown without a registration.
            EnsureRegistered();
            bool mine = false;
            for (const json& e : body["entries"]) {
                LeaderboardPresenter::Row row;
                row.rank = e.value("rank", 0);
                row.playerName = e.value("name", std::string());
                row.score = e.value("score", int64_t{0});
                row.date = e.value("date", std::string());
                row.runId = e.value("run", int64_t{0});
                row.isPlayersBest = !id_.empty() && e.value("player", std::string()) == id_;
                mine = mine || row.isPlayersBest;
                board.rows.push_back(std::move(row));
            }
            // The player is not among the rows, so their own best is fetched and put last. Ten
            // rows are cut to nine and the player's becomes the tenth; after six rows it is the
            // seventh.
            if (!mine && !id_.empty()) {
                const board::HttpResponse me = board::HttpRequest("GET", settings_.url + "/v1/players/" + id_, {});
                const json player = me.status == 200 ? json::parse(me.body, nullptr, false) : json();
                if (player.is_object() && player.contains("best") && player["best"].is_object()) {
                    const json& best = player["best"];
                    LeaderboardPresenter::Row row;
                    row.rank = best.value("rank", 0);
                    row.playerName = best.value("name", std::string());
                    row.score = best.value("score", int64_t{0});
                    row.date = best.value("date", std::string());
                    row.runId = best.value("run", int64_t{0});
                    row.isPlayersBest = true;
                    if (board.rows.size() >= 10) board.rows.resize(9);
                    board.rows.push_back(std::move(row));
                }
            }
        }
        // The presenter is looked up when the posted call runs, not now, so one that has gone by
        // then is simply skipped.
        LeaderboardPresenter::Post([board = std::move(board)] {
            if (LeaderboardPresenter* presenter = LeaderboardPresenter::Installed()) presenter->Present(board);
        });
    });
}

void BoardGameService::ShowLeaderboardUI() { ShowLeaderboardUI(std::string{}); }

void BoardGameService::FetchRun(int64_t runId) {
    Post([this, runId] {
        const board::HttpResponse r =
            board::HttpRequest("GET", settings_.url + "/v1/runs/" + std::to_string(runId) + "/replay", {});
        if (r.status != 200) {
            Note("cannot fetch run " + std::to_string(runId) + ": " + ErrorOf(r));
            return;
        }
        // Damaged or foreign bytes show up as a text in `error`; such a run is noted and never
        // reaches the viewer.
        ReplayRead read = DecodeReplay(std::vector<uint8_t>(r.body.begin(), r.body.end()));
        if (!read.error.empty()) {
            Note("run " + std::to_string(runId) + " cannot be read: " + read.error);
            return;
        }
        // The file moves into the closure because `read` ends with this job, before the posted
        // call may run.
        LeaderboardPresenter::Post([file = std::move(read.file), runId] { WatchBoardRun(file, runId); });
    });
}

#endif  // the desktop's worker

// ---- choosing the provider ----

std::string BoardGameService::ChooseUrl(const std::string& option, const std::string& dataFolder) {
    const std::string path = FolderFile(dataFolder);
    // No option means using the address stored earlier, and without a data folder there is none. A
    // given option, "off" included, is stored and so holds for later starts too.
    if (option.empty()) {
        if (dataFolder.empty()) return {};
        const std::optional<std::string> stored = ReadSetting(path, "board_url");
        // Tested again on reading, so a stored text without an http or https prefix counts as no
        // board.
        return stored && IsBoardUrl(*stored) ? *stored : std::string();
    }
    const std::string url = option == "off" ? std::string() : Trimmed(option);
    if (!dataFolder.empty()) {
        std::error_code ignored;
        fs::create_directories(dataFolder, ignored);
        // Failing to store the choice does not undo it: this start still uses `url`, but the next
        // one will not remember it.
        if (sqlite3* db = OpenSettings(path)) {
            WriteSetting(db, "board_url", url);
            sqlite3_close(db);
        }
    }
    return url;
}

BoardGameService* BoardGameService::SetUp(const std::string& url, const std::string& dataFolder) {
    // Null means that nothing was installed here, so the services already in place stay in use.
    if (url.empty()) return nullptr;
#ifndef __EMSCRIPTEN__
    // The board's libraries are opened now, when a board is named, and not in runs that name none.
    if (std::string why; !board::OpenLibraries(&why)) {
        engine::Log::Error("Online board: " + url + " cannot be used (" + why +
                           "; Debian packages libcurl4 and libsodium23); scores stay on this machine");
        return nullptr;
    }
#endif
    Settings settings;
    settings.url = url;
    settings.dataFolder = dataFolder;
    // Never destroyed: its worker may still be answering while the process ends.
    auto* service = new BoardGameService(settings);
    // One object stands behind these entry points, so score reports, the table and run fetching
    // share one queue and one install.
    GameServiceClient::SetInstance(service);
    Social::SetActive(service);
    AuthenticationService::SetDefaultInstance(&service->Authentication());
    LeaderboardPresenter::SetRunFetcher([service](int64_t runId) { service->FetchRun(runId); });
    active = service;
    return service;
}

BoardGameService* BoardGameService::Active() { return active; }

}  // namespace twinfall
