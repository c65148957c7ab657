#include "quiz-server/storage/postgres/pg_pool.h"

namespace velora::quiz_server {

PgPool::Lease PgPool::lease() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return lent_ < size_; });
    ++lent_;
    while (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        if (connection->usable()) {
            lock.unlock();
            outages_.succeeded();
            return Lease(*this, std::move(connection));
        }
    }
    lock.unlock();
    std::unique_ptr<PgConnection> connection;
    try {
        connection = std::make_unique<PgConnection>(url_);
    } catch (const PgError& e) {
        giveBack(nullptr);
        if (!connected_) {
            throw;
        }
        outages_.failed(e.what());
        throw DatabaseUnreachable(e.what());
    } catch (...) {
        giveBack(nullptr);
        throw;
    }
    connected_ = true;
    outages_.succeeded();
    return Lease(*this, std::move(connection));
}

void PgPool::giveBack(std::unique_ptr<PgConnection> connection) {
    std::lock_guard lock(mutex_);
    --lent_;
    if (connection && connection->usable()) {
        idle_.push_back(std::move(connection));
    }
    returned_.notify_one();
}

PgTransaction::~PgTransaction() {
    if (!done_) {
        try {
            connection_.exec("ROLLBACK");
        } catch (const PgError&) {
            // A broken connection has no transaction left to roll back.
        }
    }
}

}  // namespace velora::quiz_server
