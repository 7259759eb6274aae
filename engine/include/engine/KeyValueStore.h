#pragma once
// The persistent store of integers. A write is taken at once and kept until it reaches durable
// storage; reads see it immediately. A write that cannot be made yet is logged and retried.

#include <map>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    /// The stored value, or `defaultValue` when the key is absent.
    virtual int GetInt(std::string_view key, int defaultValue) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    /// Stores `value` only where it beats the stored value (or none is stored). A shared store
    /// compares with what is stored at the moment of writing, so a higher value written meanwhile
    /// by another copy of the game is never lowered.
    virtual void RaiseInt(std::string_view key, int value) {
        if (!HasKey(key) || GetInt(key, 0) < value) SetInt(key, value);
    }
    /// Main-thread upkeep, once a frame: delivers finished writes and retries those that waited.
    virtual void Pump() {}
    /// Commits every value still waiting, waiting at most `milliseconds`; true when none is left.
    /// For tools, tests and a page being left: play never waits on it.
    virtual bool Flush(int milliseconds) {
        (void)milliseconds;
        return true;
    }
};

/// A store that lives as long as the object; for tests and throwaway runs.
class MemoryStore : public KeyValueStore {
public:
    int GetInt(std::string_view key, int defaultValue) const override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) const override;

private:
    std::map<std::string, int, std::less<>> values_;
};

}  // namespace engine
