// The board's stores, the same cases against each: SQLite always, PostgreSQL when
// TWINFALL_TEST_POSTGRES names a database to use (scripts/board-test.sh starts one).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <pqxx/pqxx>

#include "BoardStore.h"
#include "PostgresBoardStore.h"
#include "SqliteBoardStore.h"

namespace {

using namespace twinfall::board;
namespace fs = std::filesystem;

std::string PostgresAddress() {
    const char* address = std::getenv("TWINFALL_TEST_POSTGRES");
    return address ? address : "";
}

class BoardStoreTest : public ::testing::TestWithParam<std::string> {
protected:
    fs::path file = fs::temp_directory_path() / ("twinfall-board-store-" + std::to_string(::getpid()) + ".sqlite3");
    std::unique_ptr<BoardStore> store;

    std::string Where() const { return GetParam() == "sqlite" ? file.string() : PostgresAddress(); }

    void SetUp() override {
        if (GetParam() == "postgresql") {
            if (PostgresAddress().empty()) GTEST_SKIP() << "TWINFALL_TEST_POSTGRES names no database";
            // Each test starts from an empty schema.
            pqxx::connection c(PostgresAddress());
            pqxx::work w(c);
            w.exec("DROP TABLE IF EXISTS best, runs, refused_runs, players, schema_migrations CASCADE");
            w.commit();
        }
        fs::remove(file);
        store = OpenBoardStore(Where());
    }
    void TearDown() override {
        store.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
    }

    std::string AddPlayer(int n, const std::string& name = "") {
        char id[33];
        std::snprintf(id, sizeof id, "%032x", n);
        PlayerRecord p{id, std::vector<uint8_t>(32, static_cast<uint8_t>(n)), name.empty() ? "P" + std::to_string(n) : name, 100};
        EXPECT_EQ(store->AddPlayerRecord(p), BoardStore::AddPlayer::Added);
        return id;
    }
    std::optional<int64_t> AddRun(const std::string& player, int32_t score, int64_t at, uint8_t tag) {
        RunRecord run;
        run.playerId = player;
        run.digest = std::vector<uint8_t>(32, tag);
        run.score = score;
        run.level = score / 10;
        run.steps = 1000;
        run.createdAt = at;
        return store->AddRun(run, {tag, tag, tag});
    }
};

TEST_P(BoardStoreTest, TheSchemaIsMigratedOnceAndKeptOnReopening) {
    const int latest = static_cast<int>(GetParam() == "sqlite" ? SqliteBoardStore::Migrations().size()
                                                               : PostgresBoardStore::Migrations().size());
    EXPECT_EQ(store->SchemaVersion(), latest);
    const std::string player = AddPlayer(1);
    ASSERT_TRUE(AddRun(player, 50, 10, 1));
    store.reset();
    store = OpenBoardStore(Where());
    EXPECT_EQ(store->SchemaVersion(), latest);
    ASSERT_TRUE(store->PlayerBest(player).has_value());
    EXPECT_EQ(store->PlayerBest(player)->score, 50);
}

TEST_P(BoardStoreTest, AnIdIsKeptWithItsFirstKey) {
    PlayerRecord p{std::string(32, 'a'), std::vector<uint8_t>(32, 1), "Ada", 5};
    EXPECT_EQ(store->AddPlayerRecord(p), BoardStore::AddPlayer::Added);
    EXPECT_EQ(store->AddPlayerRecord(p), BoardStore::AddPlayer::AlreadyThere);
    PlayerRecord thief = p;
    thief.publicKey = std::vector<uint8_t>(32, 2);
    thief.name = "Eve";
    EXPECT_EQ(store->AddPlayerRecord(thief), BoardStore::AddPlayer::IdTaken);
    const auto kept = store->FindPlayer(p.id);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->publicKey, p.publicKey);
    EXPECT_EQ(kept->name, "Ada");
    EXPECT_FALSE(store->FindPlayer(std::string(32, 'b')));
    // Values are bound, never spliced into the statement.
    PlayerRecord quote{std::string(32, 'c'), std::vector<uint8_t>(32, 3), "O'Brien\"); DROP TABLE players; --", 5};
    EXPECT_EQ(store->AddPlayerRecord(quote), BoardStore::AddPlayer::Added);
    EXPECT_EQ(store->FindPlayer(quote.id)->name, quote.name);
}

