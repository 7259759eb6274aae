#pragma once
// Owners for SQLite's two handles: a database connection, closed when its owner goes, and a
// prepared statement, finalised when its owner goes. Every call answers with SQLite's own result
// code, so that a caller can still tell a locked file (SQLITE_BUSY) from a damaged one
// (SQLITE_NOTADB, SQLITE_CORRUPT). Text is read by its length, so a value holding a NUL comes back
// whole.

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteDatabase {
public:
    SqliteDatabase() = default;
    ~SqliteDatabase() { Close(); }
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    /// Opens `path` with sqlite3_open_v2's `flags`, closing what was open before. On a failure the
    /// handle SQLite made, if any, is kept until Close() so that Error() can say why.
    int Open(const std::string& path, int flags);
    void Close();
    /// Runs `sql` (any number of statements) and returns the result code.
    int Exec(const char* sql);
    /// SQLite's message for the last failure on this connection; "out of memory" when there is none.
    std::string Error() const;

    sqlite3* get() const { return db_; }
    explicit operator bool() const { return db_ != nullptr; }

private:
    sqlite3* db_ = nullptr;
};

class SqliteStatement {
public:
    SqliteStatement() = default;
    /// Prepares `sql` on `db`; status() holds the result.
    SqliteStatement(sqlite3* db, std::string_view sql) { Prepare(db, sql); }
    ~SqliteStatement() { Finalize(); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    /// Prepares `sql` on `db`, finalising what was prepared before; returns the result code.
    int Prepare(sqlite3* db, std::string_view sql);
    void Finalize();

    /// Binds parameter `index` (from 1); the text is copied. Returns the result code; after a failure
    /// (status() not SQLITE_OK) binds nothing and returns that failure's code.
    int Bind(int index, std::string_view text);
    int Bind(int index, int64_t value);
    /// SQLITE_ROW while there are rows, SQLITE_DONE after the last, an error code otherwise.
    int Step();
    int Reset();

    /// SQLITE_OK until the preparation or a binding fails; then the first failure's code.
    int status() const { return status_; }
    bool ok() const { return status_ == 0; }

    /// Column `column` (from 0) of the current row, as text of its full length; "" for NULL.
    std::string Text(int column) const;
    int64_t Int64(int column) const;

    sqlite3_stmt* get() const { return stmt_; }

private:
    int Keep(int rc);

    sqlite3_stmt* stmt_ = nullptr;
    int status_ = 0;
};

}  // namespace engine
