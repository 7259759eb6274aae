// The store keeps one table of (key, value) integers. Reads are served from a cache filled at
// open, so a read never touches the disk during play. Writes are queued, coalesced per key and
// committed in one transaction by the writer (a thread of its own, or Pump() where there are no
// threads); a batch that fails goes back into the queue, under any value written since, and is
// tried again with a growing pause. RaiseInt compares inside the statement that writes, so the
// rule "stored only if beaten" holds across processes sharing the file.
//
// Only the writer touches the connection once the constructor has returned; the queue, the notes
// for the log and the values read late are shared with the main thread under one mutex. Log lines
// and the commit hook are delivered on the main thread.

#include "engine/SqliteStore.h"

#include <SDL.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/Log.h"
#include "engine/Sqlite.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;
using Pending = SqliteStore::Pending;
using Op = SqliteStore::Op;
using Batch = std::map<std::string, Pending, std::less<>>;

std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

/// `older` followed by `newer`, as one write.
Pending Combine(Pending older, Pending newer) {
    if (newer.op == Op::Set) return newer;
    return {std::max(older.value, newer.value), older.op};
}

enum class Outcome { Ok, Busy, Damaged, Failed };

Outcome Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_DONE:
        case SQLITE_ROW:
            return Outcome::Ok;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Outcome::Busy;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Outcome::Damaged;
        default:
            return Outcome::Failed;
    }
}

/// Moves `from` to a name starting with `stem` that no file has: link() refuses an existing name,
/// so two starts in the same second never replace each other's set-aside file.
std::string MoveToFreshName(const std::string& from, const std::string& stem, const std::string& suffix = {}) {
    for (int n = 0; n < 10000; ++n) {
        std::string to = stem;
        if (n) {
            to += '-';
            to += std::to_string(n);
        }
        to += suffix;
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return to;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: a rename, once the name is known to be free.
        std::error_code ec;
        if (std::filesystem::exists(to, ec)) continue;
        std::filesystem::rename(from, to, ec);
        return ec ? std::string() : to;
    }
    return {};
}

}  // namespace

struct SqliteStore::Shared {
    std::string path;
    int writeWaitMs = 200;

    std::mutex m;
    std::condition_variable cv;
    // Guarded by m.
    Batch queue;
    std::vector<LogLine> notes;
    std::optional<std::map<std::string, int>> lateValues;
    bool committed = false;
    /// A batch taken from the queue is being committed.
    bool writing = false;
    bool stop = false;
    std::string setAside;

    // The writer's own.
    sqlite3* db = nullptr;
    bool loaded = false;
    enum class Trouble { None, Busy, Failed } trouble = Trouble::None;
    int backoffMs = 0;
    Clock::time_point nextAttempt{};

    ~Shared() { CloseDb(); }

    void Note(bool error, std::string text) {
        std::lock_guard lock(m);
        notes.push_back({error, std::move(text)});
    }

    void CloseDb() {
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    bool FileExists() const {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    }

    /// A file made by a failed open and left empty is not anybody's data: it goes.
    void RemoveIfMadeEmpty(bool existed) const {
        struct stat st {};
        if (!existed && ::stat(path.c_str(), &st) == 0 && st.st_size == 0) ::unlink(path.c_str());
    }

    /// Opens the connection; SQLite creates the file if there is none.
    int Open(int waitMs) {
        if (db) {
            sqlite3_busy_timeout(db, waitMs);
            return SQLITE_OK;
        }
        std::error_code ec;
        const auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            CloseDb();
            return rc;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, waitMs);
        return SQLITE_OK;
    }

