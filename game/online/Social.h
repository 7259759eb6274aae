#pragma once
// The general social interface: the local user's sign-in, leaderboard score reports and the view of
// all leaderboards, served by whichever provider is active (the game-service client once it has been
// activated). Callbacks may run later; the game only logs them.

#include <cstdint>
#include <functional>
#include <string>

namespace twinfall {

class Social {
public:
    virtual ~Social() = default;

    /// Signs the local user in; `done` receives the outcome once (true: signed in).
    virtual void AuthenticateLocalUser(std::function<void(bool)> done) = 0;
    /// Reports `score` to the leaderboard `leaderboardId`; `done` receives the outcome once
    /// (true: accepted). Throws std::exception when the report cannot even be issued.
    virtual void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) = 0;
    /// Shows the provider's view of all leaderboards; nothing is returned to the caller.
    virtual void ShowLeaderboardUI() = 0;

    /// The active provider: the one installed with SetActive, or the process's default provider
    /// (OnlineServices::DefaultProvider).
    static Social& Active();
    /// Installs `provider` (not owned; it must outlive its use). nullptr puts the default back.
    static void SetActive(Social* provider);
};

}  // namespace twinfall
