#include "quiz-server/storage/postgres/pg_connection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cstdlib>
#include <vector>

namespace velora::quiz_server {
namespace {

std::string trimmed(std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

// Throws unless the statement ran; the message is the server's, which never
// holds the connection string.
PgResult checked(pg_conn* conn, pg_result* raw, const char* what) {
    PgResult result(raw);
    const auto status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char* message = raw ? PQresultErrorMessage(raw) : "";
        throw PgError(std::string(what) + ": " +
                      trimmed(*message ? message : PQerrorMessage(conn)));
    }
    return result;
}

}  // namespace

PgResult::PgResult(pg_result* result) : result_(result) {}

PgResult::~PgResult() {
    PQclear(result_);
}

PgResult::PgResult(PgResult&& other) noexcept : result_(other.result_) {
    other.result_ = nullptr;
}

int PgResult::rows() const {
    return PQntuples(result_);
}

std::string PgResult::text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::int64_t PgResult::integer(int row, int column) const {
    return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
}

bool PgResult::isNull(int row, int column) const {
    return PQgetisnull(result_, row, column) != 0;
}

PgConnection::PgConnection(const std::string& url) {
    const char* keys[] = {"dbname", "application_name", "connect_timeout", nullptr};
    const char* values[] = {url.c_str(), "quiz-server", "5", nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const std::string message =
            "cannot connect to PostgreSQL: " + trimmed(conn_ ? PQerrorMessage(conn_) : "no memory");
        PQfinish(conn_);
        conn_ = nullptr;
        throw PgError(message);
    }
    // Notices (such as "relation already exists, skipping") are not errors.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

void PgConnection::exec(const char* sql) {
    checked(conn_, PQexec(conn_, sql), "exec");
}

// The unnamed statement, parsed, bound and run in one round trip: a named
// one would live on the server's connection, which a pooler in transaction
// mode gives to another client after each transaction (whose next prepare
// of the same name fails, and whose statement may be missing here).
PgResult PgConnection::query(const char* sql, std::initializer_list<PgParam> params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const PgParam& param : params) {
        values.push_back(param.text().c_str());
    }
    return checked(conn_,
                   PQexecParams(conn_, sql, static_cast<int>(values.size()), nullptr, values.data(),
                                nullptr, nullptr, 0),
                   "query");
}

void PgConnection::copyIn(const char* sql, const std::function<bool(std::string&)>& nextLine) {
    pg_result* started = PQexec(conn_, sql);
    if (!started || PQresultStatus(started) != PGRES_COPY_IN) {
        checked(conn_, started, "copy");
        throw PgError("copy: the server did not start the copy");
    }
    PQclear(started);
    std::string line;
    bool failed = false;
    while (!failed) {
        line.clear();
        if (!nextLine(line)) {
            break;
        }
        line.push_back('\n');
        failed = PQputCopyData(conn_, line.data(), static_cast<int>(line.size())) != 1;
    }
    if (PQputCopyEnd(conn_, nullptr) != 1) {
        failed = true;
    }
    // Every result of the copy is read, so the connection is ready for the next statement.
    std::string error;
    while (pg_result* result = PQgetResult(conn_)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && error.empty()) {
            error = trimmed(PQresultErrorMessage(result));
        }
        PQclear(result);
    }
    if (failed || !error.empty()) {
        throw PgError("copy: " + (error.empty() ? trimmed(PQerrorMessage(conn_)) : error));
    }
}

void appendCopyField(std::string& line, std::string_view value) {
    for (const char c : value) {
        switch (c) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line.push_back(c);
        }
    }
}

bool PgConnection::usable() {
    if (PQstatus(conn_) != CONNECTION_OK) {
        return false;
    }
    pollfd waiting{PQsocket(conn_), POLLIN, 0};
    return ::poll(&waiting, 1, 0) == 0;
}

int PgConnection::socket() const {
    return PQsocket(conn_);
}

int PgConnection::takeNotifications() {
    if (PQconsumeInput(conn_) == 0 || PQstatus(conn_) != CONNECTION_OK) {
        return -1;
    }
    int count = 0;
    while (PGnotify* notify = PQnotifies(conn_)) {
        PQfreemem(notify);
        ++count;
    }
    return count;
}

bool hasPassword(const std::string& url) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
    PQfreemem(error);
    bool found = false;
    for (auto* option = options; option && option->keyword; ++option) {
        if (std::string_view(option->keyword) == "password" && option->val && *option->val) {
            found = true;
        }
    }
    PQconninfoFree(options);
    return found;
}

}  // namespace velora::quiz_server
