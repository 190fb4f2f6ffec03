/*
 * Ties a prepared statement's lifetime to a C++ object and passes text in and out with explicit
 * lengths.
 */
#pragma once
// A prepared SQLite statement and the two column helpers the runtime's
// databases (the record database, the program-file history) share.

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace qv700::rdl {

// Test the object after construction: a failed prepare leaves it false with the reason in error,
// and error is not touched on success.
class Stmt {
public:
    Stmt(sqlite3* db, const std::string& sql, std::string& error)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db);
            m_stmt = nullptr;
        }
    }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

inline bool bindText(sqlite3_stmt* stmt, int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so text may go away before the step.
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

inline std::string columnText(sqlite3_stmt* stmt, int column)
{
    // The text is fetched before its byte count, so the count matches the UTF-8 form; NULL becomes
    // an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

}  // namespace qv700::rdl
