/*
 * Each request sets flags and returns the same object, so calls chain; repeating the code request
 * replaces its refresh choice.
 */
#include "online/GameServiceClientConfiguration.h"

namespace twinfall {

GameServiceClientConfiguration& GameServiceClientConfiguration::RequestServerAuthCode(bool forceRefresh) {
    serverAuthCode_ = true;
    forceRefresh_ = forceRefresh;
    return *this;
}

GameServiceClientConfiguration& GameServiceClientConfiguration::RequestIdToken() {
    idToken_ = true;
    return *this;
}

}  // namespace twinfall
