#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace velora::quiz_server {

class SqliteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A prepared statement. Parameters are bound by 1-based index; values never
// become part of the SQL text.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t value);
    // Steps once: true while a row is available.
    bool step();
    void reset();

    std::string text(int column) const;
    std::int64_t integer(int column) const;

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement when the use of it ends, however it ends.
class StatementUse {
  public:
    explicit StatementUse(Statement& stmt) : stmt_(stmt) {}
    ~StatementUse() { stmt_.reset(); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    Statement* operator->() { return &stmt_; }
    Statement& operator*() { return stmt_; }

  private:
    Statement& stmt_;
};

// One connection, used by one thread at a time. Statements are prepared once
// per connection and kept.
class Database {
  public:
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // For fixed SQL text of this program only, such as the schema.
    void exec(const char* sql);
    StatementUse prepare(const char* sql);
    int changes() const;
    std::int64_t lastInsertId() const;

  private:
    sqlite3* db_ = nullptr;
    std::map<const char*, std::unique_ptr<Statement>> statements_;
};

// BEGIN IMMEDIATE on construction, ROLLBACK unless commit() was reached.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    Database& db_;
    bool done_ = false;
};

}  // namespace velora::quiz_server
