#pragma once
// The board's store in one SQLite file (write-ahead log): one connection writes, behind a lock,
// and a few read-only ones read side by side. A store in memory has the one connection only.

#include <condition_variable>
#include <mutex>

#include "BoardStore.h"

struct sqlite3;

namespace twinfall::board {

class SqliteBoardStore : public BoardStore {
public:
    /// Opens or creates `path` and brings its schema up to date. Throws StoreError.
    explicit SqliteBoardStore(const std::string& path);
    ~SqliteBoardStore() override;
    SqliteBoardStore(const SqliteBoardStore&) = delete;
    SqliteBoardStore& operator=(const SqliteBoardStore&) = delete;

    int SchemaVersion() override;
    AddPlayer AddPlayerRecord(const PlayerRecord& player) override;
    std::optional<PlayerRecord> FindPlayer(const std::string& id) override;
    std::optional<int64_t> AddRun(const RunRecord& run, const std::vector<uint8_t>& replay) override;
    bool DigestKnown(const std::vector<uint8_t>& digest) override;
    std::optional<std::vector<uint8_t>> RunReplay(int64_t runId) override;
    std::vector<BoardRow> Leaderboard(int64_t after, int limit) override;
    int64_t BoardSize() override;
    std::optional<BoardRow> PlayerBest(const std::string& playerId) override;
    void KeepRefused(const RefusedRun& run) override;
    std::vector<RefusedRun> Refused(int limit) override;

    /// The migrations, in order: migration i brings the schema to version i + 1.
    static const std::vector<const char*>& Migrations();

private:
    class Reader;
    void Exec(const char* sql);
    void CloseAll();

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::mutex readersMutex_;
    std::condition_variable readerFreed_;
    std::vector<sqlite3*> readers_;
    std::vector<sqlite3*> idleReaders_;
};

}  // namespace twinfall::board
