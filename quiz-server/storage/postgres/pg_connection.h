#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct pg_conn;
struct pg_result;

namespace velora::quiz_server {

class PgError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The rows of one statement.
class PgResult {
  public:
    explicit PgResult(pg_result* result);
    ~PgResult();
    PgResult(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    PgResult& operator=(PgResult&&) = delete;

    int rows() const;
    std::string text(int row, int column) const;
    std::int64_t integer(int row, int column) const;
    bool isNull(int row, int column) const;

  private:
    pg_result* result_;
};

// A statement parameter, always sent as text; the values never become part
// of the SQL.
class PgParam {
  public:
    PgParam(std::string_view text) : text_(text) {}
    PgParam(const char* text) : text_(text) {}
    PgParam(const std::string& text) : text_(text) {}
    PgParam(std::int64_t value) : text_(std::to_string(value)) {}
    PgParam(int value) : text_(std::to_string(value)) {}

    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// One connection, used by one thread at a time. It keeps no statement on the
// server between transactions, so a pooler in transaction mode may stand
// between it and the database.
class PgConnection {
  public:
    // `url` is a libpq connection string or URI; it never appears in a message.
    explicit PgConnection(const std::string& url);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // For fixed SQL text of this program only, such as the schema.
    void exec(const char* sql);
    // Runs a fixed statement with bound parameters.
    PgResult query(const char* sql, std::initializer_list<PgParam> params = {});

    // COPY ... FROM STDIN in text form: `nextLine` fills in one line of
    // tab-separated, escaped values (copyField) at a time until it returns false.
    void copyIn(const char* sql, const std::function<bool(std::string&)>& nextLine);

    // False once the server has gone or said it is closing this connection;
    // an idle connection has nothing to read, so anything readable counts.
    bool usable();
    // For LISTEN: the socket and the notifications that have arrived.
    int socket() const;
    // Reads what has arrived; returns the notifications' count, -1 once broken.
    int takeNotifications();

  private:
    pg_conn* conn_ = nullptr;
};

// Appends `value` to a COPY text line, escaped.
void appendCopyField(std::string& line, std::string_view value);

// True when the connection string carries a password itself, where the
// process list shows it, rather than leaving it to a password file.
bool hasPassword(const std::string& url);

}  // namespace velora::quiz_server
