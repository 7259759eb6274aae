// The board as a client meets it: a server on a free loopback port with a store in memory and two
// verifier processes, sent real runs recorded by the autopilot and forged ones.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include <unistd.h>

#include "BoardServer.h"
#include "BoardStore.h"
#include "GameTestSupport.h"
#include "RecordedRun.h"
#include "VerifierPool.h"
#include "online/BoardProtocol.h"
#include "replay/RunReplay.h"

namespace {

using namespace twinfall;
using namespace twinfall::board;
using nlohmann::json;


// Each object is a new install with its own id and key pair. The board knows nothing of it until
// Register is called.
struct Install {
    std::string id = MakePlayerId();
    KeyPair keys = MakeKeyPair();
};

/// Limits no test but the rate limit's reaches.
BoardOptions Generous() {
    BoardOptions o;
    o.runsBurst = o.addressRunsBurst = o.playersBurst = 1000;
    return o;
}

class BoardServerTest : public ::testing::Test {
protected:
    static inline std::vector<ReplayFile> runs;  // three honest runs, different scores

    static void SetUpTestSuite() {
        ASSERT_TRUE(InitCrypto());
        for (uint64_t seed : {1, 2, 3}) {
            // The seeds 1, 2 and 3 give 30, 40 and 50 as the second argument, so the three runs
            // differ in seed and in length.
            runs.push_back(twinfalltest::RecordAutopilotRun(seed, 20.0 + 10.0 * static_cast<double>(seed)));
        }
    }

    // Start passes these to the server, so a test that wants other limits or a site changes them
    // before calling it.
    BoardOptions options = Generous();
    // Declared before the pool and the server, and so destroyed after them: the server works on
    // both by reference.
    std::unique_ptr<BoardStore> store = OpenBoardStore(":memory:");
    std::unique_ptr<VerifierPool> pool;
    std::unique_ptr<BoardServer> server;
    std::thread serving;
    int port = -1;

    static VerifierPool::Options RealVerifiers() {
        VerifierPool::Options verifiers;
        verifiers.workers = 2;
        verifiers.program = TWINFALL_BOARD_PROGRAM;
        return verifiers;
    }
    void Start(const VerifierPool::Options& verifiers = RealVerifiers()) {
        pool = std::make_unique<VerifierPool>(verifiers);
        server = std::make_unique<BoardServer>(*store, *pool, options);
        // Port 0 lets the system choose a free one, and Bind returns the port chosen, which each
        // client then uses.
        port = server->Bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        // Serve blocks until Stop, so it runs on its own thread. The wait below lets the first
        // request, or an early Stop, meet a server that is already serving.
        serving = std::thread([this] { server->Serve(); });
        while (!server->serving()) std::this_thread::yield();
    }
    void TearDown() override {
        if (server) server->Stop();
        // If Start failed before the thread was made, there is a server but nothing to join. A
        // thread left joinable would end the whole process when destroyed.
        if (serving.joinable()) serving.join();
    }

    // Every call makes a new client, so two threads can send at the same time without sharing one.
    // The long read timeout is there because a run is answered only after it has been verified.
    httplib::Client Client() const {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(60, 0);
        return c;
    }
    httplib::Result Register(const Install& install, const std::string& name = "Ada") {
        return Client().Post("/v1/players",
                             json{{"id", install.id}, {"public_key", ToHex(install.keys.publicKey)}, {"name", name}}.dump(),
                             "application/json");
    }
    /// Sends `bytes` as `install`'s, signed with `signer`'s key.
    httplib::Result Send(const std::vector<uint8_t>& bytes, const Install& install, const Install& signer) {
        // The header and the signed data both name the sending install, and only the key comes
        // from the signer. Passing another install as signer therefore gives a well-formed
        // signature made with the wrong key.
        httplib::Headers headers = {{kPlayerHeader, install.id},
                                    {kSignatureHeader, ToHex(SignRun(bytes, install.id, signer.keys.secretKey))}};
        return Client().Post("/v1/runs", headers, std::string(bytes.begin(), bytes.end()), "application/octet-stream");
    }
    httplib::Result Send(const std::vector<uint8_t>& bytes, const Install& install) { return Send(bytes, install, install); }
    // Checks the status and returns the body as JSON. Without an answer the result is null, and a
    // body that is not JSON gives a discarded value instead of throwing.
    json Get(const std::string& path, int expectStatus = 200) {
        auto res = Client().Get(path.c_str());
        EXPECT_TRUE(res) << path;
        if (!res) return {};
        EXPECT_EQ(res->status, expectStatus) << path << ": " << res->body;
        return json::parse(res->body, nullptr, false);
    }
};

TEST_F(BoardServerTest, AnHonestRunEntersTheBoardAndItsReplayCanBeFetched) {
    Start();
    Install ada;
    // The name tests the cleaning on its way through the server: spaces trimmed, the A and its
    // combining ring joined into one letter, the control character removed.
    auto reg = Register(ada, "  A\xCC\x8A" "da\x07 ");
    ASSERT_TRUE(reg);
    ASSERT_EQ(reg->status, 201) << reg->body;
    EXPECT_EQ(json::parse(reg->body)["name"], "\xC3\x85" "da");
    EXPECT_EQ(Register(ada)->status, 200) << "registering again with the same key is harmless";

    const std::vector<uint8_t> bytes = EncodeReplay(runs[0]);
    auto sent = Send(bytes, ada);
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->status, 201) << sent->body;
    const json accepted = json::parse(sent->body);
    EXPECT_EQ(accepted["score"], runs[0].summary.score);
    EXPECT_EQ(accepted["best"]["rank"], 1);

