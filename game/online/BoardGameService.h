#pragma once
// The game service of an online board (twinfall-board): the local provider's sign-in and table,
// plus an install registered on the board, runs sent to it with their replays, and the board's
// top ten in the leaderboard view. Every request runs on a worker thread of its own, so nothing
// waits in a frame; outcomes reach the callbacks (which only log) from that thread, and boards to
// present reach the main thread through LeaderboardPresenter::Post. In the browser
// (BoardGameServicePage.cpp) the requests go through the page's fetch and WebCrypto and answer on
// the main thread between frames, in the same order.
//
// The install's id and Ed25519 key pair are made on first use and kept in the provider's own
// SQLite file (readable by the user alone); the secret key is never logged. A run is sent when it
// ends if it beats the best the board has of this install; a run that cannot be sent (no network,
// the board busy) waits in the file and is sent at the next sign-in or run. A score report is
// answered once the board holds a run of at least that score.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "online/BoardProtocol.h"
#include "online/LocalGameService.h"
#include "replay/ReplayFile.h"

namespace twinfall {

namespace board {
struct HttpResponse;
}

class BoardGameService : public LocalGameService {
public:
    struct Settings {
        /// The board's address, such as "http://127.0.0.1:8080".
        std::string url;
        /// The folder of the provider's files; "" keeps them in memory.
        std::string dataFolder;
        /// The display name sent when the install registers; "" takes the operating system's.
        std::string playerName;
    };

    /// The provider's own file in the data folder.
    static constexpr const char* kDatabaseFile = "online_board.sqlite3";

    explicit BoardGameService(Settings settings);
    ~BoardGameService() override;

    /// Signs the local player in, registers the install on the board (once) and sends a waiting
    /// run; `done(true)` once the board knows the install.
    void SignIn(bool silent, std::function<void(bool)> done) override;
    void AuthenticateLocalUser(std::function<void(bool)> done) override;
    /// Keeps the report in the local table too; `done(true)` once the board holds a run of at least
    /// `score`, `done(false)` when the run that would carry it could not be sent or was refused.
    void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) override;
    /// Reads the board's top ten and this install's rank and presents them.
    void ShowLeaderboardUI(const std::string& leaderboardId) override;
    void ShowLeaderboardUI() override;

    /// A run that has ended; sent if it beats this install's best.
    void OfferRun(const ReplayFile& run);
    /// Fetches run `runId`'s replay and hands it to WatchBoardRun on the main thread.
    void FetchRun(int64_t runId);

    /// Waits until every request made so far has been answered.
    void WaitUntilIdle();
    const std::string& url() const { return settings_.url; }
    /// The install's id (made on first use); call after WaitUntilIdle.
    std::string InstallId();

    /// The board named by `option` (--board URL; "off" forgets the stored one) or else the one
    /// stored in `dataFolder`; the option's address is stored for the next start. "" when none.
    static std::string ChooseUrl(const std::string& option, const std::string& dataFolder);
    /// Makes and installs the board provider for `url` (a no-op for ""): the game-service client,
    /// the social provider and the authentication service. Returns it (never destroyed) or nullptr;
    /// nullptr after one log line, keeping the local provider, when libcurl or libsodium is missing.
    static BoardGameService* SetUp(const std::string& url, const std::string& dataFolder);
    /// The provider SetUp installed last, or nullptr.
    static BoardGameService* Active();
#ifdef __EMSCRIPTEN__
    /// The page's board, handed to `chosen` (on the main thread, once): `option` (the page's
    /// ?board= address for this visit; "off" for none), else the address stored in `dataFolder`,
    /// else the page's own origin when it answers GET /v1/leaderboard as a board does; "" for none.
    static void ChoosePageBoard(const std::string& option, const std::string& dataFolder,
                                std::function<void(std::string)> chosen);
#endif

private:
    struct Pending {
        int32_t score = 0;
        std::vector<uint8_t> replay;
    };
    struct Parked {
        int64_t score;
        std::function<void(bool)> done;
    };

    void Post(std::function<void()> job);
    void Loop();
    // On the worker only:
    bool OpenFile();
    std::optional<std::string> Kept(const std::string& key);
    void Keep(const std::string& key, const std::string& value);
    bool EnsureRegistered();
    void Flush();
    std::optional<Pending> ReadPending();
    void WritePending(const Pending& pending);
    void DropPending();
    std::optional<int64_t> BoardBest();
    void Resolve(int64_t upTo, bool added);
    /// What the board's answer to a sent run means for it: on the board, refused for good (both
    /// drop it) or to be sent again.
    void SettleSentRun(const Pending& pending, const board::HttpResponse& r);
    /// The board's reason for a failed request, for the log.
    static std::string ErrorOf(const board::HttpResponse& r);
    void Note(const std::string& line) const;
#ifdef __EMSCRIPTEN__
    // In the browser the requests answer later, on the main thread: a job runs when the one before
    // it has called its `next`, so they keep the order the desktop's worker gives them.
    using Job = std::function<void(std::function<void()> next)>;
    void Queue(Job job);
    void Pump();
    void EnsureRegisteredThen(std::function<void(bool)> then);
    void FlushThen(std::function<void()> then);
    void BoardBestThen(std::function<void(std::optional<int64_t>)> then);
    void PresentTopThen(const std::string& leaderboardId, std::function<void()> then);
    std::deque<Job> pageJobs_;
    bool pageBusy_ = false;
#endif

    Settings settings_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    bool busy_ = false;
    // The worker's own state.
    sqlite3* file_ = nullptr;
    bool fileTried_ = false;
    std::string id_;
    board::KeyPair keys_;
    bool registered_ = false;
    std::optional<int64_t> bestOnBoard_;
    std::vector<Parked> parked_;
    std::thread worker_;  // last: it uses everything above
};

}  // namespace twinfall
