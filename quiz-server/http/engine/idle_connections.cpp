#include "quiz-server/http/engine/idle_connections.h"

namespace velora::quiz_server {

void IdleConnections::add(Session* session, std::weak_ptr<Session> owner) {
    std::lock_guard lock(mutex_);
    if (where_.contains(session)) {
        return;
    }
    order_.push_back(Entry{session, std::move(owner)});
    where_.emplace(session, std::prev(order_.end()));
}

void IdleConnections::remove(Session* session) {
    std::lock_guard lock(mutex_);
    if (const auto it = where_.find(session); it != where_.end()) {
        order_.erase(it->second);
        where_.erase(it);
    }
}

std::shared_ptr<Session> IdleConnections::takeLongestWaiting() {
    std::lock_guard lock(mutex_);
    while (!order_.empty()) {
        Entry entry = std::move(order_.front());
        order_.pop_front();
        where_.erase(entry.session);
        if (auto session = entry.owner.lock()) {
            return session;
        }
    }
    return nullptr;
}

std::size_t IdleConnections::size() const {
    std::lock_guard lock(mutex_);
    return order_.size();
}

}  // namespace velora::quiz_server
