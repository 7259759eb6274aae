#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/SqliteStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("twinfall-store-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "twinfall.db").string();
    }
    void TearDown() override {
        ::chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string path;
};

TEST_F(StoreTest, ValuesSurviveAReopenAndAbsentKeysGiveTheDefault) {
    {
        SqliteStore store(path);
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.GetInt("best_score", 0), 0);
        store.SetInt("best_score", 250);
        store.SetInt("best_score", 300);
        store.SetInt("sound_enable", 1);
    }
    SqliteStore again(path);
    EXPECT_EQ(again.GetInt("best_score", 0), 300);
    EXPECT_EQ(again.GetInt("sound_enable", 0), 1);
    EXPECT_EQ(again.GetInt("music_enable", -7), -7);
    EXPECT_FALSE(again.HasKey("music_enable"));
}

TEST_F(StoreTest, ADamagedFileIsMovedAsideLoggedAndReplacedByDefaults) {
    {
        std::ofstream junk(path, std::ios::binary);
        junk << "this is not a database file, but it is somebody's data" << std::string(5000, '\x07');
    }
    LogCapture log;
    SqliteStore store(path);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.GetInt("best_score", 0), 0);
    ASSERT_FALSE(store.setAsidePath().empty());
    EXPECT_TRUE(fs::exists(store.setAsidePath())) << "the damaged file is kept, not deleted";
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].error);
    EXPECT_NE(lines[0].text.find("moved to"), std::string::npos);
    store.SetInt("best_score", 5);
    SqliteStore reopened(path);
    EXPECT_EQ(reopened.GetInt("best_score", 0), 5);
}

TEST_F(StoreTest, AFailedWriteIsLoggedAndTheValueStaysInMemory) {
    if (::geteuid() == 0) {
        // Root ignores file permissions; a store in a folder that cannot be created stands in.
        LogCapture log;
        SqliteStore store("/proc/twinfall-no-such-folder/twinfall.db");
        EXPECT_FALSE(store.persistent());
        store.SetInt("best_score", 42);
        EXPECT_EQ(store.GetInt("best_score", 0), 42);
        EXPECT_FALSE(log.lines().empty());
        EXPECT_TRUE(log.lines().back().error);
        return;
    }
    {
        SqliteStore store(path);
        store.SetInt("best_score", 1);
    }
    ::chmod(path.c_str(), 0444);
    ::chmod(dir.c_str(), 0555);
    LogCapture log;
    SqliteStore store(path);
    store.SetInt("best_score", 42);
    EXPECT_EQ(store.GetInt("best_score", 0), 42);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_TRUE(log.lines().back().error);
}

TEST(MemoryStoreTest, ReadsWhatWasWritten) {
    MemoryStore store;
    EXPECT_EQ(store.GetInt("app_launch", 0), 0);
    store.SetInt("app_launch", 3);
    EXPECT_EQ(store.GetInt("app_launch", 0), 3);
    EXPECT_TRUE(store.HasKey("app_launch"));
}

}  // namespace
