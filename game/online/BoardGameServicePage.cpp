// The board provider in the browser: the desktop's requests, in the same order and with the same
// file in the data folder (the page's IndexedDB), made through the page's fetch and WebCrypto.
// Each answer comes on the main thread between frames; nothing waits for one.

#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/WebPage.h"
#include "online/BoardBrowser.h"
#include "online/BoardGameService.h"
#include "online/BoardRunWatch.h"
#include "online/LeaderboardPresenter.h"
#include "screens/LeaderboardOverlay.h"

namespace twinfall {

namespace {

using nlohmann::json;

// The wait passed with requests made by queued jobs. Jobs run one at a time, so a request that
// goes unanswered holds up those behind it for about this long.
constexpr long kTimeoutMs = 15000;
/// How long the page waits for its own origin to say whether it is a board.
constexpr long kProbeTimeoutMs = 3000;

// Missing fields take the defaults given here, but a field of the wrong type makes `value` throw.
// The callers run in answer handlers, so such a throw ends the job through the failure handler.
// The caller sets `isPlayersBest`.
LeaderboardPresenter::Row RowOf(const json& e) {
    LeaderboardPresenter::Row row;
    row.rank = e.value("rank", 0);
    row.playerName = e.value("name", std::string());
    row.score = e.value("score", int64_t{0});
    row.date = e.value("date", std::string());
    row.runId = e.value("run", int64_t{0});
    return row;
}

}  // namespace

// Answers arrive on the main thread, so blocking here would stop the very thread that has to
// deliver them.
void BoardGameService::WaitUntilIdle() {}

// An idle queue starts the job at once, so it may run, and even finish, before this returns.
// Otherwise the running job's `next` gets to it in turn.
void BoardGameService::Queue(Job job) {
    pageJobs_.push_back(std::move(job));
    if (!pageBusy_) Pump();
}

// Runs one job and relies on that job's `next` to call back here. With A and B queued, A's `next`
// starts B, and B's `next` finds the queue empty and clears `pageBusy_`. A job that never calls
// `next` would stall the queue for good.
void BoardGameService::Pump() {
    if (pageJobs_.empty()) {
        pageBusy_ = false;
        return;
    }
    // Set before the job runs, so that a job queued from inside it, say by a `done` callback,
    // waits its turn instead of starting in the middle.
    pageBusy_ = true;
    Job job = std::move(pageJobs_.front());
    pageJobs_.pop_front();
    // `next` runs once: when the job ends, or when one of its answers' handlers throws (the
    // requests it makes are tied to it), so a fault in one job never holds up the ones after it.
    auto ended = std::make_shared<bool>(false);
    // `next` is copied into many closures. The flag sits behind a shared pointer so that all
    // copies see the same one and a second call does nothing.
    auto next = [this, ended] {
        if (*ended) return;
        *ended = true;
        // Cleared before `Pump`, which installs the handler of the following job; the other way
        // round would wipe that one.
        board::SetFailureHandler({});
        // What the job kept in the provider's file reaches IndexedDB.
        engine::web::PersistSoon();
        Pump();
    };
    board::SetFailureHandler(next);
    // Catches only what the job throws before it returns; later answers are covered by the failure
    // handler. If the job had already called `next`, the call in the catch has no effect.
    try {
        job(next);
    } catch (const std::exception& error) {
        engine::Log::Error("Online board: " + std::string(error.what()));
        next();
    }
}

// Calls `then` at once when this session has already registered. Otherwise it takes the identity
// from memory, from the file or newly made, in that order, and goes on to `registerInstall`. A
// failure leaves `registered_` false, so the next job that needs it tries again.
void BoardGameService::EnsureRegisteredThen(std::function<void(bool)> then) {
    auto registerInstall = [this, then] {
        // The file keeps the address registered with, not a plain flag. An install registered with
        // port 8080 of a host that now uses port 8081 compares unequal and registers there too,
        // with the same id and key.
        registered_ = Kept("registered_with") == settings_.url;
        if (registered_) return then(true);
        const json body = {
            {"id", id_}, {"public_key", board::ToHex(keys_.publicKey)}, {"name", LocalPlayer().displayName}};
        // The `replace` handler swaps invalid UTF-8 in the display name for a replacement
        // character; the default would throw.
        board::FetchLater("POST", settings_.url + "/v1/players", {},
                          body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json", kTimeoutMs,
                          [this, then](const board::HttpResponse& r) {
                              if (r.status != 200 && r.status != 201) {
                                  Note("cannot register this install: " + ErrorOf(r));
                                  return then(false);
                              }
                              registered_ = true;
                              Keep("registered_with", settings_.url);
                              then(true);
                          });
    };
    // `id_` is set only after `keys_` is filled, so a non-empty id means the key pair is ready for
    // signing.
    if (!id_.empty()) {
        if (registered_) return then(true);
        return registerInstall();
    }
    const std::optional<std::string> id = Kept("install_id");
    const std::optional<std::string> secret = Kept("secret_key");
    std::vector<uint8_t> secretKey = secret ? board::FromHex(*secret) : std::vector<uint8_t>{};
    // Both halves must be usable, or a new install is made and overwrites them. The length check
    // also keeps the split at byte 32 inside the vector.
    if (id && board::IsPlayerId(*id) && secretKey.size() == 64) {
        keys_.secretKey = std::move(secretKey);
        // A 64-byte Ed25519 secret key is the 32-byte seed followed by the 32-byte public key, so
        // bytes 32 to 63 are the public key and need no entry of their own in the file.
        keys_.publicKey.assign(keys_.secretKey.begin() + 32, keys_.secretKey.end());
        id_ = *id;
        return registerInstall();
    }
    board::MakeInstallLater([this, then, registerInstall](const board::Install& made) {
        if (!made.error.empty()) {
            Note("cannot make the install's key: " + made.error);
            return then(false);
        }
        keys_.secretKey = made.secretKey;
        keys_.publicKey.assign(keys_.secretKey.begin() + 32, keys_.secretKey.end());
        // Kept before registering, so that if the board cannot be reached the next try uses the
        // same identity.
        Keep("install_id", made.id);
        Keep("secret_key", board::ToHex(keys_.secretKey));
        id_ = made.id;
        registerInstall();
    });
}

// Gives nullopt when the board gave no usable answer, and 0 when it answered without a best run.
// Callers must keep these apart. The address holds `id_`, so `EnsureRegisteredThen` has to come
// first.
void BoardGameService::BoardBestThen(std::function<void(std::optional<int64_t>)> then) {
    board::FetchLater("GET", settings_.url + "/v1/players/" + id_, {}, {}, {}, kTimeoutMs,
                      [this, then](const board::HttpResponse& r) {
                          if (r.status != 200) return then(std::nullopt);
                          const json body = json::parse(r.body, nullptr, false);
                          if (!body.is_object()) return then(std::nullopt);
                          int64_t best = 0;
                          if (body.contains("best") && body["best"].is_object()) {
                              best = body["best"].value("score", int64_t{0});
                          }
                          // Only a good answer replaces the cached best; a failed request leaves
                          // the earlier value standing.
                          bestOnBoard_ = best;
                          then(best);
                      });
}

// Sends the waiting run, if there is one, and calls `then` whatever the outcome. Callers learn the
// result from `ReadPending` and `bestOnBoard_`. When registering or signing fails, the run stays
// in the file for a later flush.
void BoardGameService::FlushThen(std::function<void()> then) {
    const std::optional<Pending> pending = ReadPending();
    if (!pending) return then();
    EnsureRegisteredThen([this, then, pending](bool ok) {
        if (!ok) {
            Resolve(pending->score, false);
            return then();
        }
        board::SignRunLater(pending->replay, id_, keys_.secretKey, [this, then, pending](
                                                                       const std::vector<uint8_t>& signature,
                                                                       const std::string& error) {
            if (signature.empty()) {
                Note("cannot sign a run: " + error);
                Resolve(pending->score, false);
                return then();
            }
            // The body is made of the same bytes that were signed. They are built from a range, so
            // zero bytes within the replay are kept.
            board::FetchLater(
                "POST", settings_.url + "/v1/runs",
                {{board::kPlayerHeader, id_}, {board::kSignatureHeader, board::ToHex(signature)}},
                std::string(pending->replay.begin(), pending->replay.end()), "application/octet-stream", kTimeoutMs,
                [this, then, pending](const board::HttpResponse& r) {
                    SettleSentRun(*pending, r);
                    then();
                });
        });
    });
}

// The local sign-in gets no callback, because `done` belongs to the board's part. It reports
// whether the install is registered, not whether the waiting run got through, though it is called
// after that attempt.
void BoardGameService::SignIn(bool silent, std::function<void(bool)> done) {
    LocalGameService::SignIn(silent, nullptr);
    Queue([this, done](std::function<void()> next) {
        EnsureRegisteredThen([this, done, next](bool ok) {
            auto finish = [done, next, ok] {
                if (done) done(ok);
                next();
            };
            if (ok) return FlushThen(finish);
            finish();
        });
    });
}

void BoardGameService::AuthenticateLocalUser(std::function<void(bool)> done) { SignIn(false, std::move(done)); }

void BoardGameService::ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) {
    LocalGameService::ReportScore(score, leaderboardId, nullptr);
    Queue([this, score, done](std::function<void()> next) {
        // Answered without a request. With a cached best of 1200, a report of 1000 succeeds here
        // while 1500 goes on. Scores of zero or less succeed too, since `OfferRun` drops such runs
        // and none would ever carry them.
        if (score <= 0 || (bestOnBoard_ && *bestOnBoard_ >= score)) {
            if (done) done(true);
            return next();
        }
        EnsureRegisteredThen([this, score, done, next](bool ok) {
            if (!ok) {
                if (done) done(false);
                return next();
            }
            FlushThen([this, score, done, next] {
                BoardBestThen([this, score, done, next](std::optional<int64_t> best) {
                    if (best && *best >= score) {
                        if (done) done(true);
                        return next();
                    }
                    // A run still waiting after the flush was not settled. If it scores 1600, a
                    // report of 1500 fails now; if it scores 900, it could not carry the report,
                    // which is parked instead.
                    const std::optional<Pending> waiting = ReadPending();
                    if (!best || (waiting && waiting->score >= score)) {
                        if (done) done(false);
                        return next();
                    }
                    // The run that carries the score comes when it ends.
                    parked_.push_back({score, done});
                    // The job ends while `done` is still unanswered. Holding the queue would
                    // deadlock, because the run that answers it arrives as a later job.
                    next();
                });
            });
        });
    });
}