TEST_P(BoardStoreTest, EachInstallsBestIsRankedByScoreThenByTheEarlierRun) {
    const std::string a = AddPlayer(1), b = AddPlayer(2), c = AddPlayer(3), d = AddPlayer(4);
    ASSERT_TRUE(AddRun(a, 300, 10, 1));
    ASSERT_TRUE(AddRun(b, 500, 20, 2));
    ASSERT_TRUE(AddRun(c, 300, 5, 3));   // ties with a, earlier
    ASSERT_TRUE(AddRun(a, 200, 30, 4));  // worse: a keeps 300
    ASSERT_TRUE(AddRun(d, 100, 40, 5));
    ASSERT_TRUE(AddRun(d, 700, 50, 6));  // better: d moves to the top
    const auto rows = store->Leaderboard(0, 10);
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::pair<std::string, int32_t>> expected = {{d, 700}, {b, 500}, {c, 300}, {a, 300}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].rank, static_cast<int64_t>(i + 1));
        EXPECT_EQ(rows[i].playerId, expected[i].first) << "rank " << i + 1;
        EXPECT_EQ(rows[i].score, expected[i].second) << "rank " << i + 1;
    }
    EXPECT_EQ(rows[0].name, "P4");
    EXPECT_EQ(store->BoardSize(), 4);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto best = store->PlayerBest(expected[i].first);
        ASSERT_TRUE(best);
        EXPECT_EQ(best->rank, static_cast<int64_t>(i + 1));
        EXPECT_EQ(best->runId, rows[i].runId);
    }
    EXPECT_FALSE(store->PlayerBest(AddPlayer(9)));
    // Pages follow each other without a gap or a repeat.
    const auto first = store->Leaderboard(0, 3), second = store->Leaderboard(3, 3);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].rank, 4);
    EXPECT_EQ(second[0].playerId, a);
    EXPECT_TRUE(store->Leaderboard(4, 3).empty());
}

TEST_P(BoardStoreTest, ARunIsKeptOnceWithItsReplayAndRefusedRunsApart) {
    const std::string a = AddPlayer(1);
    const auto id = AddRun(a, 300, 10, 7);
    ASSERT_TRUE(id);
    EXPECT_FALSE(AddRun(a, 900, 11, 7)) << "the same digest counts once";
    EXPECT_EQ(store->PlayerBest(a)->score, 300);
    EXPECT_TRUE(store->DigestKnown(std::vector<uint8_t>(32, 7)));
    EXPECT_FALSE(store->DigestKnown(std::vector<uint8_t>(32, 8)));
    EXPECT_EQ(store->RunReplay(*id), (std::vector<uint8_t>{7, 7, 7}));
    EXPECT_FALSE(store->RunReplay(*id + 100));

    store->KeepRefused({a, "127.0.0.1", std::vector<uint8_t>(32, 9), "the run plays to score 3", {1, 2}, 12});
    const auto refused = store->Refused(10);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].reason, "the run plays to score 3");
    EXPECT_EQ(refused[0].replay, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(refused[0].address, "127.0.0.1");
    EXPECT_EQ(store->BoardSize(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardStoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST(BoardStoreAddressTest, PasswordsNeverReachALogLine) {
    EXPECT_EQ(RedactedAddress("postgresql://board:s3cret@db.example:5432/board"),
              "postgresql://board:***@db.example:5432/board");
    EXPECT_EQ(RedactedAddress("postgresql://db/board?user=b&password=s3cret&sslmode=require"),
              "postgresql://db/board?user=b&password=***&sslmode=require");
    EXPECT_EQ(RedactedAddress("board.sqlite3"), "board.sqlite3");
    try {
        OpenBoardStore("postgresql://board:s3cret@127.0.0.1:1/none?connect_timeout=2");
        FAIL() << "nothing listens on port 1";
    } catch (const StoreError& error) {
        EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos) << error.what();
    }
}

}  // namespace
