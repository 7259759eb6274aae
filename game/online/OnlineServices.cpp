#include "online/OnlineServices.h"

#include <filesystem>
#include <vector>

#include "online/AuthenticationService.h"
#include "online/GameServiceClient.h"
#include "online/LocalAuthenticationService.h"
#include "online/LocalGameService.h"
#include "online/OfflineGameService.h"
#include "online/Social.h"

namespace twinfall {

// The providers made here are never destroyed: the authentication worker may still be completing a
// request while the process ends, and must not find the log or the provider gone.

namespace {
/// Every authentication service made here, for Drain.
std::vector<LocalAuthenticationService*>& Made() {
    static auto* made = new std::vector<LocalAuthenticationService*>();
    return *made;
}
}  // namespace

GameServiceClient& OnlineServices::DefaultProvider() {
    static auto* provider = [] {
        auto* p = new LocalGameService();
        Made().push_back(&p->Authentication());
        return p;
    }();
    return *provider;
}

void OnlineServices::Drain() {
    for (LocalAuthenticationService* service : Made()) service->WaitUntilIdle();
}

AuthenticationService& OnlineServices::DefaultAuthentication() {
    return static_cast<LocalGameService&>(DefaultProvider()).Authentication();
}

void OnlineServices::SetUp(bool offline, const std::string& dataFolder) {
    if (offline) {
        // No code is ever issued offline, so this service refuses every credential.
        static auto* refusing = [] {
            auto* r = new LocalAuthenticationService({});
            Made().push_back(r);
            return r;
        }();
        OfflineGameService& service = OfflineGameService::BuiltIn();
        GameServiceClient::SetInstance(&service);
        Social::SetActive(&service);
        AuthenticationService::SetDefaultInstance(refusing);
        return;
    }
    LocalGameService::Settings settings;
    if (!dataFolder.empty()) settings.databasePath = (std::filesystem::path(dataFolder) / kLocalDatabaseFile).string();
    // Kept reachable for the life of the process (see above), also once another set-up replaces it.
    static auto* made = new std::vector<LocalGameService*>();
    auto* local = made->emplace_back(new LocalGameService(settings));
    Made().push_back(&local->Authentication());
    GameServiceClient::SetInstance(local);
    Social::SetActive(local);
    AuthenticationService::SetDefaultInstance(&local->Authentication());
}

}  // namespace twinfall