    std::string Error(int rc) const { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

    /// Reads every value; an integrity check catches pages that the read did not touch.
    Outcome Load(std::map<std::string, int>& out, std::string& why) {
        out.clear();
        int rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
                              nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return why = Error(rc), Classify(rc);
        {
            SqliteStatement select;
            rc = select.Prepare(db, "SELECT key, value FROM kv");
            if (rc != SQLITE_OK) return why = Error(rc), Classify(rc);
            while ((rc = select.Step()) == SQLITE_ROW) {
                const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
                if (k) out[k] = sqlite3_column_int(select.get(), 1);
            }
        }
        if (rc != SQLITE_DONE) return why = Error(rc), Classify(rc);
        std::string verdict;
        {
            SqliteStatement check;
            rc = check.Prepare(db, "PRAGMA quick_check");
            if (rc != SQLITE_OK) return why = Error(rc), Classify(rc);
            rc = check.Step();
            if (rc == SQLITE_ROW) {
                const auto* r = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
                verdict = r ? r : "";
            }
        }
        if (rc != SQLITE_ROW) return why = Error(rc), Classify(rc);
        if (verdict != "ok") return why = verdict, Outcome::Damaged;
        return Outcome::Ok;
    }

    /// Moves the damaged file (and its journals) aside; returns the message for the log.
    std::string SetAside() {
        CloseDb();
        const std::string to = SetAsideDamagedFile(path);
        if (to.empty()) return "Store " + path + " is unreadable and could not be moved aside; settings are kept in memory only";
        std::lock_guard lock(m);
        setAside = to;
        return "Store " + path + " is unreadable; moved to " + to + " and started afresh";
    }

    /// One transaction for the whole batch.
    int Commit(const Batch& batch) {
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
                          nullptr, nullptr, nullptr);
        {
            SqliteStatement set;
            SqliteStatement raise;
            if (rc == SQLITE_OK)
                rc = set.Prepare(db, "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
            if (rc == SQLITE_OK)
                rc = raise.Prepare(db, "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                       "ON CONFLICT(key) DO UPDATE SET value = max(value, excluded.value)");
            for (auto it = batch.begin(); rc == SQLITE_OK && it != batch.end(); ++it) {
                sqlite3_stmt* s = (it->second.op == Op::Set ? set : raise).get();
                sqlite3_bind_text(s, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
                sqlite3_bind_int(s, 2, it->second.value);
                rc = sqlite3_step(s);
                rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
                sqlite3_reset(s);
            }
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }

    void Enter(Trouble t, const std::string& why, size_t waiting) {
        if (trouble == t) return;
        trouble = t;
        if (t == Trouble::Busy) {
            Note(false, "Store " + path + " is in use by another program; " + std::to_string(waiting) +
                            " value(s) are kept in memory and written when it is free");
        } else {
            Note(true, "Store " + path + " cannot be written (" + why + "); " + std::to_string(waiting) +
                           " value(s) are kept in memory and written later");
        }
    }

    /// One try: read the file if it was not read yet (unless closing), then commit what is queued.
    /// True when nothing is left to do.
    bool Attempt(bool closing) {
        size_t waiting = 0;
        {
            std::lock_guard lock(m);
            waiting = queue.size();
        }
        const bool existed = loaded || FileExists();
        if (int rc = Open(writeWaitMs); rc != SQLITE_OK) {
            Enter(Trouble::Failed, sqlite3_errstr(rc), waiting);
            return false;
        }
        if (!loaded && !closing) {
            std::map<std::string, int> values;
            std::string why;
            Outcome o = Load(values, why);
            if (o == Outcome::Damaged) {
                Note(true, SetAside());
                if (Open(writeWaitMs) == SQLITE_OK) o = Load(values, why);
            }
            if (o == Outcome::Busy) return Enter(Trouble::Busy, why, waiting), false;
            if (o != Outcome::Ok) {
                Enter(Trouble::Failed, why, waiting);
                CloseDb();
                RemoveIfMadeEmpty(existed);
                return false;
            }
            loaded = true;
            std::lock_guard lock(m);
            lateValues = std::move(values);
        }
        Batch batch;
        {
            std::lock_guard lock(m);
            batch.swap(queue);
            writing = !batch.empty();
        }
        if (batch.empty()) return true;
        const int rc = Commit(batch);
        std::unique_lock lock(m);
        writing = false;
        if (rc == SQLITE_OK) {
            committed = true;
            if (trouble != Trouble::None) notes.push_back({false, "Store " + path + " written again"});
            trouble = Trouble::None;
            return queue.empty();
        }
        for (auto& [key, older] : batch) {
            auto it = queue.find(key);
            if (it == queue.end()) queue.emplace(key, older);
            else it->second = Combine(older, it->second);
        }
        const size_t n = queue.size();
        lock.unlock();
        Enter(Classify(rc) == Outcome::Busy ? Trouble::Busy : Trouble::Failed, Error(rc), n);
        return false;
    }

    std::chrono::milliseconds NextPause() {
        backoffMs = backoffMs == 0 ? 25 : std::min(backoffMs * 2, 2000);
        return std::chrono::milliseconds(backoffMs);
    }
};

std::string SetAsideDamagedFile(const std::string& path) {
    const std::string to = MoveToFreshName(path, path + ".damaged-" + Timestamp());
    if (to.empty()) return to;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (::access((path + suffix).c_str(), F_OK) == 0) MoveToFreshName(path + suffix, to + suffix);
    }
    return to;
}

SqliteStore::SqliteStore(std::string path, SqliteStoreOptions options)
    : path_(std::move(path)), options_(std::move(options)), shared_(std::make_unique<Shared>()) {
    Shared& s = *shared_;
    s.path = path_;
    s.writeWaitMs = options_.writeWaitMs;
    const bool existed = s.FileExists();
    std::map<std::string, int> values;
    std::string why;
    Outcome o = Outcome::Failed;
    int rc = s.Open(options_.openWaitMs);
    if (rc == SQLITE_OK) {
        o = s.Load(values, why);
        if (o == Outcome::Damaged) {
            Log::Error(s.SetAside());
            rc = s.Open(options_.openWaitMs);
            o = rc == SQLITE_OK ? s.Load(values, why) : Outcome::Failed;
        }
    } else {
        why = sqlite3_errstr(rc);
    }
    if (o == Outcome::Ok) {
        loadedAtOpen_ = s.loaded = true;
        cache_ = {values.begin(), values.end()};
    } else if (o == Outcome::Busy) {
        // Locked, not damaged: the file is read as soon as the other program lets go.
        s.trouble = Shared::Trouble::Busy;
        Log::Info("Store " + path_ + " is in use by another program; play goes on with the records in memory, "
                  "which are read and written when it is free");
    } else {
        s.trouble = Shared::Trouble::Failed;
        s.CloseDb();
        s.RemoveIfMadeEmpty(existed);
        Log::Error("Store " + path_ + " cannot be opened (" + why + "); settings are kept in memory and written when it can be");
    }
    if (s.db) sqlite3_busy_timeout(s.db, options_.writeWaitMs);
    if (options_.writerThread) writer_ = std::thread([this] { WriterLoop(); });
}

SqliteStore::~SqliteStore() {
    Shared& s = *shared_;
    if (writer_.joinable()) {
        {
            std::lock_guard lock(s.m);
            s.stop = true;
        }
        s.cv.notify_all();
        writer_.join();
    } else {
        const auto deadline = Clock::now() + std::chrono::milliseconds(options_.closeWaitMs);
        while (!s.Attempt(true) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Deliver();
    if (!s.queue.empty()) {
        Log::Error("Store " + path_ + ": " + std::to_string(s.queue.size()) +
                   " value(s) could not be written before closing");
    }
}

void SqliteStore::WriterLoop() {
    Shared& s = *shared_;
    std::unique_lock lock(s.m);
    for (;;) {
        s.cv.wait(lock, [&] { return s.stop || !s.queue.empty() || !s.loaded; });
        if (s.stop) break;
        lock.unlock();
        const bool done = s.Attempt(false);
        lock.lock();
        if (done) {
            s.backoffMs = 0;
        } else {
            s.cv.wait_for(lock, s.NextPause(), [&] { return s.stop; });
        }
    }
    // Closing: the queued values get closeWaitMs to find the file free.
    const auto deadline = Clock::now() + std::chrono::milliseconds(options_.closeWaitMs);
    while (!s.queue.empty()) {
        lock.unlock();
        const bool done = s.Attempt(true);
        lock.lock();
        if (done || Clock::now() >= deadline) break;
        s.cv.wait_for(lock, std::chrono::milliseconds(20));
    }
}

void SqliteStore::Enqueue(std::string_view key, Pending write) {
    Shared& s = *shared_;
    {
        std::lock_guard lock(s.m);
        auto it = s.queue.find(key);
        if (it == s.queue.end()) s.queue.emplace(std::string(key), write);
        else it->second = Combine(it->second, write);
    }
    s.cv.notify_one();
}

void SqliteStore::SetInt(std::string_view key, int value) {
    cache_.insert_or_assign(std::string(key), value);
    written_.insert_or_assign(std::string(key), Op::Set);
    Enqueue(key, {value, Op::Set});
}

void SqliteStore::RaiseInt(std::string_view key, int value) {
    auto it = cache_.find(key);
    if (it == cache_.end()) cache_.emplace(std::string(key), value);
    else it->second = std::max(it->second, value);
    written_.emplace(std::string(key), Op::Raise);
    Enqueue(key, {value, Op::Raise});
}

void SqliteStore::Pump() {
    Shared& s = *shared_;
    if (!options_.writerThread) {
        bool idle = false;
        {
            std::lock_guard lock(s.m);
            idle = s.queue.empty() && s.loaded;
        }
        if (!idle && Clock::now() >= s.nextAttempt) {
            if (s.Attempt(false)) s.backoffMs = 0;
            else s.nextAttempt = Clock::now() + s.NextPause();
        }
    }
    Deliver();
}

void SqliteStore::Deliver() {
    Shared& s = *shared_;
    std::vector<LogLine> notes;
    std::optional<std::map<std::string, int>> late;
    bool committed = false;
    {
        std::lock_guard lock(s.m);
        notes.swap(s.notes);
        late.swap(s.lateValues);
        committed = std::exchange(s.committed, false);
    }
    if (late) {
        // Read after a lock let go: the file's values, except where this process wrote since; a
        // raised value keeps the higher of the two.
        for (const auto& [key, value] : *late) {
            auto w = written_.find(key);
            if (w == written_.end()) cache_.insert_or_assign(key, value);
            else if (w->second == Op::Raise) cache_[key] = std::max(cache_[key], value);
        }
    }
    for (const LogLine& line : notes) line.error ? Log::Error(line.text) : Log::Info(line.text);
    if (committed && options_.onCommitted) options_.onCommitted();
}

bool SqliteStore::HasPendingWrites() const {
    std::lock_guard lock(shared_->m);
    return !shared_->queue.empty() || shared_->writing;
}

bool SqliteStore::Flush(int milliseconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        Pump();
        if (!HasPendingWrites()) {
            Deliver();
            return true;
        }
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string SqliteStore::setAsidePath() const {
    std::lock_guard lock(shared_->m);
    return shared_->setAside;
}

int SqliteStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? defaultValue : it->second;
}

bool SqliteStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

std::string DefaultDataFolder() {
    char* p = SDL_GetPrefPath("Twinfall", "twinfall");
    std::string out = p ? p : "./";
    SDL_free(p);
    return out;
}

}  // namespace engine
