// The game's board provider against a real board on a free loopback port: registering, sending the
// best run, a run that waits while the board is away, refused runs, the top ten with the player's
// own rank, fetching a listed run, and the stored board address.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "BoardServer.h"
#include "BoardStore.h"
#include "GameTestSupport.h"
#include "RecordedRun.h"
#include "VerifierPool.h"
#include "engine/Log.h"
#include "online/BoardGameService.h"
#include "online/BoardLibraries.h"
#include "online/GameServiceClient.h"
#include "online/BoardRunWatch.h"
#include "online/LeaderboardPresenter.h"
#include "replay/RunReplay.h"

namespace {

using namespace twinfall;
using namespace twinfall::board;
namespace fs = std::filesystem;


// Keeps a copy of each board it is given, in order. It needs no lock, because boards are presented
// from RunPosted, which the tests call on their own thread.
struct ShownBoards : LeaderboardPresenter {
    std::vector<Board> shown;
    void Present(const Board& board) override { shown.push_back(board); }
};

/// A report's outcome, set from the provider's worker.
struct Outcome {
    std::mutex mutex;
    std::vector<bool> results;
    // The callback holds a pointer to this Outcome, so the Outcome must outlive the report it is
    // passed to. Each call adds one entry, which lets a test see a callback that fires twice or
    // not at all.
    std::function<void(bool)> Callback() {
        return [this](bool added) {
            std::lock_guard lock(mutex);
            results.push_back(added);
        };
    }
    // Returns a copy made under the lock, so the caller can compare it while the worker may still
    // be adding results.
    std::vector<bool> Get() {
        std::lock_guard lock(mutex);
        return results;
    }
};

class BoardClientTest : public ::testing::Test {
protected:
    // Recorded once for the whole suite and shared by its tests. A test that wants a different run
    // changes a copy.
    static inline ReplayFile run;
    static void SetUpTestSuite() {
        ASSERT_TRUE(InitCrypto());
        run = twinfalltest::RecordAutopilotRun(7, 40.0);
        ASSERT_GT(run.summary.score, 0);
    }

    // The process id in the name keeps test processes running at the same time out of each other's
    // folders.
    fs::path folder = fs::temp_directory_path() / ("twinfall-board-client-" + std::to_string(::getpid()));
    // The store and the pool are handed to the server by reference. They are declared before it so
    // that they are destroyed after it, and the store keeps its rows when a test stops the board
    // and starts it again.
    std::unique_ptr<BoardStore> store = OpenBoardStore(":memory:");
    std::unique_ptr<VerifierPool> pool;
    std::unique_ptr<BoardServer> server;
    std::thread serving;
    // Zero asks for any free port at the first start. The port bound then is kept here, so a later
    // start uses the same one.
    int port = 0;
    engine::LogCapture log;

