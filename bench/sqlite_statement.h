#pragma once
// Prepared SQLite statements for the peers of the benchmarks: bind, step,
// read a column into a record; any SQLite error ends the run with its text.

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kavlen::bench {

inline void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

inline void Exec(sqlite3* db, const char* sql) {
    Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

struct Statement {
    Statement(sqlite3* db, const char* sql) : db(db) {
        Check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db);
    }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& Int(int n, std::int64_t v) {
        sqlite3_bind_int64(s, n, v);
        return *this;
    }
    Statement& Blob(int n, const void* data, int size) {
        sqlite3_bind_blob(s, n, data, size, SQLITE_STATIC);
        return *this;
    }
    Statement& Text(int n, const std::string& text) {
        sqlite3_bind_text(s, n, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Real(int n, double v) {
        sqlite3_bind_double(s, n, v);
        return *this;
    }
    // Steps once: true when a row came.
    bool Row() {
        const int rc = sqlite3_step(s);
        Check(rc, db);
        return rc == SQLITE_ROW;
    }
    void Run() {
        Row();
        Done();
    }
    void Done() { sqlite3_reset(s); }
    template <class T>
    void Column(int n, T& into) {
        std::memcpy(&into, sqlite3_column_blob(s, n), sizeof into);
    }
    sqlite3* db;
    sqlite3_stmt* s = nullptr;
};

}  // namespace kavlen::bench
