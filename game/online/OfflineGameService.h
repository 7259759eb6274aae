#pragma once
// The game service as it is without a network: every request completes at once. Offline (the
// default), sign-ins fail and score reports are refused; switched online, both succeed. It keeps
// the scores it was asked to report, so a run without any service still shows what it sent.

#include <cstdint>
#include <string>
#include <vector>

#include "online/GameServiceClient.h"
#include "online/Social.h"

namespace twinfall {

class OfflineGameService : public GameServiceClient, public Social {
public:
    struct Report {
        int64_t score;
        std::string leaderboardId;
    };

    /// true: sign-ins succeed and reports are accepted; false (the default): both fail.
    bool online = false;
    /// When not empty, ReportScore throws std::runtime_error with this message before reporting.
    std::string reportError;

    void SignIn(bool silent, std::function<void(bool)> done) override;
    void AuthenticateLocalUser(std::function<void(bool)> done) override;
    void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) override;

    /// Every report issued, accepted or not, in order.
    const std::vector<Report>& reports() const { return reports_; }
    /// Number of SignIn and AuthenticateLocalUser requests.
    int signInRequests() const { return signInRequests_; }
    int authenticateRequests() const { return authenticateRequests_; }

    /// The process's built-in instance, used while no other provider is installed.
    static OfflineGameService& BuiltIn();

private:
    std::vector<Report> reports_;
    int signInRequests_ = 0;
    int authenticateRequests_ = 0;
};

}  // namespace twinfall