void BoardGameService::OfferRun(const ReplayFile& run) {
    if (run.summary.score <= 0) return;
    // Encoded right away, since the job may run after the caller's `run` is gone.
    Pending offered{run.summary.score, EncodeReplay(run)};
    Queue([this, offered](std::function<void()> next) {
        const std::optional<Pending> waiting = ReadPending();
        // A tie does not count as better. With 900 waiting and a best of 1200, a run of 1000 is
        // not written. While the board's best is unknown, only the waiting run is compared.
        const bool better =
            (!waiting || offered.score > waiting->score) && (!bestOnBoard_ || offered.score > *bestOnBoard_);
        // Written first because `FlushThen` takes its run from the file; a failed send then still
        // leaves it there.
        if (better) WritePending(offered);
        FlushThen([this, better, score = offered.score, next] {
            // A run that was not written is not sent, so no board answer will settle reports
            // parked for its score. They are settled here if the known best covers them.
            if (!better && bestOnBoard_ && *bestOnBoard_ >= score) Resolve(score, true);
            next();
        });
    });
}

// Presents a board on every path, an empty one if the list cannot be read. `then` follows the
// posting and does not wait for the view.
void BoardGameService::PresentTopThen(const std::string& leaderboardId, std::function<void()> then) {
    auto present = [then](const LeaderboardPresenter::Board& board) {
        LeaderboardPresenter::Post([board] {
            if (LeaderboardPresenter* presenter = LeaderboardPresenter::Installed()) presenter->Present(board);
        });
        then();
    };
    board::FetchLater(
        "GET", settings_.url + "/v1/leaderboard?limit=10", {}, {}, {}, kTimeoutMs,
        [this, leaderboardId, present](const board::HttpResponse& top) {
            LeaderboardPresenter::Board board;
            board.leaderboardId = leaderboardId;
            const json body = top.status == 200 ? json::parse(top.body, nullptr, false) : json();
            if (!body.is_object() || !body.contains("entries") || !body["entries"].is_array()) {
                Note("cannot read the board: " + ErrorOf(top));
                return present(board);
            }
            // Registration comes first so that `id_` is loaded for marking the player's row. Its
            // result is ignored: the list is shown even if it failed.
            EnsureRegisteredThen([this, board, body, present](bool) mutable {
                bool mine = false;
                for (const json& e : body["entries"]) {
                    LeaderboardPresenter::Row row = RowOf(e);
                    // Without the check for an empty id, an entry lacking "player" would match an
                    // empty `id_` and be marked as the player's.
                    row.isPlayersBest = !id_.empty() && e.value("player", std::string()) == id_;
                    mine = mine || row.isPlayersBest;
                    board.rows.push_back(std::move(row));
                }
                if (mine || id_.empty()) return present(board);
                board::FetchLater("GET", settings_.url + "/v1/players/" + id_, {}, {}, {}, kTimeoutMs,
                                  [board, present](const board::HttpResponse& me) mutable {
                                      const json player =
                                          me.status == 200 ? json::parse(me.body, nullptr, false) : json();
                                      if (player.is_object() && player.contains("best") &&
                                          player["best"].is_object()) {
                                          LeaderboardPresenter::Row row = RowOf(player["best"]);
                                          row.isPlayersBest = true;
                                          // Makes room for the player's own row: ten rows become
                                          // nine plus one, while four simply become five.
                                          if (board.rows.size() >= 10) board.rows.resize(9);
                                          board.rows.push_back(std::move(row));
                                      }
                                      present(board);
                                  });
            });
        });
}

