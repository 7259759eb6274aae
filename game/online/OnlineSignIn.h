#pragma once
// The game's sign-in glue around the online interfaces. Nothing here waits: every outcome arrives
// through a callback and only reaches the log, so play is the same with or without a signed-in player.

namespace twinfall {

class OnlineSignIn {
public:
    OnlineSignIn() = delete;

    /// The main menu's sign-in: configures, initialises and activates the game-service client, checks the
    /// authentication service's dependencies, signs the local user in and, when that succeeds, signs in
    /// to the authentication service with the game service's credential. A provider that throws is
    /// logged at error level.
    static void MainMenu();
};

}  // namespace twinfall
