#pragma once
// KeyValueStore kept in one SQLite file. Values are read once at open and cached; writes are
// queued and made off the frame loop, by a writer thread where threads exist and otherwise from
// Pump() with a short busy timeout. A value stays queued until it is committed.
//
// What happens to a file that cannot be used depends on why:
// - locked by another program (busy): waited for within a bound, then play goes on from memory;
//   the file is read and the queued values written as soon as the lock is gone; never set aside;
// - damaged (not a database, corrupt): moved aside under a name that never replaces another file,
//   logged at error level, and replaced by a fresh store;
// - any other failure (a full disk, no permission, no folder): logged once; values are kept in
//   memory and the file is tried again later.

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/KeyValueStore.h"
#include "engine/Platform.h"

struct sqlite3;

namespace engine {

struct SqliteStoreOptions {
    static constexpr bool kThreads = platform::kHasThreads;
    /// Writes are made by a thread of their own; false makes them from Pump() on the main thread
    /// (the only way where threads are not built in).
    bool writerThread = kThreads;
    /// Milliseconds the opening waits for another program's lock before playing on from memory.
    int openWaitMs = 1000;
    /// Milliseconds one write waits for a lock before it is retried later: short on the main thread.
    int writeWaitMs = kThreads ? 200 : 5;
    /// Milliseconds the destructor gives the last queued values to be written.
    int closeWaitMs = 3000;
    /// Called on the main thread (from Pump() or the destructor) after values are durably committed.
    std::function<void()> onCommitted;
};

class SqliteStore : public KeyValueStore {
public:
    /// Opens (or creates) the store at `path`; never throws.
    explicit SqliteStore(std::string path, SqliteStoreOptions options = {});
    /// Writes what is still queued (waiting at most closeWaitMs for a lock), then closes.
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(std::string_view key, int defaultValue) const override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) const override;
    void RaiseInt(std::string_view key, int value) override;
    void Pump() override;

    const std::string& path() const { return path_; }
    /// Where a damaged file was moved, empty if none was.
    std::string setAsidePath() const;
    /// False when the file could not be read at open (locked, or unusable): play goes on from memory.
    bool loaded() const { return loadedAtOpen_; }
    /// True while values wait to be written.
    bool HasPendingWrites() const;
    /// Waits (at most `milliseconds`) until every queued value is committed, running Pump(); true if
    /// nothing is left to write.
    bool Flush(int milliseconds) override;

    enum class Op { Set, Raise };
    struct Pending {
        int value;
        Op op;
    };

private:
    struct Shared;
    void Enqueue(std::string_view key, Pending write);
    void WriterLoop();
    void Deliver();
    std::string path_;
    SqliteStoreOptions options_;
    bool loadedAtOpen_ = false;
    std::map<std::string, int, std::less<>> cache_;
    /// Keys this process wrote, and whether only by RaiseInt: decides what a late read may change.
    std::map<std::string, Op, std::less<>> written_;
    std::unique_ptr<Shared> shared_;
    std::thread writer_;
};

/// Moves a damaged SQLite file and its journals to "<path>.damaged-<time>", with "-1", "-2"... when
/// that name is taken (nothing is ever replaced); returns the new name, or "" when it could not move.
std::string SetAsideDamagedFile(const std::string& path);

/// The per-user data folder of the game (created if needed), ending in a slash.
std::string DefaultDataFolder();

}  // namespace engine
