#pragma once
// The client of the online game service, reached through one shared instance. The game never waits
// for it: every request completes through its callback, now or later, and play goes on either way.

#include <functional>

namespace twinfall {

class GameServiceClient {
public:
    virtual ~GameServiceClient() = default;

    /// Signs the player in; `silent` asks the service not to show its own sign-in screen.
    /// `done` receives the outcome (true: signed in), possibly later.
    virtual void SignIn(bool silent, std::function<void(bool)> done) = 0;

    /// The shared instance: the one installed with SetInstance, or the built-in offline client.
    static GameServiceClient& Instance();
    /// Installs `client` as the shared instance (not owned; it must outlive its use). nullptr puts the
    /// built-in offline client back.
    static void SetInstance(GameServiceClient* client);
};

}  // namespace twinfall
