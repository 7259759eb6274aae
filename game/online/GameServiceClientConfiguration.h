#pragma once
// What the game asks of the game-service client when it initialises the shared instance.

namespace twinfall {

class GameServiceClientConfiguration {
public:
    /// Asks for a server authorisation code at sign-in; `forceRefresh` asks for a new one even when the
    /// client still holds one.
    GameServiceClientConfiguration& RequestServerAuthCode(bool forceRefresh);
    /// Asks for an ID token at sign-in.
    GameServiceClientConfiguration& RequestIdToken();

    bool requestsServerAuthCode() const { return serverAuthCode_; }
    bool forcesRefresh() const { return forceRefresh_; }
    bool requestsIdToken() const { return idToken_; }

private:
    bool serverAuthCode_ = false;
    bool forceRefresh_ = false;
    bool idToken_ = false;
};

}  // namespace twinfall