void BoardGameService::ShowLeaderboardUI(const std::string& leaderboardId) {
    // The id only labels the presented board; the request is the same for every id.
    Queue([this, leaderboardId](std::function<void()> next) { PresentTopThen(leaderboardId, next); });
}

void BoardGameService::ShowLeaderboardUI() { ShowLeaderboardUI(std::string{}); }

// Needs no registration, as the request carries neither id nor signature. A failed fetch or an
// unreadable replay is logged and ends the job.
void BoardGameService::FetchRun(int64_t runId) {
    Queue([this, runId](std::function<void()> next) {
        board::FetchLater(
            "GET", settings_.url + "/v1/runs/" + std::to_string(runId) + "/replay", {}, {}, {}, kTimeoutMs,
            [this, runId, next](const board::HttpResponse& r) {
                if (r.status != 200) {
                    Note("cannot fetch run " + std::to_string(runId) + ": " + ErrorOf(r));
                    return next();
                }
                ReplayRead read = DecodeReplay(std::vector<uint8_t>(r.body.begin(), r.body.end()));
                if (!read.error.empty()) {
                    Note("run " + std::to_string(runId) + " cannot be read: " + read.error);
                    return next();
                }
                LeaderboardPresenter::Post([file = std::move(read.file), runId] { WatchBoardRun(file, runId); });
                next();
            });
    });
}

