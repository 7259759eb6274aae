#pragma once
// Where the board keeps its installs, its verified runs (with their replays), each install's best
// run and the runs it refused. One interface, two stores with the same schema: SQLite (one file,
// the default) and PostgreSQL. Every statement is prepared with its values bound. The stores are
// safe to call from any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace twinfall::board {

struct PlayerRecord {
    std::string id;
    std::vector<uint8_t> publicKey;
    std::string name;
    /// Seconds since the epoch.
    int64_t createdAt = 0;
};

struct RunRecord {
    int64_t id = 0;
    std::string playerId;
    /// SHA-256 of the replay file, kept unique.
    std::vector<uint8_t> digest;
    int32_t score = 0;
    int32_t level = 0;
    int32_t livesLost = 0;
    uint32_t steps = 0;
    int64_t createdAt = 0;
};

struct BoardRow {
    int64_t rank = 0;
    std::string playerId;
    std::string name;
    int32_t score = 0;
    int32_t level = 0;
    uint32_t steps = 0;
    int64_t runId = 0;
    int64_t createdAt = 0;
};

struct RefusedRun {
    std::string playerId;
    std::string address;
    std::vector<uint8_t> digest;
    std::string reason;
    std::vector<uint8_t> replay;
    int64_t createdAt = 0;
};

/// A store that cannot be reached or read; the message names the store, never a password.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BoardStore {
public:
    enum class AddPlayer { Added, AlreadyThere, IdTaken };

    virtual ~BoardStore() = default;

    /// The schema version after the migrations ran at opening.
    virtual int SchemaVersion() = 0;

    /// Added; AlreadyThere when the id is kept with the same key; IdTaken with another key.
    virtual AddPlayer AddPlayerRecord(const PlayerRecord& player) = 0;
    virtual std::optional<PlayerRecord> FindPlayer(const std::string& id) = 0;

    /// Keeps a verified run and its replay, and makes it the install's best when it beats the one
    /// before (a higher score; the earlier run keeps a tie). nullopt when its digest is already kept.
    virtual std::optional<int64_t> AddRun(const RunRecord& run, const std::vector<uint8_t>& replay) = 0;
    virtual bool DigestKnown(const std::vector<uint8_t>& digest) = 0;
    virtual std::optional<std::vector<uint8_t>> RunReplay(int64_t runId) = 0;

    /// Best runs ranked from `after` + 1: higher scores first, then the earlier run.
    virtual std::vector<BoardRow> Leaderboard(int64_t after, int limit) = 0;
    /// Installs on the board (those with a verified run).
    virtual int64_t BoardSize() = 0;
    /// The install's best with its rank; nullopt when it has none.
    virtual std::optional<BoardRow> PlayerBest(const std::string& playerId) = 0;

    virtual void KeepRefused(const RefusedRun& run) = 0;
    virtual std::vector<RefusedRun> Refused(int limit) = 0;
};

/// Opens `where`: a postgresql:// (or postgres://) address, else a SQLite file (":memory:" for
/// one in memory). Runs the migrations. Throws StoreError.
std::unique_ptr<BoardStore> OpenBoardStore(const std::string& where);

/// `where` with any password in it replaced by "***", for log lines.
std::string RedactedAddress(const std::string& where);

}  // namespace twinfall::board
