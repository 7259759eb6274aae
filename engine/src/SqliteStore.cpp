// The store keeps one table of (key, value) integers. Reads are served from a cache filled at
// open, so a read never touches the disk during play; writes go straight to SQLite in autocommit
// mode, which is durable once SetInt returns. Damage is handled once, at open: the damaged file
// is moved aside (never deleted, so nothing is lost for good) and a fresh file takes its place.

#include "engine/SqliteStore.h"

#include <SDL.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/Log.h"

namespace engine {

namespace {
std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}
}  // namespace

SqliteStore::SqliteStore(std::string path) : path_(std::move(path)) {
    if (OpenAndLoad()) return;
    Close();
    SetAside();
    if (!OpenAndLoad()) {
        Close();
        Log::Error("Store " + path_ + " cannot be opened; settings are kept in memory only");
    }
}

SqliteStore::~SqliteStore() { Close(); }

bool SqliteStore::OpenAndLoad() {
    cache_.clear();
    std::error_code ec;
    const auto parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    char* err = nullptr;
    if (sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
                     nullptr, nullptr, &err) != SQLITE_OK) {
        sqlite3_free(err);
        return false;
    }
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &select, nullptr) != SQLITE_OK) return false;
    int rc = 0;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (k) cache_[k] = sqlite3_column_int(select, 1);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return false;
    // The integrity check catches pages that the SELECT did not touch.
    sqlite3_stmt* check = nullptr;
    bool intact = false;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
        const auto* r = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        intact = r && std::string(r) == "ok";
    }
    sqlite3_finalize(check);
    if (!intact) return false;
    return sqlite3_prepare_v2(db_, "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                              -1, &upsert_, nullptr) == SQLITE_OK;
}

void SqliteStore::Close() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SqliteStore::SetAside() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;
    setAside_ = path_ + ".damaged-" + Timestamp();
    std::filesystem::rename(path_, setAside_, ec);
    if (ec) {
        Log::Error("Store " + path_ + " is unreadable and could not be moved aside: " + ec.message());
        setAside_.clear();
        return;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::rename(path_ + suffix, setAside_ + suffix, ec);
    }
    Log::Error("Store " + path_ + " is unreadable; moved to " + setAside_ + " and started afresh");
}

int SqliteStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? defaultValue : it->second;
}

bool SqliteStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

void SqliteStore::SetInt(std::string_view key, int value) {
    cache_.insert_or_assign(std::string(key), value);
    if (!upsert_) return;
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, value);
    const int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) {
        Log::Error("Store write of '" + std::string(key) + "' failed: " + sqlite3_errmsg(db_) +
                   "; the value is kept in memory");
    }
    sqlite3_reset(upsert_);
}

std::string DefaultDataFolder() {
    char* p = SDL_GetPrefPath("Twinfall", "twinfall");
    std::string out = p ? p : "./";
    SDL_free(p);
    return out;
}

}  // namespace engine
