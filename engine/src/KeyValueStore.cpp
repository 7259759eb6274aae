/*
 * Keeps integers by string key in memory: reading a missing key gives the caller's default without
 * storing it, and writing replaces an earlier value.
 */
#include "engine/KeyValueStore.h"

namespace engine {

int MemoryStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void MemoryStore::SetInt(std::string_view key, int value) { values_.insert_or_assign(std::string(key), value); }

bool MemoryStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

}  // namespace engine
