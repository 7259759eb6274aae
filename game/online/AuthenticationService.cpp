/*
 * Picks which authentication client the game talks to and holds two helpers that need no client.
 * One atomic pointer names the installed service. While it is null, DefaultInstance falls through
 * to the process's default, so callers get a reference whether or not a service was installed.
 */
#include "online/AuthenticationService.h"

#include <atomic>

#include "online/OnlineServices.h"

namespace twinfall {

namespace {
// Read by the main thread only, but cheap to make safe for a handler that asks for it.
std::atomic<AuthenticationService*> installed{nullptr};
}  // namespace

AuthenticationService::Credential AuthenticationService::GameServiceCredential(const std::string& serverAuthCode) {
    return {"game-service", serverAuthCode};
}

std::string_view AuthenticationService::StatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return "UnavailableOther";
}

AuthenticationService& AuthenticationService::DefaultInstance() {
    AuthenticationService* service = installed.load();
    return service ? *service : OnlineServices::DefaultAuthentication();
}

void AuthenticationService::SetDefaultInstance(AuthenticationService* service) { installed.store(service); }

}  // namespace twinfall
