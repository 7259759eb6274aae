#include "online/GameServiceClient.h"

#include "online/OfflineGameService.h"

namespace twinfall {

namespace {
GameServiceClient* installed = nullptr;
}

GameServiceClient& GameServiceClient::Instance() {
    return installed ? *installed : OfflineGameService::BuiltIn();
}

void GameServiceClient::SetInstance(GameServiceClient* client) { installed = client; }

}  // namespace twinfall
