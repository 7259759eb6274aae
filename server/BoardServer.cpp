/*
 * Answers the board's HTTP requests from a store and a pool of run verifiers. The constructor
 * registers the routes; Bind must then claim a port before Serve blocks in the listening loop, and
 * Stop ends that loop from another thread. A sent run passes rate limits, a signature check and a
 * duplicate check before it is replayed, and the score kept is the one the replay gave. Handlers
 * run on several pool threads at once, so the count of runs in flight is atomic and the cached
 * board size sits behind a mutex.
 */
#include "BoardServer.h"

#include <httplib.h>

#include <ctime>
#include <thread>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "DisplayName.h"
#include "SiteFiles.h"
#include "engine/Log.h"
#include "online/BoardProtocol.h"

namespace twinfall::board {

namespace {

using nlohmann::json;

// Registrations have a bound of their own because the payload limit set in Routes for the whole
// server is kMaxRunBytes, the size of a run.
constexpr size_t kMaxPlayerBody = 4096;
constexpr size_t kMaxHeaders = 64;
constexpr int kMaxLimit = 100;

void Reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    // With the replace handler, invalid UTF-8 in a string is written as the replacement character;
    // the default handler would throw while the answer is being built.
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& why) { Reply(res, status, {{"error", why}}); }

std::string Date(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    char text[16] = "";
    // The reentrant gmtime_r fills a local struct, so handlers on different threads do not share a
    // buffer. The day is in UTC: 86400 gives "1970-01-02". A failed conversion leaves the text
    // empty.
    if (gmtime_r(&t, &utc)) std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

json RowJson(const BoardRow& row) {
    return {{"rank", row.rank},   {"player", row.playerId}, {"name", row.name},
            {"score", row.score}, {"level", row.level},     {"steps", row.steps},
            {"run", row.runId},   {"date", Date(row.createdAt)}, {"created_at", row.createdAt}};
}

/// A whole non-negative decimal number of at most 18 digits, or -1.
int64_t Number(const std::string& text) {
    // Eighteen digits reach at most 10^18 - 1, which fits in int64_t, so the loop below cannot
    // overflow. Signs and spaces are refused like any other non-digit, while leading zeros pass:
    // "007" gives 7.
    if (text.empty() || text.size() > 18) return -1;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

// The limiters read the member options_, since the parameter has been moved from by then. This
// relies on options_ being declared before them in the class, because members are initialised in
// declaration order.
BoardServer::BoardServer(BoardStore& store, VerifierPool& verifiers, BoardOptions options)
    : store_(store),
      verifiers_(verifiers),
      options_(std::move(options)),
      runsByInstall_(options_.runsPerMinute, options_.runsBurst),
      runsByAddress_(options_.addressRunsPerMinute, options_.addressRunsBurst),
      playersByAddress_(options_.playersPerMinute, options_.playersBurst),
      http_(std::make_unique<httplib::Server>()) {
    Routes();
}

BoardServer::~BoardServer() { Stop(); }

int64_t BoardServer::Now() const {
    if (options_.now) return options_.now();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string BoardServer::AddressOf(const httplib::Request& req) const {
    if (options_.trustProxy && req.has_header("X-Forwarded-For")) {
        const std::string chain = req.get_header_value("X-Forwarded-For");
        // Proxies append to this header, so the last entry is the one written by the nearest
        // proxy, while earlier ones may come from the client: "a, b" gives "b". Without a comma
        // the whole value is taken. A blank entry, or one over 64 characters, falls back to the
        // connection's own address.
        std::string last = chain.substr(chain.rfind(',') == std::string::npos ? 0 : chain.rfind(',') + 1);
        last.erase(0, last.find_first_not_of(' '));
        if (!last.empty() && last.size() <= 64) return last;
    }
    return req.remote_addr;
}

void BoardServer::Routes() {
    httplib::Server& http = *http_;
    const int threads = std::max(1, options_.threads);
    // The library takes ownership of the pool returned here. At least one thread is kept, because
    // with none no request would be handled.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    http.set_payload_max_length(kMaxRunBytes);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_max_count(100);
    // A kept-alive connection occupies a pool thread while it idles, so a short timeout returns
    // threads to other clients.
    http.set_keep_alive_timeout(5);
    // Answers go out at once, not after the peer's delayed acknowledgement.
    http.set_tcp_nodelay(true);
    // Runs ahead of the routes; returning Handled sends the refusal and skips the route handlers.
    http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.headers.size() > kMaxHeaders) {
            Refuse(res, 431, "too many header fields");
            return httplib::Server::HandlerResponse::Handled;
        }
        // Compressed bodies would be inflated past the body bound: none are taken.
        if (req.has_header("Content-Encoding")) {
            Refuse(res, 415, "compressed bodies are not accepted");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Catches what a handler throws, such as a StoreError. The exception has to be rethrown to
    // read its message, which goes to the log, while the client gets a general sentence. Anything
    // not derived from std::exception stays "unknown error".
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
        std::string what = "unknown error";
        try {
            if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        engine::Log::Error("board: a request failed: " + what);
        Refuse(res, 500, "the board could not handle the request");
    });
    http.Post("/v1/players", [this](const auto& req, auto& res) { PostPlayer(req, res); });
    http.Post("/v1/runs", [this](const auto& req, auto& res) { PostRun(req, res); });
    http.Get("/v1/leaderboard", [this](const auto& req, auto& res) { GetLeaderboard(req, res); });
    http.Get(R"(/v1/players/([0-9a-f]{32}))", [this](const auto& req, auto& res) { GetPlayer(req, res); });
    http.Get(R"(/v1/runs/([0-9]{1,18})/replay)", [this](const auto& req, auto& res) { GetReplay(req, res); });
    // Patterns are tried in the order they were registered, so this must follow the specific /v1
    // routes and precede the site's catch-all. A player id of the wrong length or in upper case
    // matches no route above and gets this JSON 404 rather than a site lookup.
    http.Get(R"(/v1/.*)", [](const auto&, auto& res) { Refuse(res, 404, "no such resource"); });
    http.Get(R"(/.*)", [this](const auto& req, auto& res) { GetSite(req, res); });
}

void BoardServer::PostPlayer(const httplib::Request& req, httplib::Response& res) {
    int retry = 0;
    // The allowance is taken before the body is looked at, so malformed registrations count
    // against the address too.
    if (!playersByAddress_.Take(AddressOf(req), RateLimiter::Clock::now(), &retry)) {
        res.set_header("Retry-After", std::to_string(retry));
        return Refuse(res, 429, "too many installs registered from this address; try again later");
    }
    if (req.body.size() > kMaxPlayerBody) return Refuse(res, 413, "the body is too large");
    // With exceptions turned off, text that is not JSON yields a discarded value, which fails the
    // is_object test below and is answered 400, not 500.
    const json body = json::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.contains("id") || !body["id"].is_string() || !body.contains("public_key") ||
        !body["public_key"].is_string()) {
        return Refuse(res, 400, "the body must be a JSON object with \"id\" and \"public_key\"");
    }
    PlayerRecord player;
    player.id = body["id"].get<std::string>();
    if (!IsPlayerId(player.id)) return Refuse(res, 400, "\"id\" must be 32 lower-case hexadecimal characters");
    player.publicKey = FromHex(body["public_key"].get<std::string>());
    if (player.publicKey.size() != 32) return Refuse(res, 400, "\"public_key\" must be 64 hexadecimal characters");
    std::string raw = "Player";
    if (body.contains("name")) {
        if (!body["name"].is_string()) return Refuse(res, 400, "\"name\" must be a string");
        raw = body["name"].get<std::string>();
    }
    player.name = CleanDisplayName(raw);
    if (player.name.empty()) return Refuse(res, 400, "\"name\" must be UTF-8 of at most 256 bytes");
    player.createdAt = Now();
    switch (store_.AddPlayerRecord(player)) {
        case BoardStore::AddPlayer::Added:
            engine::Log::Info("board: install " + player.id + " registered");
            return Reply(res, 201, {{"id", player.id}, {"name", player.name}});
        case BoardStore::AddPlayer::AlreadyThere: {
            // Registering again with the same key succeeds with 200 and returns the name in the
            // store, which may differ from the one just sent. The sent name is the fallback if the
            // record cannot be found.
            const auto kept = store_.FindPlayer(player.id);
            return Reply(res, 200, {{"id", player.id}, {"name", kept ? kept->name : player.name}});
        }
        case BoardStore::AddPlayer::IdTaken:
            return Refuse(res, 409, "this id is registered with another key");
    }
}

// Checks run roughly from cheap to costly: limits and sizes, the install lookup, the signature,
// the duplicate test, and the replay last.
void BoardServer::PostRun(const httplib::Request& req, httplib::Response& res) {
    const std::string address = AddressOf(req);
    int retry = 0;
    // The address limit comes before the install header is read, so requests that name a different
    // install each time still draw on one allowance.
    if (!runsByAddress_.Take(address, RateLimiter::Clock::now(), &retry)) {
        res.set_header("Retry-After", std::to_string(retry));
        return Refuse(res, 429, "too many runs from this address; try again later");
    }
    const std::string playerId = req.get_header_value(kPlayerHeader);
    if (!IsPlayerId(playerId)) return Refuse(res, 400, std::string("the ") + kPlayerHeader + " header must name an install");
    if (!runsByInstall_.Take(playerId, RateLimiter::Clock::now(), &retry)) {
        res.set_header("Retry-After", std::to_string(retry));
        return Refuse(res, 429, "too many runs from this install; try again later");
    }
    if (req.body.size() > kMaxRunBytes) return Refuse(res, 413, "the run is larger than the board takes");
    const std::vector<uint8_t> signature = FromHex(req.get_header_value(kSignatureHeader));
    const std::optional<PlayerRecord> player = store_.FindPlayer(playerId);
    if (!player) return Refuse(res, 404, "this install is not registered");
    const std::vector<uint8_t> replay(req.body.begin(), req.body.end());
    const std::vector<uint8_t> digest = Digest(replay);

    // Shared by the two refusals that keep the run with its reason: a signature that does not
    // match and a replay that is not verified. The other refusals store nothing.
    auto keepAside = [&](int status, const std::string& reason) {
        store_.KeepRefused({playerId, address, digest, reason, replay, Now()});
        engine::Log::Info("board: a run of install " + playerId + " was refused: " + reason);
        Refuse(res, status, reason);
    };
    if (!VerifyRun(replay, playerId, player->publicKey, signature)) {
        return keepAside(401, "the signature does not match this install's key");
    }
    // Spares a replay for a run already kept. Two copies arriving together can both pass here;
    // AddRun then returns no id for the later one, which gets the same 409.
    if (store_.DigestKnown(digest)) return Refuse(res, 409, "this run has already been sent");

    // The guard exists before the increment, so every way out, including the 503 below and an
    // exception, gives back exactly one. With a limit of 8, a ninth run raises the count to 9, is
    // refused, and brings it back to 8.
    struct InFlight {
        std::atomic<int>& count;
        ~InFlight() { --count; }
    } inFlight{runsInFlight_};
    if (++runsInFlight_ > std::max(1, options_.runsInFlight)) {
        res.set_header("Retry-After", "5");
        return Refuse(res, 503, "the board is busy verifying runs; try again later");
    }
    const Verdict verdict = verifiers_.Verify(replay, options_.maxSteps);
    if (!verdict.verified()) {
        // A Failed outcome is answered 503, as a problem on the board's side, and other unverified
        // outcomes 422, as a fault in the run.
        return keepAside(verdict.outcome == Verdict::Outcome::Failed ? 503 : 422, verdict.reason);
    }
    RunRecord run;
    run.playerId = playerId;
    run.digest = digest;
    // Score, level, lives lost and steps come from the verdict; the client sends no figures of its
    // own besides the replay.
    run.score = verdict.replayed.score;
    run.level = verdict.replayed.level;
    run.livesLost = verdict.replayed.livesLost;
    run.steps = verdict.replayed.steps;
    run.createdAt = Now();
    const std::optional<int64_t> id = store_.AddRun(run, replay);
    if (!id) return Refuse(res, 409, "this run has already been sent");
    {
        std::lock_guard lock(sizeMutex_);
        // Forces a recount at the next read, so an install's first run shows in the total at once.
        // It must follow AddRun: reset earlier, a reader could cache the old count again.
        size_ = -1;
    }
    const std::optional<BoardRow> best = store_.PlayerBest(playerId);
    engine::Log::Info("board: run " + std::to_string(*id) + " of install " + playerId + " verified: score " +
                      std::to_string(run.score) + ", level " + std::to_string(run.level));
    json out = {{"run", *id}, {"score", run.score}, {"level", run.level}, {"steps", run.steps}};
    if (best) out["best"] = RowJson(*best);
    Reply(res, 201, out);
}

void BoardServer::GetLeaderboard(const httplib::Request& req, httplib::Response& res) {
    int64_t limit = 10, after = 0;
    // Unreadable numbers come back as -1 and fail the range checks below, so "limit=abc" is
    // answered 400 instead of using the default.
    if (req.has_param("limit")) limit = Number(req.get_param_value("limit"));
    if (req.has_param("after")) after = Number(req.get_param_value("after"));
    if (limit < 1 || limit > kMaxLimit) return Refuse(res, 400, "\"limit\" must be 1 to 100");
    if (after < 0) return Refuse(res, 400, "\"after\" must be a rank, 0 or more");
    const std::vector<BoardRow> rows = store_.Leaderboard(after, static_cast<int>(limit));
    const int64_t total = BoardSize();
    json entries = json::array();
    for (const BoardRow& row : rows) entries.push_back(RowJson(row));
    json out = {{"total", total}, {"entries", entries}};
    const int64_t last = after + static_cast<int64_t>(rows.size());
    // The cursor is the last rank sent, or null at the end. With 25 entries, after=10 and limit=10
    // give 20; after=20 then returns 5 rows, reaches 25 and gives null. An empty page also gives
    // null, so a client cannot loop on the same cursor.
    out["next_after"] = last < total && !rows.empty() ? json(last) : json(nullptr);
    Reply(res, 200, out);
}

void BoardServer::GetPlayer(const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.matches[1];
    const std::optional<PlayerRecord> player = store_.FindPlayer(id);
    if (!player) return Refuse(res, 404, "no such install");
    // Both fields stay null for an install that is registered but has no verified run.
    json out = {{"id", player->id}, {"name", player->name}, {"best", nullptr}, {"rank", nullptr}};
    if (const std::optional<BoardRow> best = store_.PlayerBest(id)) {
        out["best"] = RowJson(*best);
        out["rank"] = best->rank;
    }
    Reply(res, 200, out);
}

void BoardServer::GetReplay(const httplib::Request& req, httplib::Response& res) {
    // The route admits 1 to 18 digits only, so Number cannot return -1 here.
    const int64_t id = Number(req.matches[1]);
    const std::optional<std::vector<uint8_t>> replay = store_.RunReplay(id);
    if (!replay) return Refuse(res, 404, "no such run");
    res.set_content(std::string(replay->begin(), replay->end()), "application/octet-stream");
    res.set_header("Content-Disposition", "attachment; filename=\"run-" + std::to_string(id) + ".twr\"");
}

void BoardServer::GetSite(const httplib::Request& req, httplib::Response& res) {
    const std::optional<SiteFile> file = FindSiteFile(options_.site, req.path);
    if (!file) {
        res.status = 404;
        res.set_content("not found\n", "text/plain");
        return;
    }
    std::ifstream in(file->path, std::ios::binary);
    // The extra parentheses around the first iterator keep this a variable; without them it would
    // parse as a function declaration.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    res.set_content(std::move(content), file->contentType.c_str());
}

int BoardServer::Bind(const std::string& host, int port) {
    if (port == 0) return http_->bind_to_any_port(host.c_str());
    return http_->bind_to_port(host.c_str(), port) ? port : -1;
}

bool BoardServer::Serve() {
    // Raised before stopRequested_ is read, while Stop writes the two in the opposite order:
    // either this call sees the request and skips listening, or Stop sees serving_ and waits. A
    // requested stop counts as success, and since the request is never cleared, a later Serve
    // returns true at once.
    serving_ = true;
    const bool ok = stopRequested_ || http_->listen_after_bind();
    serving_ = false;
    return ok;
}

int64_t BoardServer::BoardSize() {
    std::lock_guard lock(sizeMutex_);
    const auto now = std::chrono::steady_clock::now();
    // Counting under the lock makes simultaneous readers wait for one count and share it. A
    // negative size_ forces a count whatever its age.
    if (size_ < 0 || now - sizeAt_ > std::chrono::seconds(1)) {
        size_ = store_.BoardSize();
        sizeAt_ = now;
    }
    return size_;
}

bool BoardServer::serving() const { return http_->is_running(); }

void BoardServer::Stop() {
    stopRequested_ = true;
    // A stop that comes as Serve begins waits until the library is listening, or it would be lost.
    while (serving_ && !http_->is_running()) std::this_thread::yield();
    http_->stop();
}

}  // namespace twinfall::board
