/*
 * Runs SqliteStore against real database files that are healthy, damaged, locked, or impossible to
 * write, and checks what it keeps in memory, what reaches the file and what it logs. The
 * parameterised cases each get a fresh folder and run once with a writer thread and once without.
 * OtherProgram is a separate SQLite connection that holds the lock or reads back what was
 * committed. Where a case reopens a file, the earlier store is destroyed first, so the new one can
 * know the values only from disk. MemoryStore is checked last, with no file at all.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Log.h"
#include "engine/SqliteStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

/// A second program's connection to the same file, reading and writing with plain SQL.
class OtherProgram {
public:
    // Makes the table if it is missing, so this connection can come before the store on a new path
    // or after it on an existing file.
    explicit OtherProgram(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        Exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
    }
    ~OtherProgram() { sqlite3_close(db_); }
    // ASSERT_EQ needs a function that returns void. A failure leaves Exec but not the test that
    // called it, which runs on with the failure recorded.
    void Exec(const std::string& sql) { ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db_); }
    /// The stored value, or `absent` when there is none.
    int Read(const std::string& key, int absent = -1) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &s, nullptr);
        // Parameters count from 1, while the result columns below count from 0.
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // Anything but a row gives `absent`, an error from a locked file included.
        const int out = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : absent;
        // A stepped SELECT that is not finalized would keep its read lock on the file and so hold
        // up the store's writes.
        sqlite3_finalize(s);
        return out;
    }
    /// Holds the file as a backup tool or a second copy of the game would, with a write pending.
    void LockWith(const std::string& key, int value) {
        // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first statement
        // that needs it.
        Exec("BEGIN EXCLUSIVE");
        Exec("INSERT OR REPLACE INTO kv VALUES ('" + key + "', " + std::to_string(value) + ")");
    }
    void Unlock() { Exec("COMMIT"); }

private:
    sqlite3* db_ = nullptr;
};

// A file that cannot be opened gives an empty string, not an error.
std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Looks for the mark anywhere in the name, so whatever follows it to keep names apart does not
// matter. The order of the result is unspecified.
std::vector<fs::path> SetAsideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().find(".damaged") != std::string::npos) out.push_back(e.path());
    }
    return out;
}

/// Every case runs with the writer thread and with writes made on the main thread, as in the
/// browser, where there are no threads.
class StoreTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The name of a parameterised test holds a slash, as in "SomeCase/WriterThread", which
        // would otherwise make a nested folder. The process id keeps test runs going on side by
        // side out of each other's folders.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir = fs::temp_directory_path() / ("twinfall-store-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "twinfall.db").string();
        Log::SetConsole(false);
    }
    void TearDown() override {
        ::chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
        Log::SetConsole(true);
    }
    SqliteStoreOptions Options() const {
        SqliteStoreOptions o;
        o.writerThread = GetParam();
        // Without a writer thread the wait for a lock is spent on the test's own thread, so it is
        // kept short for the cases that pump against a held file.
        if (!o.writerThread) o.writeWaitMs = 5;
        o.openWaitMs = 100;
        return o;
    }
    fs::path dir;
    std::string path;
};

// The words returned here become part of the test name and so of the folder name; googletest takes
// only letters, digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(Writers, StoreTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WriterThread" : "MainThread"; });

TEST_P(StoreTest, ValuesSurviveAReopenAndAbsentKeysGiveTheDefault) {
    {
        SqliteStore store(path, Options());
        EXPECT_TRUE(store.loaded());
        EXPECT_EQ(store.GetInt("best_score", 0), 0);
        store.SetInt("best_score", 250);
        store.SetInt("best_score", 300);
        store.SetInt("sound_enable", 1);
        store.RaiseInt("best_level", 4);
        // Lower than the 4 already there, so it changes nothing.
        store.RaiseInt("best_level", 3);
        EXPECT_EQ(store.GetInt("best_level", 0), 4);
    }
    SqliteStore again(path, Options());
    EXPECT_EQ(again.GetInt("best_score", 0), 300);
    EXPECT_EQ(again.GetInt("sound_enable", 0), 1);
    EXPECT_EQ(again.GetInt("best_level", 0), 4);
    EXPECT_EQ(again.GetInt("music_enable", -7), -7);
    EXPECT_FALSE(again.HasKey("music_enable"));
}

TEST_P(StoreTest, DamagedFilesAreMovedAsideUnderNamesThatNeverCollide) {
    // Three starts within the same second, each on a file damaged anew: every one is kept.
    std::vector<std::string> damaged;
    for (int i = 0; i < 3; ++i) {
        // The number makes the three contents differ, and as it rises the list is already in
        // sorted order for the comparison at the end.
        damaged.push_back("not a database, but somebody's data #" + std::to_string(i) + std::string(5000, '\x07'));
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the store opens it. From the second pass on they replace the database the
        // last store made.
        std::ofstream(path, std::ios::binary) << damaged.back();
        LogCapture log;
        SqliteStore store(path, Options());
        EXPECT_TRUE(store.loaded());
        EXPECT_EQ(store.GetInt("best_score", 0), 0);
        ASSERT_FALSE(store.setAsidePath().empty());
        EXPECT_EQ(Contents(store.setAsidePath()), damaged.back());
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].error);
        EXPECT_NE(lines[0].text.find("moved to"), std::string::npos);
        // Written to the new database, which the next pass damages again; the value from the last
        // pass is the one read after the loop.
        store.SetInt("best_score", 5);
    }
    std::vector<std::string> kept;
    for (const auto& f : SetAsideFiles(dir)) kept.push_back(Contents(f));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, damaged);
    SqliteStore reopened(path, Options());
    EXPECT_EQ(reopened.GetInt("best_score", 0), 5);
}

TEST_P(StoreTest, ALockedFileIsWaitedForNeverSetAsideAndWrittenWhenFree) {
    {
        SqliteStore first(path, Options());
        first.SetInt("best_score", 222);
        first.SetInt("app_launch", 6);
    }
    OtherProgram other(path);
    other.LockWith("app_launch", 7);
    ASSERT_TRUE(fs::exists(path + "-journal")) << "the other program's write is pending in its journal";
    LogCapture log;
    SqliteStore store(path, Options());
    // The lock is held by this same thread, so the constructor has to give up waiting and return
    // without the file's values.
    EXPECT_FALSE(store.loaded());
    EXPECT_TRUE(store.setAsidePath().empty());
    EXPECT_TRUE(SetAsideFiles(dir).empty());
    EXPECT_TRUE(fs::exists(path + "-journal"));
    for (const auto& line : log.lines()) EXPECT_FALSE(line.error) << line.text;
    // Play goes on from memory; the frames keep coming while the file is held.
    EXPECT_EQ(store.GetInt("best_score", 0), 0);
    // 188 beats the empty memory but not the 222 in the file, so the raise must be compared again
    // when it is written.
    store.RaiseInt("best_score", 188);
    store.SetInt("sound_enable", 1);
    for (int i = 0; i < 10; ++i) store.Pump();
    EXPECT_TRUE(store.HasPendingWrites());
    other.Unlock();
    ASSERT_TRUE(store.Flush(10000));
    EXPECT_EQ(other.Read("best_score"), 222) << "a record is never lowered";
    EXPECT_EQ(other.Read("sound_enable"), 1);
    EXPECT_EQ(other.Read("app_launch"), 7);
    // What the file held is read once it is free; what this process wrote stays.
    EXPECT_EQ(store.GetInt("best_score", 0), 222);
    // 7 comes from the other program's commit, not from the 6 the first store wrote.
    EXPECT_EQ(store.GetInt("app_launch", 0), 7);
    EXPECT_EQ(store.GetInt("sound_enable", 0), 1);
}

TEST_P(StoreTest, AWriteUnderAnotherProgramsLockIsKeptUntilItIsWritten) {
    // The hook holds these by reference, so they and `other` are declared before the store and
    // outlive it.
    std::vector<std::thread::id> hookThreads;
    std::vector<int> seenByHook;
    OtherProgram other(path);
    SqliteStoreOptions o = Options();
    o.onCommitted = [&] {
        hookThreads.push_back(std::this_thread::get_id());
        // Read through the other connection, which sees the value only after the store's
        // transaction is committed.
        seenByHook.push_back(other.Read("point_life_1"));
    };
    SqliteStore store(path, o);
    ASSERT_TRUE(store.loaded());
    // The key differs from the one the store writes, but SQLite locks the whole file, so the store
    // is held up all the same.
    other.LockWith("music_enable", 1);
    store.SetInt("point_life_1", 1);
    for (int i = 0; i < 10; ++i) store.Pump();
    EXPECT_TRUE(seenByHook.empty()) << "nothing is committed while the file is held";
    other.Unlock();
    ASSERT_TRUE(store.Flush(10000));
    EXPECT_EQ(other.Read("point_life_1"), 1);
    ASSERT_FALSE(seenByHook.empty());
    EXPECT_EQ(seenByHook.front(), 1) << "the hook runs once the value is committed";
    for (auto id : hookThreads) EXPECT_EQ(id, std::this_thread::get_id()) << "the hook runs on the main thread";
}

TEST_P(StoreTest, TwoCopiesOfTheGameNeverLowerARecord) {
    SqliteStore first(path, Options());
    SqliteStore second(path, Options());
    first.RaiseInt("best_score", 222);
    ASSERT_TRUE(first.Flush(10000));
    // This store was opened before 222 was written and has not been told of it; the file's own
    // value has to decide.
    second.RaiseInt("best_score", 188);
    second.SetInt("music_enable", 1);
    ASSERT_TRUE(second.Flush(10000));
    OtherProgram reader(path);
    EXPECT_EQ(reader.Read("best_score"), 222);
    // Shows that the second store's writes did arrive, so the 222 above is not just the result of
    // a lost write.
    EXPECT_EQ(reader.Read("music_enable"), 1);
}

TEST_P(StoreTest, AFullDiskWithNoStoreYetIsOneErrorAndSetsNothingAside) {
    // A file size limit of zero fails every write as a full disk does.
    struct sigaction ignore {}, old {};
    // Going over the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error the store can handle.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit none = saved;
    // Only the soft limit is lowered; with the hard limit untouched, the process may raise it
    // again without special rights.
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
    LogCapture log;
    auto store = std::make_unique<SqliteStore>(path, Options());
    // Looked at while the disk is still full: once there is space, the writer (a thread of its
    // own, in one of the two cases) may make the file at any moment.
    const bool leftBehind = fs::exists(path);
    // The limit holds for the whole process, a test report written to a file included, so both
    // findings are stored here and checked after it is lifted.
    const bool setAside = !SetAsideFiles(dir).empty();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(store->loaded());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].error);
    // A full disk is not damage, so the message must not speak of a file moved aside.
    EXPECT_EQ(lines[0].text.find("moved"), std::string::npos) << lines[0].text;
    EXPECT_FALSE(setAside);
    EXPECT_FALSE(leftBehind) << "no empty file is left behind";
    // Space again: the value kept in memory reaches the file.
    store->SetInt("best_score", 42);
    EXPECT_EQ(store->GetInt("best_score", 0), 42);
    ASSERT_TRUE(store->Flush(10000));
    store.reset();
    SqliteStore reopened(path, Options());
    EXPECT_EQ(reopened.GetInt("best_score", 0), 42);
}

TEST_P(StoreTest, AnUnusableFolderKeepsValuesInMemoryWithOneError) {
    LogCapture log;
    {
        SqliteStoreOptions o = Options();
        // The value can never be written here, so the destructor is given little time to try.
        o.closeWaitMs = 50;
        SqliteStore store("/proc/twinfall-no-such-folder/twinfall.db", o);
        EXPECT_FALSE(store.loaded());
        store.SetInt("best_score", 42);
        for (int i = 0; i < 5; ++i) store.Pump();
        EXPECT_EQ(store.GetInt("best_score", 0), 42);
    }
    // Read after the scope has closed, because the last error is logged when the store is
    // destroyed with its value unwritten.
    const auto lines = log.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines.front().error);
    EXPECT_NE(lines.front().text.find("cannot be opened"), std::string::npos);
    EXPECT_TRUE(lines.back().error);
    EXPECT_NE(lines.back().text.find("could not be written"), std::string::npos) << lines.back().text;
}

TEST(MemoryStoreTest, ReadsWhatWasWrittenAndRaisesOnlyWhenBeaten) {
    MemoryStore store;
    EXPECT_EQ(store.GetInt("app_launch", 0), 0);
    store.SetInt("app_launch", 3);
    EXPECT_EQ(store.GetInt("app_launch", 0), 3);
    EXPECT_TRUE(store.HasKey("app_launch"));
    // Below the default of 0 used by the reads, so a raise that compared with 0 for an absent key
    // would wrongly drop it.
    store.RaiseInt("best_score", -5);
    EXPECT_EQ(store.GetInt("best_score", 0), -5) << "an absent key takes any value";
    store.RaiseInt("best_score", 7);
    store.RaiseInt("best_score", 6);
    EXPECT_EQ(store.GetInt("best_score", 0), 7);
}

}  // namespace