    void SetUp() override {
        fs::remove_all(folder);
        VerifierPool::Options verifiers;
        verifiers.workers = 1;
        verifiers.program = TWINFALL_BOARD_PROGRAM;
        pool = std::make_unique<VerifierPool>(verifiers);
    }
    void StartBoard() {
        BoardOptions options;
        // The bursts are set far above what a test sends, so no request here is turned away for
        // coming too fast.
        options.runsBurst = options.addressRunsBurst = options.playersBurst = 1000;
        server = std::make_unique<BoardServer>(*store, *pool, options);
        port = server->Bind("127.0.0.1", port);
        ASSERT_GT(port, 0);
        // Serve blocks, so it gets its own thread. The wait below keeps a test from sending, or
        // from calling Stop, before the server is really serving.
        serving = std::thread([this] { server->Serve(); });
        while (!server->serving()) std::this_thread::yield();
    }
    // The order matters: Stop makes Serve return, the join waits for that, and only then is the
    // server destroyed. Resetting first would pull it from under its thread.
    void StopBoard() {
        server->Stop();
        serving.join();
        server.reset();
    }
    void TearDown() override {
        // StopBoard leaves the pointer null, so a test that has already stopped the board does not
        // stop it a second time here.
        if (server) StopBoard();
        fs::remove_all(folder);
    }
    // Makes a provider for the port known at the time of the call. Clients of one test share the
    // data folder, so a second one finds the install and the waiting run the first left there, as
    // a restarted game would.
    std::unique_ptr<BoardGameService> Client() {
        BoardGameService::Settings settings;
        settings.url = "http://127.0.0.1:" + std::to_string(port) + "/";
        settings.dataFolder = folder.string();
        settings.playerName = "Ada";
        return std::make_unique<BoardGameService>(settings);
    }
    bool Logged(const std::string& text) {
        for (const auto& line : log.lines()) {
            if (line.text.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(BoardClientTest, TheBestRunReachesTheBoardAndItsViewShowsIt) {
    StartBoard();
    auto client = Client();
    Outcome signIn, report;
    client->SignIn(false, signIn.Callback());
    // The report comes before its run. Its callback gets true only when the board has taken the
    // run, so the results are read after WaitUntilIdle.
    client->ReportScore(run.summary.score, "board", report.Callback());
    client->OfferRun(run);
    client->WaitUntilIdle();
    EXPECT_EQ(signIn.Get(), std::vector<bool>{true});
    EXPECT_EQ(report.Get(), std::vector<bool>{true});
    const std::string id = client->InstallId();
    ASSERT_TRUE(IsPlayerId(id));
    const auto best = store->PlayerBest(id);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->score, run.summary.score);
    EXPECT_EQ(best->name, "Ada");

    // The install's key stays in a file only the user can read, and no line names its secret.
    const fs::path file = folder / BoardGameService::kDatabaseFile;
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask keeps the nine permission bits of the mode and drops the file type, leaving read
    // and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;

    // A report the board already holds is answered at once; a worse run is not sent again.
    Outcome again;
    client->ReportScore(run.summary.score - 1, "board", again.Callback());
    client->OfferRun(run);
    client->WaitUntilIdle();
    EXPECT_EQ(again.Get(), std::vector<bool>{true});
    EXPECT_EQ(store->Refused(10).size(), 0u);

    ShownBoards view;
    LeaderboardPresenter::Install(&view);
    int64_t watchedId = 0;
    ReplayFile watched;
    // The watcher writes to locals of this test, so it is cleared at the end, as the view is
    // uninstalled, before those locals go away.
    SetBoardRunWatcher([&](const ReplayFile& f, int64_t runId) {
        watched = f;
        watchedId = runId;
    });
    client->ShowLeaderboardUI();
    client->WaitUntilIdle();
    EXPECT_TRUE(view.shown.empty()) << "boards reach the view on the main thread only";
    // Runs what the worker has posted, on the calling thread. The same step is needed after
    // FetchRun below before the watcher is called.
    LeaderboardPresenter::RunPosted();
    ASSERT_EQ(view.shown.size(), 1u);
    ASSERT_EQ(view.shown[0].rows.size(), 1u);
    const auto& row = view.shown[0].rows[0];
    EXPECT_EQ(row.rank, 1);
    EXPECT_EQ(row.playerName, "Ada");
    EXPECT_EQ(row.score, run.summary.score);
    EXPECT_TRUE(row.isPlayersBest);
    EXPECT_EQ(row.runId, best->runId);

    client->FetchRun(row.runId);
    client->WaitUntilIdle();
    LeaderboardPresenter::RunPosted();
    EXPECT_EQ(watchedId, row.runId);
    EXPECT_EQ(watched.summary, run.summary);
    EXPECT_EQ(watched.seed, run.seed);
    SetBoardRunWatcher({});
    LeaderboardPresenter::Uninstall(&view);
}

TEST_F(BoardClientTest, ARunWaitsWhileTheBoardIsAwayAndIsSentLater) {
    StartBoard();
    StopBoard();  // the port is known, and nothing answers on it now
    {
        auto client = Client();
        Outcome report;
        client->ReportScore(run.summary.score, "board", report.Callback());
        client->OfferRun(run);
        client->WaitUntilIdle();
        EXPECT_EQ(report.Get(), std::vector<bool>{false});
        // Either line will do: the absent board may be met while registering or while sending the
        // run.
        EXPECT_TRUE(Logged("waits to be sent") || Logged("cannot register"));
    }
    StartBoard();
    auto client = Client();  // the next start of the game
    Outcome signIn;
    // Nothing is offered or reported to this client. The run that reaches the store can only be
    // the one the earlier client kept in the folder.
    client->SignIn(false, signIn.Callback());
    client->WaitUntilIdle();
    EXPECT_EQ(signIn.Get(), std::vector<bool>{true});
    const auto best = store->PlayerBest(client->InstallId());
    ASSERT_TRUE(best);
    EXPECT_EQ(best->score, run.summary.score);
}

TEST_F(BoardClientTest, ARefusedRunIsDroppedAndItsReportFails) {
    StartBoard();
    auto client = Client();
    ReplayFile forged = run;
    // Only the claimed score changes; the inputs stay those of the honest run, so replaying them
    // gives a score 1000 below the claim.
    forged.summary.score += 1000;
    Outcome report;
    client->ReportScore(forged.summary.score, "board", report.Callback());
    client->OfferRun(forged);
    client->WaitUntilIdle();
    EXPECT_EQ(report.Get(), std::vector<bool>{false});
    EXPECT_TRUE(Logged("the board refused a run"));
    EXPECT_EQ(store->BoardSize(), 0);
    // Dropped, not waiting: the honest run is sent next, alone.
    client->OfferRun(run);
    client->WaitUntilIdle();
    EXPECT_EQ(store->BoardSize(), 1);
    // Still one refusal, the forged run's. A second would mean that the forged run had been kept
    // and sent again.
    EXPECT_EQ(store->Refused(10).size(), 1u);
}

TEST_F(BoardClientTest, APlayerBelowTheTopTenSeesTheirOwnRankInTheLastRow) {
    StartBoard();
    for (int i = 0; i < 12; ++i) {
        char id[33];
        // Pads the number to 32 hex digits, the length of a player id, and the buffer's 33rd byte
        // holds the terminator. For i = 11 the id is 31 zeros and a "c".
        std::snprintf(id, sizeof id, "%032x", i + 1);
        ASSERT_EQ(store->AddPlayerRecord({id, std::vector<uint8_t>(32, 1), "Top" + std::to_string(i), 1}),
                  BoardStore::AddPlayer::Added);
        RunRecord r;
        r.playerId = id;
        r.digest = std::vector<uint8_t>(32, static_cast<uint8_t>(i + 1));
        // The scores run from 100000 down to 99989, so i = 0 has rank 1 and i = 11 rank 12. The
        // test needs the recorded run to score less than all of them.
        r.score = 100000 - i;
        r.steps = 1;
        ASSERT_TRUE(store->AddRun(r, {1}));
    }
    auto client = Client();
    // The run is offered before the view is asked for, so that it is on the board, and has a rank,
    // when the rows are fetched.
    client->OfferRun(run);
    ShownBoards view;
    LeaderboardPresenter::Install(&view);
    client->ShowLeaderboardUI();
    client->WaitUntilIdle();
    LeaderboardPresenter::RunPosted();
    LeaderboardPresenter::Uninstall(&view);
    ASSERT_EQ(view.shown.size(), 1u);
    const auto& rows = view.shown[0].rows;
    ASSERT_EQ(rows.size(), 10u);
    // Nine rows show ranks 1 to 9. The tenth gives up rank 10 for the player's own: twelve better
    // runs put it at 13.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(rows[static_cast<size_t>(i)].rank, i + 1);
        EXPECT_FALSE(rows[static_cast<size_t>(i)].isPlayersBest);
    }
    EXPECT_EQ(rows[9].rank, 13);
    EXPECT_EQ(rows[9].playerName, "Ada");
    EXPECT_TRUE(rows[9].isPlayersBest);
}

TEST_F(BoardClientTest, TheBoardNamedOnceIsKeptUntilTurnedOff) {
    const std::string dir = folder.string();
    EXPECT_EQ(BoardGameService::ChooseUrl("", dir), "");
    // The trailing slash is dropped, and the address is kept in that form: the next call, which
    // names no board, gets it back.
    EXPECT_EQ(BoardGameService::ChooseUrl("http://127.0.0.1:9/", dir), "http://127.0.0.1:9");
    EXPECT_EQ(BoardGameService::ChooseUrl("", dir), "http://127.0.0.1:9");
    // "off" also forgets the kept address, which is why the empty name that follows finds nothing.
    EXPECT_EQ(BoardGameService::ChooseUrl("off", dir), "");
    EXPECT_EQ(BoardGameService::ChooseUrl("", dir), "");
    EXPECT_EQ(BoardGameService::ChooseUrl("http://127.0.0.1:9", ""), "http://127.0.0.1:9") << "nothing kept";
}

// The board's libraries are opened when a board is named; one that is missing or is not the
// library it should be leaves the provider in place and says which file and how.
TEST(BoardLibrariesTest, ABoardWithoutItsLibrariesKeepsTheLocalProviderAndSaysWhy) {
    // The default names. Each case below replaces one of the two, so that exactly one library is
    // at fault.
    const LibraryNames debian;
    const struct {
        LibraryNames names;
        std::string logged;
    } cases[] = {
        {{"libtwinfall-no-such-curl.so.4", debian.sodium}, "libtwinfall-no-such-curl.so.4"},
        {{debian.curl, "libtwinfall-no-such-sodium.so.23"}, "libtwinfall-no-such-sodium.so.23"},
        {{"libc.so.6", debian.sodium}, "libc.so.6 has no curl_global_init"},
        {{debian.curl, "libc.so.6"}, "libc.so.6 has no sodium_init"},
    };
    // The provider's address is compared after each failed set-up: the same object must still be
    // in place.
    GameServiceClient* before = &GameServiceClient::Instance();
    for (const auto& c : cases) {
        engine::LogCapture log;
        SetLibraryNames(c.names);
        EXPECT_EQ(BoardGameService::SetUp("http://127.0.0.1:9", ""), nullptr) << c.logged;
        EXPECT_EQ(&GameServiceClient::Instance(), before) << c.logged;
        const auto lines = log.lines();
        // Exactly one line is logged for each failure, naming the file at fault and what becomes
        // of the scores.
        ASSERT_EQ(lines.size(), 1u) << c.logged;
        EXPECT_NE(lines[0].text.find(c.logged), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find("scores stay on this machine"), std::string::npos) << lines[0].text;
    }
    // The names belong to the whole process, so the right ones are put back. Opening must then
    // succeed: an earlier failure may not stick.
    SetLibraryNames(debian);
    std::string why;
    EXPECT_TRUE(OpenLibraries(&why)) << why;
    ASSERT_NE(CurlLibrary(), nullptr);
}

}  // namespace
