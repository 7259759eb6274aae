#pragma once
// The client of the authentication service: a check of what it depends on, a credential made from the
// game service's server authorisation code, and the sign-in with that credential. Both asynchronous
// operations may complete on a worker thread; their handlers must only read what they are given and
// write log lines.

#include <functional>
#include <string>
#include <string_view>

namespace twinfall {

class AuthenticationService {
public:
    enum class DependencyStatus {
        Available,
        UnavailableDisabled,
        UnavailableMissing,
        UnavailableUpdateRequired,
        UnavailableOther,
    };

    /// A credential for the credential sign-in. It carries a secret: nothing may log it.
    struct Credential {
        std::string provider;
        std::string serverAuthCode;
    };

    struct User {
        std::string displayName;
        std::string userId;
    };

    /// How a credential sign-in ended: cancelled, failed with `error`, or succeeded with `user`.
    struct SignInResult {
        bool cancelled = false;
        bool faulted = false;
        /// The full text of the failure; never holds the credential.
        std::string error;
        User user;
    };

    virtual ~AuthenticationService() = default;

    /// Checks, and where it can fixes, what the service depends on; `done` gets the status, possibly on
    /// a worker thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    /// Signs in with `credential`; `done` gets the outcome, possibly on a worker thread.
    virtual void SignInWithCredentialAsync(const Credential& credential,
                                           std::function<void(const SignInResult&)> done) = 0;

    /// A game-service credential made from the server authorisation code.
    static Credential GameServiceCredential(const std::string& serverAuthCode);
    /// The status's name, such as "UnavailableMissing".
    static std::string_view StatusName(DependencyStatus status);

    /// The default instance: the one installed with SetDefaultInstance, or the process's default
    /// (OnlineServices::DefaultAuthentication).
    static AuthenticationService& DefaultInstance();
    /// Installs `service` (not owned; it must outlive its use). nullptr puts the process's default back.
    static void SetDefaultInstance(AuthenticationService* service);
};

}  // namespace twinfall
