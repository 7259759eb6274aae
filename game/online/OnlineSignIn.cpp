#include "online/OnlineSignIn.h"

#include <exception>
#include <string>

#include "core/Format.h"
#include "engine/Log.h"
#include "online/AuthenticationService.h"
#include "online/GameServiceClient.h"
#include "online/GameServiceClientConfiguration.h"
#include "online/Social.h"

namespace twinfall {

namespace {

using DependencyStatus = AuthenticationService::DependencyStatus;

/// Runs on the authentication service's worker: reads its result, writes one line.
void OnCredentialSignIn(const AuthenticationService::SignInResult& result) {
    // 6.1
    if (result.cancelled) {
        engine::Log::Error("The credential sign-in was cancelled.");
        return;
    }
    // 6.2
    if (result.faulted) {
        engine::Log::Error("The credential sign-in encountered an error: " + result.error);
        return;
    }
    // 6.3
    engine::Log::Info(Format("User signed in successfully: {0} ({1})", {result.user.displayName, result.user.userId}));
}

void OnLocalUserSignedIn(bool success) {
    if (!success) return;
    try {
        const std::string code = GameServiceClient::Instance().GetServerAuthCode();
        const AuthenticationService::Credential credential = AuthenticationService::GameServiceCredential(code);
        AuthenticationService::DefaultInstance().SignInWithCredentialAsync(credential, OnCredentialSignIn);
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
}

}  // namespace

void OnlineSignIn::MainMenu() {
    // Each stage has its own guard: a provider that throws in one leaves the others to go on.
    try {
        // 1. The configuration: an id token, no server code.
        GameServiceClientConfiguration configuration;
        configuration.RequestServerAuthCode(false).RequestIdToken();
        // 2. The game service logs its requests.
        GameServiceClient::DebugLogEnabled = true;
        // 3. The client made with it.
        GameServiceClient::InitializeInstance(configuration);
        // 4. The client becomes the active one.
        GameServiceClient::Activate();
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
    try {
        // 5. Step 6 does not wait for the check.
        AuthenticationService::DefaultInstance().CheckAndFixDependenciesAsync([](DependencyStatus status) {
            if (status == DependencyStatus::Available) return;
            engine::Log::Error("Could not resolve all authentication service dependencies: " +
                               std::string(AuthenticationService::StatusName(status)));
        });
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
    try {
        // 6. Sign the local player in.
        Social::Active().AuthenticateLocalUser(OnLocalUserSignedIn);
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
}

}  // namespace twinfall
