#pragma once
// The client of the online game service, reached through one shared instance. Once activated it also
// serves the general social interface. The game never waits for it: every request completes through
// its callback, now or later, and play goes on either way.

#include <atomic>
#include <functional>
#include <string>

#include "online/GameServiceClientConfiguration.h"
#include "online/Social.h"

namespace twinfall {

class GameServiceClient : public Social {
public:
    /// Takes the configuration of the shared instance; a later sign-in follows it.
    virtual void Initialize(const GameServiceClientConfiguration& configuration) = 0;
    /// Signs the player in; `silent` asks the service not to show its own sign-in screen.
    /// `done` receives the outcome (true: signed in), possibly later.
    virtual void SignIn(bool silent, std::function<void(bool)> done) = 0;
    /// The server authorisation code of the signed-in player, for the authentication service's
    /// credential; "" when there is none. It is a secret: nothing may log it.
    virtual std::string GetServerAuthCode() = 0;
    /// Shows the view of the one leaderboard `leaderboardId`.
    virtual void ShowLeaderboardUI(const std::string& leaderboardId) = 0;
    using Social::ShowLeaderboardUI;

    /// The shared instance: the one installed with SetInstance, or the process's default provider.
    static GameServiceClient& Instance();
    /// Installs `client` as the shared instance (not owned; it must outlive its use). nullptr puts the
    /// default provider back.
    static void SetInstance(GameServiceClient* client);
    /// Initialises the shared instance with `configuration`.
    static void InitializeInstance(const GameServiceClientConfiguration& configuration);
    /// Makes the shared instance the provider of the general social interface.
    static void Activate();

    /// The clients' own diagnostic lines (debug level, shown with --verbose). They name what was done,
    /// never a code or a credential.
    static inline std::atomic<bool> DebugLogEnabled{false};
};

}  // namespace twinfall
