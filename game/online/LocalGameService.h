#pragma once
// The game service of a machine without a network. The local player is the operating system's user,
// with a random id that the provider keeps; sign-in always succeeds; score reports are kept with their
// time in the provider's own SQLite table (apart from the game's store), and the leaderboard view is
// the ten best scores, drawn by the scene's leaderboard presenter. A table that cannot be read is
// logged once at error level; the view is then empty and reports are refused, and the game goes on.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/Sqlite.h"
#include "online/AuthenticationService.h"
#include "online/GameServiceClient.h"
#include "online/LeaderboardPresenter.h"
#include "online/LocalAuthenticationService.h"

namespace twinfall {

class LocalGameService : public GameServiceClient {
public:
    struct Settings {
        /// SQLite file of the provider's tables; "" keeps them in memory for the life of the object.
        std::string databasePath;
        /// The player's display name; "" takes the operating system's user name.
        std::string playerName;
        /// The player's id; "" takes the id kept in the provider's table, made at random on first use.
        std::string playerId;
        /// The wall clock that dates reports; the system clock when empty.
        std::function<std::chrono::system_clock::time_point()> clock;
    };

    explicit LocalGameService(Settings settings = {});
    ~LocalGameService() override;
    LocalGameService(const LocalGameService&) = delete;
    LocalGameService& operator=(const LocalGameService&) = delete;

    void Initialize(const GameServiceClientConfiguration& configuration) override;
    /// Signs the local player in (there is no sign-in screen, so `silent` changes nothing); succeeds.
    void SignIn(bool silent, std::function<void(bool)> done) override;
    /// The code issued at the last sign-in when the configuration asked for one and it has not been
    /// redeemed yet; otherwise "".
    std::string GetServerAuthCode() override;
    void ShowLeaderboardUI(const std::string& leaderboardId) override;
    /// The same sign-in as SignIn.
    void AuthenticateLocalUser(std::function<void(bool)> done) override;
    /// Keeps the report with the local player and the time; `done(false)` when it cannot be kept.
    void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) override;
    /// The view of every leaderboard this provider has reports for.
    void ShowLeaderboardUI() override;

    /// The ten best distinct scores of `leaderboardId` ("" : of every leaderboard), best first, each
    /// dated by its first report; the local player's best is marked. Empty when the table cannot be read.
    LeaderboardPresenter::Board ReadBoard(const std::string& leaderboardId);
    /// The player a server authorisation code was issued to; a code is good once. Safe from any thread.
    std::optional<AuthenticationService::User> RedeemServerAuthCode(const std::string& code);
    /// The authentication service that accepts this provider's codes.
    LocalAuthenticationService& Authentication() { return *authentication_; }
    /// The local player: display name and id.
    AuthenticationService::User LocalPlayer();

    /// The operating system's name of the user running the game; "Player" when it has none.
    static std::string OperatingSystemUserName();

private:
    bool Open();
    std::string KeptPlayerId();
    void SignInLocalPlayer();
    void DebugLine(const std::string& line) const;

    Settings settings_;
    GameServiceClientConfiguration configuration_;
    engine::SqliteDatabase db_;
    bool openTried_ = false;
    std::optional<AuthenticationService::User> player_;
    std::mutex codeMutex_;
    std::string serverAuthCode_;
    // Last: its worker redeems codes, so it must stop before the members above are gone.
    std::unique_ptr<LocalAuthenticationService> authentication_;
};

}  // namespace twinfall
