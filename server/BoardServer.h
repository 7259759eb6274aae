#pragma once
// The board's HTTP interface (docs/board.md): installs register, send signed runs, and anyone
// reads the board, a player's best and a listed run's replay; the web app is served at "/".
// Bodies and headers are bounded, sending is rate limited per install and per address, and no
// key, signature or password reaches a log line.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "BoardStore.h"
#include "RateLimiter.h"
#include "RunVerifier.h"
#include "VerifierPool.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace twinfall::board {

struct BoardOptions {
    /// The web app's folder, served at "/"; "" serves none.
    std::string site;
    /// The longest run taken, in physics steps.
    uint32_t maxSteps = kDefaultMaxSteps;
    /// Runs sent, per install and per address: a minute's average and a burst.
    double runsPerMinute = 6, runsBurst = 6;
    double addressRunsPerMinute = 30, addressRunsBurst = 20;
    /// Installs registered per address.
    double playersPerMinute = 5, playersBurst = 5;
    /// Requests handled at once.
    int threads = 16;
    /// Runs being verified or waiting for a verifier at once; more are answered 503 (try later),
    /// so that sending never takes every thread from reading.
    int runsInFlight = 8;
    /// Take the client's address from the last X-Forwarded-For entry (behind a reverse proxy).
    bool trustProxy = false;
    /// The wall clock that dates runs; the system clock when empty.
    std::function<int64_t()> now;
};

class BoardServer {
public:
    BoardServer(BoardStore& store, VerifierPool& verifiers, BoardOptions options);
    ~BoardServer();
    BoardServer(const BoardServer&) = delete;
    BoardServer& operator=(const BoardServer&) = delete;

    /// Binds `host`:`port` (0: a free port); the port bound, or -1.
    int Bind(const std::string& host, int port);
    /// Serves until Stop; returns false when it could not.
    bool Serve();
    /// Ends Serve from any thread.
    void Stop();
    /// Serve is listening.
    bool serving() const;

private:
    void Routes();
    void PostPlayer(const httplib::Request& req, httplib::Response& res);
    void PostRun(const httplib::Request& req, httplib::Response& res);
    void GetLeaderboard(const httplib::Request& req, httplib::Response& res);
    void GetPlayer(const httplib::Request& req, httplib::Response& res);
    void GetReplay(const httplib::Request& req, httplib::Response& res);
    void GetSite(const httplib::Request& req, httplib::Response& res);
    std::string AddressOf(const httplib::Request& req) const;
    int64_t Now() const;

    BoardStore& store_;
    VerifierPool& verifiers_;
    BoardOptions options_;
    RateLimiter runsByInstall_;
    RateLimiter runsByAddress_;
    RateLimiter playersByAddress_;
    std::unique_ptr<httplib::Server> http_;
    /// The board's size, counted again at most once a second (counting is linear in the board).
    int64_t BoardSize();
    std::mutex sizeMutex_;
    int64_t size_ = -1;
    std::chrono::steady_clock::time_point sizeAt_{};
    std::atomic<int> runsInFlight_{0};
    std::atomic<bool> serving_{false};
    std::atomic<bool> stopRequested_{false};
};

}  // namespace twinfall::board
