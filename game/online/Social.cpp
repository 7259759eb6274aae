#include "online/Social.h"

#include "online/OfflineGameService.h"

namespace twinfall {

namespace {
Social* installed = nullptr;
}

Social& Social::Active() { return installed ? *installed : OfflineGameService::BuiltIn(); }

void Social::SetActive(Social* provider) { installed = provider; }

}  // namespace twinfall