    const json board = Get("/v1/leaderboard");
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["total"], 1);
    EXPECT_EQ(board["entries"][0]["name"], "\xC3\x85" "da");
    EXPECT_EQ(board["entries"][0]["score"], runs[0].summary.score);
    EXPECT_EQ(board["entries"][0]["level"], runs[0].summary.level);
    // Ten characters are a date without a time, such as 2026-12-24.
    EXPECT_EQ(board["entries"][0]["date"].get<std::string>().size(), 10u);
    EXPECT_TRUE(board["next_after"].is_null());

    const json player = Get("/v1/players/" + ada.id);
    EXPECT_EQ(player["rank"], 1);
    EXPECT_EQ(player["best"]["score"], runs[0].summary.score);

    auto replay = Client().Get(("/v1/runs/" + std::to_string(accepted["run"].get<int64_t>()) + "/replay").c_str());
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->status, 200);
    // The replay comes back byte for byte as it was sent, not decoded and encoded anew.
    EXPECT_EQ(std::vector<uint8_t>(replay->body.begin(), replay->body.end()), bytes);
    Get("/v1/runs/999/replay", 404);
    // Thirty-two zeros have the form of an id, so the answer is "not found" and not "bad request".
    Get("/v1/players/" + std::string(32, '0'), 404);
}

TEST_F(BoardServerTest, NoForgedRunIsAccepted) {
    Start();
    Install cheat, victim;
    ASSERT_EQ(Register(cheat)->status, 201);
    ASSERT_EQ(Register(victim)->status, 201);
    const ReplayFile& honest = runs[1];
    // The victim's honest run is on the board; the cheat then replays its signature.
    const std::vector<uint8_t> victimsBytes = EncodeReplay(honest);
    ASSERT_EQ(Send(victimsBytes, victim)->status, 201);

    // Changes a copy of the honest run and encodes it again. The result is a well-formed file that
    // the cheat signs correctly, so it is the replay that has to find the lie.
    auto changed = [&](auto change) {
        ReplayFile f = honest;
        change(f);
        return EncodeReplay(f);
    };
    std::vector<uint8_t> truncated = EncodeReplay(runs[2]);
    truncated.resize(truncated.size() / 2);
    struct Forgery {
        const char* what;
        std::vector<uint8_t> bytes;
        // Who signs; the sender is the cheat in every case. Naming the victim here gives a
        // signature that does not fit the cheat's registered key.
        const Install* signer;
        int status;
    };
    const std::vector<Forgery> forgeries = {
        {"a higher score", changed([](ReplayFile& f) { f.summary.score += 500; }), &cheat, 422},
        {"a higher level", changed([](ReplayFile& f) { f.summary.level += 3; }), &cheat, 422},
        {"a longer run", changed([](ReplayFile& f) { f.summary.steps += 50; }), &cheat, 422},
        {"inputs moved", changed([](ReplayFile& f) { for (auto& e : f.entries) e.step += 7; }), &cheat, 422},
        {"inputs dropped", changed([](ReplayFile& f) { f.entries.resize(f.entries.size() / 2); }), &cheat, 422},
        {"another seed", changed([](ReplayFile& f) { f.seed += 1; }), &cheat, 422},
        {"an endless run", changed([](ReplayFile& f) { f.summary.steps = kMaxReplaySteps; }), &cheat, 422},
        {"the victim's run sent again", victimsBytes, &cheat, 409},
        {"signed with another install's key", EncodeReplay(runs[2]), &victim, 401},
        {"truncated", truncated, &cheat, 422},
        {"oversized", std::vector<uint8_t>(kMaxRunBytes + 1, 0x55), &cheat, 413},
        {"not a replay at all", std::vector<uint8_t>(100, 0x55), &cheat, 422},
    };
    for (const Forgery& f : forgeries) {
        auto res = Send(f.bytes, cheat, *f.signer);
        ASSERT_TRUE(res) << f.what;
        EXPECT_EQ(res->status, f.status) << f.what << ": " << res->body;
        if (f.status != 413) {  // the library's own answer has no body
            EXPECT_FALSE(json::parse(res->body, nullptr, false).value("error", "").empty()) << f.what;
        }
    }
    // The victim's own signature replayed for the victim: the run counts once.
    EXPECT_EQ(Send(victimsBytes, victim)->status, 409);

    const json board = Get("/v1/leaderboard");
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0]["player"], victim.id);
    // The cheat is registered, so the player is found, but has no best run: none of the forgeries
    // counted.
    EXPECT_TRUE(Get("/v1/players/" + cheat.id)["best"].is_null());
    // Refused runs are kept aside with their reason (all but the oversized one and the repeats,
    // which never reach verification).
    const auto refused = store->Refused(100);
    // Of the twelve forgeries ten are kept. The run with the wrong key is among them, though it is
    // answered with 401 and not 422.
    EXPECT_EQ(refused.size(), forgeries.size() - 2);
    for (const auto& r : refused) EXPECT_FALSE(r.reason.empty());
}

