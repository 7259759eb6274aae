#pragma once
// The choice of providers behind the online interfaces, made once at start-up. Without a choice the
// process runs on a local provider kept in memory, so tools and tests that never set anything up sign
// in and report quietly.

#include <string>

namespace twinfall {

class GameServiceClient;
class AuthenticationService;

class OnlineServices {
public:
    OnlineServices() = delete;

    /// The local provider's file in the data folder.
    static constexpr const char* kLocalDatabaseFile = "local_game_service.sqlite3";

    /// Installs the providers of this process as the game-service client's shared instance, the social
    /// provider and the authentication service's default instance: with `offline` the offline service,
    /// whose every sign-in and report fails; otherwise the local provider, keeping its table in
    /// `dataFolder` ("" keeps it in memory).
    static void SetUp(bool offline, const std::string& dataFolder);

    /// Waits until every authentication service made here has run the completions it was given, so
    /// that no worker is still logging while the process ends.
    static void Drain();

    /// The provider used while none is installed: a local provider kept in memory.
    static GameServiceClient& DefaultProvider();
    /// The authentication service used while none is installed; it accepts the default provider's codes.
    static AuthenticationService& DefaultAuthentication();
};

}  // namespace twinfall
