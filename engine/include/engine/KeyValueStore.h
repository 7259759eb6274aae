#pragma once
// The persistent store of integers. Every write is immediate; a failed write is logged and the
// value stays in memory for the rest of the process.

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
