/*
 * Wraps a SQLite connection and a prepared statement, releasing the old handle before a new one
 * takes its place. A statement goes through Prepare, Bind, Step and then the column readers.
 * Prepare and Bind record failures in a shared status, so several binds can be checked once; Step
 * and Reset only return their codes.
 */
#include "engine/Sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace engine {

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
    if (this != &other) {
        Close();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

int SqliteDatabase::Open(const std::string& path, int flags) {
    Close();
    // A failed open usually still leaves a handle, from which Error() reads SQLite's message.
    return sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
}

void SqliteDatabase::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

int SqliteDatabase::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

std::string SqliteDatabase::Error() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }

int SqliteStatement::Prepare(sqlite3* db, std::string_view sql) {
    Finalize();
    status_ = SQLITE_OK;
    return Keep(sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr));
}

void SqliteStatement::Finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

int SqliteStatement::Keep(int rc) {
    // The first failure sticks until the next Prepare; later results don't replace it.
    if (status_ == SQLITE_OK && rc != SQLITE_OK) status_ = rc;
    return rc;
}

int SqliteStatement::Bind(int index, std::string_view text) {
    if (!ok()) return status_;
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer needn't outlive this
    // call.
    return Keep(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

int SqliteStatement::Bind(int index, int64_t value) {
    if (!ok()) return status_;
    return Keep(sqlite3_bind_int64(stmt_, index, value));
}

int SqliteStatement::Step() { return sqlite3_step(stmt_); }

int SqliteStatement::Reset() { return sqlite3_reset(stmt_); }

std::string SqliteStatement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!text) return {};
    // Taking the byte count keeps text with embedded zeros whole.
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

int64_t SqliteStatement::Int64(int column) const { return sqlite3_column_int64(stmt_, column); }

}  // namespace engine