TEST_F(BoardServerTest, RequestsThatAreNotRunsAreRefusedWithAReason) {
    Start();
    Install ada;
    const std::vector<uint8_t> bytes = EncodeReplay(runs[0]);
    EXPECT_EQ(Send(bytes, ada)->status, 404) << "not registered";
    ASSERT_EQ(Register(ada)->status, 201);
    auto noHeaders = Client().Post("/v1/runs", std::string(bytes.begin(), bytes.end()), "application/octet-stream");
    EXPECT_EQ(noHeaders->status, 400);
    // There is no signature header here either, yet the answer is 415 and not 400: the encoding is
    // looked at before the missing signature.
    httplib::Headers compressed = {{kPlayerHeader, ada.id}, {"Content-Encoding", "gzip"}};
    EXPECT_EQ(Client().Post("/v1/runs", compressed, "x", "application/octet-stream")->status, 415);

    struct Case {
        std::string body;
        int status;
    };
    // Ids must be 32 lower-case hex digits and the name a valid UTF-8 string. A known id with
    // another key is a conflict, so nobody can take over an install by registering it again. The
    // 5000 spaces get 413 and not 400, which shows that size is checked before the JSON is read.
    const Case players[] = {
        {"not json", 400},
        {json{{"id", "short"}, {"public_key", std::string(64, 'a')}}.dump(), 400},
        {json{{"id", std::string(32, 'A')}, {"public_key", std::string(64, 'a')}}.dump(), 400},
        {json{{"id", std::string(32, 'a')}, {"public_key", "abcd"}}.dump(), 400},
        {json{{"id", std::string(32, 'a')}, {"public_key", std::string(64, 'a')}, {"name", 5}}.dump(), 400},
        {"{\"id\":\"" + std::string(32, 'a') + "\",\"public_key\":\"" + std::string(64, 'a') + "\",\"name\":\"\xC3\x28\"}", 400},
        {json{{"id", ada.id}, {"public_key", std::string(64, 'b')}}.dump(), 409},
        {std::string(5000, ' '), 413},
    };
    for (const Case& c : players) {
        auto res = Client().Post("/v1/players", c.body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.body.substr(0, 80) << ": " << res->body;
    }
    // The limit goes from 1 to 100. The last two values begin with a valid number, and a parser
    // that stopped at the first other character would take both as 1; the whole value has to be a
    // number.
    for (const char* path : {"/v1/leaderboard?limit=0", "/v1/leaderboard?limit=101", "/v1/leaderboard?after=-1",
                             "/v1/leaderboard?limit=1e3", "/v1/leaderboard?after=1%3B%20DROP%20TABLE%20best"}) {
        Get(path, 400);
    }
    Get("/v1/nothing", 404);
}

TEST_F(BoardServerTest, TheBoardIsReadInPagesOfRanks) {
    Start();
    std::vector<Install> installs(3);
    for (size_t i = 0; i < installs.size(); ++i) {
        ASSERT_EQ(Register(installs[i], "P" + std::to_string(i))->status, 201);
        ASSERT_EQ(Send(EncodeReplay(runs[i]), installs[i])->status, 201);
    }
    std::vector<int32_t> scores;
    for (const auto& r : runs) scores.push_back(r.summary.score);
    // Sorting through reverse iterators puts the highest score first, so the index plus one is the
    // rank expected of each score.
    std::sort(scores.rbegin(), scores.rend());

    const json first = Get("/v1/leaderboard?limit=2");
    ASSERT_EQ(first["entries"].size(), 2u);
    EXPECT_EQ(first["total"], 3);
    // The value is the last rank on this page. Passed back as "after", it makes the next page
    // begin at rank 3.
    EXPECT_EQ(first["next_after"], 2);
    const json second = Get("/v1/leaderboard?limit=2&after=2");
    ASSERT_EQ(second["entries"].size(), 1u);
    EXPECT_TRUE(second["next_after"].is_null());
    const json all[] = {first["entries"][0], first["entries"][1], second["entries"][0]};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(all[i]["rank"], i + 1);
        EXPECT_EQ(all[i]["score"], scores[static_cast<size_t>(i)]);
        // The rank given for a single player has to agree with the place in the pages, although it
        // is asked for separately.
        EXPECT_EQ(Get("/v1/players/" + all[i]["player"].get<std::string>())["rank"], i + 1);
    }
    // Reading past the last rank is an empty page with status 200, not an error.
    EXPECT_TRUE(Get("/v1/leaderboard?after=3")["entries"].empty());
}

