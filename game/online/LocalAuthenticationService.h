#pragma once
// The authentication service of a machine without a network: it accepts a game-service credential
// whose server authorisation code the local game service issued, and refuses every other. Like a
// remote service it completes on a worker thread of its own, in the order the requests were made.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "online/AuthenticationService.h"

namespace twinfall {

class LocalAuthenticationService : public AuthenticationService {
public:
    /// The player a server authorisation code was issued to, or nothing when the code is not valid.
    /// Called on the worker thread.
    using CodeRedeemer = std::function<std::optional<User>(const std::string& serverAuthCode)>;

    /// `redeem` may be empty: every credential is then refused.
    explicit LocalAuthenticationService(CodeRedeemer redeem);
    /// Completes what is queued, then stops the worker.
    ~LocalAuthenticationService() override;
    LocalAuthenticationService(const LocalAuthenticationService&) = delete;
    LocalAuthenticationService& operator=(const LocalAuthenticationService&) = delete;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void SignInWithCredentialAsync(const Credential& credential,
                                   std::function<void(const SignInResult&)> done) override;

    /// What the dependency check reports; Available unless changed.
    void SetDependencyStatus(DependencyStatus status);
    /// Blocks until every request made so far has completed and its handler has returned.
    void WaitUntilIdle();

private:
    void Post(std::function<void()> work);
    void Work();
    static void RunGuarded(const std::function<void()>& work);

    CodeRedeemer redeem_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    DependencyStatus status_ = DependencyStatus::Available;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace twinfall
