#include "online/OfflineGameService.h"

#include <stdexcept>

namespace twinfall {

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
    if (!reportError.empty()) throw std::runtime_error(reportError);
    reports_.push_back({score, leaderboardId});
    if (done) done(online);
}

OfflineGameService& OfflineGameService::BuiltIn() {
    static OfflineGameService service;
    return service;
}

}  // namespace twinfall
