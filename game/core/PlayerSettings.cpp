/*
 * Passes every preference read and write through one null check to the shared store.
 */
#include "core/PlayerSettings.h"

#include "engine/KeyValueStore.h"

namespace twinfall {

// Default 0 makes an absent key read as off, just like a null store.
int32_t PlayerSettings::Get(std::string_view key) const { return store_ ? store_->GetInt(key, 0) : 0; }

void PlayerSettings::Set(std::string_view key, int32_t value) {
    if (store_) store_->SetInt(key, value);
}

}  // namespace twinfall