TEST_F(BoardServerTest, SendingIsLimitedPerInstallAndPerAddress) {
    // Drops the generous limits for small ones. A refill of one a minute is too slow to matter
    // while the test runs, so the bursts alone decide the counts.
    options = {};
    options.runsPerMinute = 1;
    options.runsBurst = 2;
    options.addressRunsPerMinute = 1;
    options.addressRunsBurst = 4;
    options.playersPerMinute = 1;
    options.playersBurst = 3;
    Start();
    Install a, b, c, d;
    // These three registrations use up the burst for new players, and the fourth, from the same
    // address, is refused.
    for (Install* i : {&a, &b, &c}) EXPECT_EQ(Register(*i)->status, 201);
    auto fourth = Register(d);
    EXPECT_EQ(fourth->status, 429);
    EXPECT_TRUE(fourth->has_header("Retry-After"));
    // Too short to be a replay, so it is refused with 422 at little cost. A refused file still
    // uses up the sender's allowance.
    const std::vector<uint8_t> junk(10, 1);
    EXPECT_EQ(Send(junk, a)->status, 422);
    EXPECT_EQ(Send(junk, a)->status, 422);
    auto third = Send(junk, a);
    EXPECT_EQ(third->status, 429) << "a's burst is spent";
    EXPECT_GE(std::stoi(third->get_header_value("Retry-After")), 1);
    EXPECT_EQ(Send(junk, b)->status, 422) << "b has its own";
    // The address allows four. The two sends by "a", its third that was turned away, and the one
    // by "b" make four, so the first by "c" is over the limit. The attempt turned away counts for
    // the address as well.
    EXPECT_EQ(Send(junk, c)->status, 429) << "the address's burst is spent";
    // Reading is never limited.
    for (int i = 0; i < 20; ++i) Get("/v1/leaderboard");
}

TEST_F(BoardServerTest, TheWebAppIsServedAtTheRootAndNothingBesideIt) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("twinfall-board-site-" + std::to_string(::getpid()));
    fs::create_directories(root / "site");
    std::ofstream(root / "site" / "index.html") << "<title>Twinfall</title>";
    std::ofstream(root / "secret.txt") << "secret";
    // Only the inner folder is the site. The secret file beside it is what the paths below try to
    // reach.
    options.site = (root / "site").string();
    Start();
    auto index = Client().Get("/");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->status, 200);
    EXPECT_EQ(index->body, "<title>Twinfall</title>");
    EXPECT_EQ(index->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // The same step upwards in several spellings: plain, with the dots encoded, with the slash
    // encoded too, and with an encoded backslash.
    for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt", "/site/../../secret.txt",
                             "/..%5csecret.txt"}) {
        auto res = Client().Get(path);
        if (!res) continue;  // refused by the library before it reached the board: fine
        EXPECT_NE(res->status, 200) << path;
        // The body is looked at as well as the status, since an error page must not carry the
        // file's text either.
        EXPECT_EQ(res->body.find("secret"), std::string::npos) << path;
    }
    fs::remove_all(root);
}