void BoardGameService::ChoosePageBoard(const std::string& option, const std::string& dataFolder,
                                       std::function<void(std::string)> chosen) {
    // ?board= counts for this visit only: a link cannot point the player's later visits elsewhere.
    if (option == "off") return chosen({});
    // A malformed address gives no board at all, rather than falling back to the stored one or the
    // page's origin.
    if (!option.empty()) return chosen(board::IsBoardAddress(option) ? option : std::string());
    // An address stored in the data folder (an empty one asks for none).
    const std::string stored = ChooseUrl({}, dataFolder);
    if (board::IsBoardAddress(stored)) return chosen(stored);
    const std::string origin = board::PageOrigin();
    if (origin.empty()) return chosen({});
    board::FetchLater("GET", origin + "/v1/leaderboard?limit=1", {}, {}, {}, kProbeTimeoutMs,
                      [origin, chosen](const board::HttpResponse& r) {
                          const json body = r.status == 200 ? json::parse(r.body, nullptr, false) : json();
                          // Status 200 alone proves little, since a web server may answer any path
                          // with a page. Text that is not JSON parses to a discarded value, which
                          // fails `is_object`.
                          const bool isBoard = body.is_object() && body.contains("entries") && body["entries"].is_array();
                          if (isBoard) engine::Log::Info("Online board: this page's own board at " + origin);
                          chosen(isBoard ? origin : std::string());
                      });
}

}  // namespace twinfall

/// The rows the open leaderboard view shows, one a line, their labels split by tabs (rank, player,
/// score, date), a line "best" after the player's own; "" when the view is closed. For the page's
/// tests, as twinfall_scene_name is.
extern "C" EMSCRIPTEN_KEEPALIVE const char* twinfall_leaderboard_rows() {
    // Static so that the returned pointer outlives the call; it holds only until the next call,
    // which rewrites the string.
    static std::string shown;
    shown.clear();
    // The cast gives null both when no presenter is installed and when it is of another type, so
    // either reads as a closed view.
    auto* overlay = dynamic_cast<twinfall::LeaderboardOverlay*>(twinfall::LeaderboardPresenter::Installed());
    if (!overlay || !overlay->isOpen()) return shown.c_str();
    for (const auto& rowRef : overlay->Rows) {
        engine::GameObject* row = rowRef.get();
        if (!row || !row->activeSelf()) continue;
        std::string line;
        for (engine::Transform* child : row->transform().children()) {
            if (const auto* label = child->gameObject().GetComponent<engine::Text>()) {
                // The tab goes before each label but the first, so labels "1", "Ann" and "1200"
                // give "1\tAnn\t1200".
                line += (line.empty() ? "" : "\t") + label->text;
            }
        }
        // The player's row is told by its bold first label. A row without children, or whose first
        // child has no text, is not marked.
        const auto* first = row->transform().children().empty()
                                ? nullptr
                                : row->transform().children().front()->gameObject().GetComponent<engine::Text>();
        shown += line + (first && first->bold ? "\tbest" : "") + "\n";
    }
    return shown.c_str();
}
