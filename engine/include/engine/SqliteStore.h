#pragma once
// KeyValueStore kept in one SQLite file. Values are read once at open and cached; each SetInt
// writes through at once. A file that SQLite cannot open or read is renamed aside with a
// timestamp, logged at error level, and replaced by a fresh store.

#include <map>
#include <memory>
#include <string>

#include "engine/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore : public KeyValueStore {
public:
    /// Opens (or creates) the store at `path`; never throws.
    explicit SqliteStore(std::string path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(std::string_view key, int defaultValue) const override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) const override;

    const std::string& path() const { return path_; }
    /// Where a damaged file was moved, empty if none was.
    const std::string& setAsidePath() const { return setAside_; }
    /// False when the store could not be opened at all and lives in memory only.
    bool persistent() const { return db_ != nullptr; }

private:
    bool OpenAndLoad();
    void Close();
    void SetAside();
    std::string path_;
    std::string setAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, int, std::less<>> cache_;
};

/// The per-user data folder of the game (created if needed), ending in a slash.
std::string DefaultDataFolder();

}  // namespace engine
