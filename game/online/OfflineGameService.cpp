/*
 * Answers each request inside the call itself and records it for later inspection. Sign-ins and
 * reports pass the current value of online to the handler, after the request has been recorded, so
 * a handler already sees it counted.
 */
#include "online/OfflineGameService.h"

#include <stdexcept>

#include "engine/Log.h"

namespace twinfall {

void OfflineGameService::Initialize(const GameServiceClientConfiguration&) { ++initializeRequests_; }

void OfflineGameService::SignIn(bool, std::function<void(bool)> done) {
    ++signInRequests_;
    if (done) done(online);
}

void OfflineGameService::AuthenticateLocalUser(std::function<void(bool)> done) {
    ++authenticateRequests_;
    if (done) done(online);
}

void OfflineGameService::ReportScore(int64_t score, const std::string& leaderboardId,
                                     std::function<void(bool)> done) {
    // Thrown before the report is recorded, so such a report is missing from reports() and its
    // handler is not called.
    if (!reportError.empty()) throw std::runtime_error(reportError);
    reports_.push_back({score, leaderboardId});
    if (done) done(online);
}

void OfflineGameService::ShowLeaderboardUI(const std::string& leaderboardId) {
    leaderboardViews_.push_back(leaderboardId);
    engine::Log::Info("The leaderboard cannot be shown without the game service");
}

void OfflineGameService::ShowLeaderboardUI() { ShowLeaderboardUI(std::string{}); }

OfflineGameService& OfflineGameService::BuiltIn() {
    static OfflineGameService service;
    return service;
}

}  // namespace twinfall