TEST(VerifierPoolTest, AVerifierThatRunsOverItsTimeIsKilledAndStartedAgain) {
    ASSERT_TRUE(InitCrypto());
    const ReplayFile run = twinfalltest::RecordAutopilotRun(5, 60.0);
    VerifierPool::Options options;
    options.workers = 1;
    options.program = TWINFALL_BOARD_PROGRAM;
    // One millisecond is far less than a replay of this run takes, so the time limit is sure to be
    // reached.
    options.timeout = std::chrono::milliseconds(1);
    {
        VerifierPool pool(options);
        const Verdict late = pool.Verify(EncodeReplay(run), kDefaultMaxSteps);
        // Running out of time is a failure of the verification, kept apart from the verdict
        // TooLong below, which is about the run's number of steps.
        EXPECT_EQ(late.outcome, Verdict::Outcome::Failed);
        EXPECT_NE(late.reason.find("longer than"), std::string::npos) << late.reason;
    }
    options.timeout = std::chrono::seconds(60);
    VerifierPool pool(options);
    const Verdict first = pool.Verify(EncodeReplay(run), kDefaultMaxSteps);
    EXPECT_TRUE(first.verified()) << first.reason;
    EXPECT_EQ(first.replayed, run.summary);
    // The limit is one step below the run's own count, the closest case that has to be refused.
    const Verdict tooLong = pool.Verify(EncodeReplay(run), run.summary.steps - 1);
    EXPECT_EQ(tooLong.outcome, Verdict::Outcome::TooLong);
    // Neither the verified run nor the one that was too long cost this pool its process: a refusal
    // is an answer, not a breakdown.
    EXPECT_EQ(pool.restarts(), 0);
}

TEST_F(BoardServerTest, RunsBeyondTheOnesVerifyingAreAskedToComeBackLater) {
    // A verifier that takes a request and never answers, so that a run stays in verification: it
    // leaves a mark when the request's first byte arrives.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("twinfall-board-web-stalled-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path mark = dir / "took-a-run", program = dir / "stalled-verifier";
    {
        std::ofstream script(program);
        // The script waits for one byte on descriptor 3, where requests arrive, and then leaves
        // the mark. With exec the sleep takes the shell's place, so killing the verifier ends the
        // sleep too and leaves no process behind.
        script << "#!/bin/sh\nhead -c 1 <&3 >/dev/null\ntouch '" << mark.string() << "'\nexec sleep 60\n";
    }
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    VerifierPool::Options stalled;
    stalled.workers = 1;
    stalled.program = program.string();
    // Long enough for the second run to arrive while the first is still held, and short enough for
    // the first to be given up within the test.
    stalled.timeout = std::chrono::milliseconds(4000);
    // One run may be in verification at a time, so the second finds the board busy as long as the
    // first is held.
    options.runsInFlight = 1;
    Start(stalled);
    Install ada, bo;
    ASSERT_EQ(Register(ada)->status, 201);
    ASSERT_EQ(Register(bo, "Bo")->status, 201);

    std::optional<int> first;
    std::string firstBody;
    // The first send blocks until its verifier is given up, so it needs its own thread. That
    // thread writes the two variables above, which are read only after the join.
    std::thread sending([&] {
        auto res = Send(EncodeReplay(runs[0]), ada);
        if (res) first = res->status, firstBody = res->body;
    });
    // Waits for the mark instead of a fixed time, up to 3000 times 10 ms, or 30 seconds. Once the
    // mark is there, the first run is known to be in the verifier's hands.
    for (int i = 0; i < 3000 && !std::filesystem::exists(mark); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The assertion below returns from the test when it fails. The thread has to be joined before
    // that, as destroying a joinable thread ends the process.
    if (!std::filesystem::exists(mark)) sending.join();
    ASSERT_TRUE(std::filesystem::exists(mark)) << "the verifier never took the first run";

    auto busy = Send(EncodeReplay(runs[1]), bo);
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->status, 503) << busy->body;
    EXPECT_EQ(busy->get_header_value("Retry-After"), "5");
    EXPECT_NE(json::parse(busy->body, nullptr, false).value("error", "").find("busy"), std::string::npos) << busy->body;
    // From here on the status and body of the first send can be read without a lock.
    sending.join();
    // The run under way is refused once its verifier runs out of time; neither counts.
    EXPECT_EQ(first, 503) << firstBody;
    EXPECT_EQ(Get("/v1/leaderboard")["total"], 0);
    // Nothing of the busy run was kept: sent again later, it is not "already sent".
    EXPECT_EQ(Send(EncodeReplay(runs[1]), bo)->status, 503) << "the stalled verifier refuses it in its turn";
    std::filesystem::remove_all(dir);
}

}  // namespace
