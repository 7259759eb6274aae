#pragma once
// The game service as it is without a network: every request completes at once. Offline (the
// default), sign-ins fail, score reports are refused, there is no server authorisation code and the
// leaderboard view cannot open; switched online, sign-ins and reports succeed. It keeps what it was
// asked, so a run without any service still shows what it sent.

#include <cstdint>
#include <string>
#include <vector>

#include "online/GameServiceClient.h"

namespace twinfall {

class OfflineGameService : public GameServiceClient {
public:
    struct Report {
        int64_t score;
        std::string leaderboardId;
    };

    /// true: sign-ins succeed and reports are accepted; false (the default): both fail.
    bool online = false;
    /// When not empty, ReportScore throws std::runtime_error with this message before reporting.
    std::string reportError;

    void Initialize(const GameServiceClientConfiguration& configuration) override;
    void SignIn(bool silent, std::function<void(bool)> done) override;
    /// Always "": this service issues no codes.
    std::string GetServerAuthCode() override { return {}; }
    void ShowLeaderboardUI(const std::string& leaderboardId) override;
    void AuthenticateLocalUser(std::function<void(bool)> done) override;
    void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) override;
    void ShowLeaderboardUI() override;

    /// Every report issued, accepted or not, in order.
    const std::vector<Report>& reports() const { return reports_; }
    /// Number of SignIn and AuthenticateLocalUser requests.
    int signInRequests() const { return signInRequests_; }
    int authenticateRequests() const { return authenticateRequests_; }
    int initializeRequests() const { return initializeRequests_; }
    /// The leaderboards whose view was asked for, in order; "" for the view of all leaderboards.
    const std::vector<std::string>& leaderboardViews() const { return leaderboardViews_; }

    /// The process's offline instance (what --offline selects).
    static OfflineGameService& BuiltIn();

private:
    std::vector<Report> reports_;
    std::vector<std::string> leaderboardViews_;
    int signInRequests_ = 0;
    int authenticateRequests_ = 0;
    int initializeRequests_ = 0;
};

}  // namespace twinfall
