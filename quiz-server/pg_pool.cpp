#include "quiz-server/pg_pool.h"

namespace velora::quiz_server {

PgPool::Lease PgPool::lease() {
    for (;;) {
        std::unique_ptr<PgConnection> connection;
        {
            std::lock_guard lock(mutex_);
            if (idle_.empty()) {
                break;
            }
            connection = std::move(idle_.back());
            idle_.pop_back();
        }
        if (connection->usable()) {
            return Lease(*this, std::move(connection));
        }
    }
    return Lease(*this, std::make_unique<PgConnection>(url_));
}

void PgPool::giveBack(std::unique_ptr<PgConnection> connection) {
    if (!connection || !connection->usable()) {
        return;
    }
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

PgTransaction::~PgTransaction() {
    if (!done_) {
        // An exception leaving a destructor would end the process.
        try {
            connection_.exec("ROLLBACK");
        } catch (const PgError&) {
            // A broken connection has no transaction left to roll back.
        }
    }
}

}  // namespace velora::quiz_server
