#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "quiz-server/storage/outage_log.h"
#include "quiz-server/storage/postgres/pg_connection.h"

namespace velora::quiz_server {

// Connections to one database, lent to one thread at a time, at most `size`
// at once: a thread that finds them all lent waits for one. Far more
// connections than the database has cores only make its backends contend.
// A connection the server has closed (a restart of the database) is dropped
// when it is next lent or given back, so a restart costs only the requests
// that were in flight; the next ones connect again. While no connection can
// be made, the outage goes to the log once and then as counts.
class PgPool {
  public:
    class Lease {
      public:
        Lease(PgPool& pool, std::unique_ptr<PgConnection> connection)
            : pool_(pool), connection_(std::move(connection)) {}
        ~Lease() { pool_.giveBack(std::move(connection_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        PgConnection& operator*() { return *connection_; }
        PgConnection* operator->() { return connection_.get(); }

      private:
        PgPool& pool_;
        std::unique_ptr<PgConnection> connection_;
    };

    PgPool(std::string url, std::size_t size) : url_(std::move(url)), size_(size) {}

    // Throws PgError when no connection can be made, DatabaseUnreachable
    // once one has been (the outage log has it then).
    Lease lease();
    const std::string& url() const { return url_; }

  private:
    void giveBack(std::unique_ptr<PgConnection> connection);

    const std::string url_;
    const std::size_t size_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    std::size_t lent_ = 0;
    // A failure to connect at the start is the start's error, not an outage.
    std::atomic<bool> connected_{false};
    OutageLog outages_;
};

// BEGIN on construction, ROLLBACK unless commit() was reached.
class PgTransaction {
  public:
    explicit PgTransaction(PgConnection& connection) : connection_(connection) {
        connection_.exec("BEGIN");
    }
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;
    void commit() {
        connection_.exec("COMMIT");
        done_ = true;
    }

  private:
    PgConnection& connection_;
    bool done_ = false;
};

}  // namespace velora::quiz_server
