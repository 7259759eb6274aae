#pragma once
// The board's store in PostgreSQL, for a board that outgrows one machine: the same tables as the
// SQLite store, migrated the same way; a few connections, each used by one request at a time.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "BoardStore.h"

namespace twinfall::board {

class PostgresBoardStore : public BoardStore {
public:
    /// Connects to `address` (postgresql://...) and brings the schema up to date. Throws StoreError.
    explicit PostgresBoardStore(const std::string& address, int connections = 4);
    ~PostgresBoardStore() override;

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

    static const std::vector<const char*>& Migrations();

private:
    struct Connection;
    class Lease;
    template <typename F>
    auto With(F&& f);

    std::string address_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace twinfall::board
