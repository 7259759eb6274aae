/*
 * Keeps one process-wide provider pointer; while it is null, callers get the default provider
 * instead.
 */
#include "online/Social.h"

#include "online/GameServiceClient.h"
#include "online/OnlineServices.h"

namespace twinfall {

namespace {
Social* installed = nullptr;
}

Social& Social::Active() { return installed ? *installed : OnlineServices::DefaultProvider(); }

void Social::SetActive(Social* provider) { installed = provider; }

}  // namespace twinfall
