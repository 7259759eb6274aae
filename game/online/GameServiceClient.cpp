/*
 * Keeps a plain pointer to the installed client and falls back to the default provider while it is
 * null.
 */
#include "online/GameServiceClient.h"

#include "online/OnlineServices.h"

namespace twinfall {

namespace {
GameServiceClient* installed = nullptr;
}

GameServiceClient& GameServiceClient::Instance() { return installed ? *installed : OnlineServices::DefaultProvider(); }

void GameServiceClient::SetInstance(GameServiceClient* client) { installed = client; }

void GameServiceClient::InitializeInstance(const GameServiceClientConfiguration& configuration) {
    Instance().Initialize(configuration);
}

// Passes on the client current at this moment; SetInstance does not repeat it.
void GameServiceClient::Activate() { Social::SetActive(&Instance()); }

}  // namespace twinfall
