/*
 * Turns each request into a closure that Post queues, Work takes out in order and RunGuarded runs.
 * The mutex guards the queue, the flags and the reported status, and is released while a request
 * runs, so a handler may make further requests. Where the platform has no threads, the closure
 * runs inside the requesting call instead.
 */
#include "online/LocalAuthenticationService.h"

#include <exception>
#include <utility>

#include "engine/Log.h"
#include "engine/Platform.h"

namespace twinfall {

LocalAuthenticationService::LocalAuthenticationService(CodeRedeemer redeem) : redeem_(std::move(redeem)) {}

// The join happens after the mutex is released because the worker needs it to finish the queue. A
// service that never had a request has no worker to join.
LocalAuthenticationService::~LocalAuthenticationService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void LocalAuthenticationService::SetDependencyStatus(DependencyStatus status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

// The status is read when the request is made, so a later SetDependencyStatus does not alter a
// check already queued.
void LocalAuthenticationService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    DependencyStatus status;
    {
        std::lock_guard lock(mutex_);
        status = status_;
    }
    Post([done = std::move(done), status] {
        if (done) done(status);
    });
}

void LocalAuthenticationService::SignInWithCredentialAsync(const Credential& credential,
                                                           std::function<void(const SignInResult&)> done) {
    Post([this, credential, done = std::move(done)] {
        SignInResult result;
        std::optional<User> user;
        if (credential.provider == "game-service" && !credential.serverAuthCode.empty() && redeem_) {
            user = redeem_(credential.serverAuthCode);
        }
        if (user) {
            result.user = *user;
        } else {
            // The text names the kind of credential only: the code itself is a secret.
            result.faulted = true;
            result.error = "The game-service credential is not valid or has already been used.";
        }
        if (done) done(result);
    });
}

// An exception leaving the worker's thread function would end the process; caught here, it costs
// only the request that threw.
void LocalAuthenticationService::RunGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("An authentication service handler failed: ") + error.what());
    } catch (...) {
        engine::Log::Error("An authentication service handler failed");
    }
}

// Must not be called from a handler: busy_ stays true until that handler returns, so the wait
// would never end.
void LocalAuthenticationService::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void LocalAuthenticationService::Post(std::function<void()> work) {
    if constexpr (!engine::platform::kHasThreads) {
        // No second thread to complete on: the completion runs now, on the caller's thread.
        RunGuarded(work);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        // The worker starts with the first request, so a service nobody uses costs no thread.
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    }
    wake_.notify_one();
}

void LocalAuthenticationService::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left to complete
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        // Set before the unlock, so WaitUntilIdle cannot take an empty queue for idleness while
        // the last request is still running.
        busy_ = true;
        lock.unlock();
        RunGuarded(work);
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace twinfall
