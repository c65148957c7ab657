#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace velora::quiz_server {

// What the engine may do to any connection, plain or TLS.
class Session {
  public:
    // Called only while no I/O thread runs: when serving has ended.
    virtual void closeSocket() = 0;
    // Safe from any thread: closes the connection on its own loop if it is
    // still waiting for a request by then.
    virtual void evict() = 0;

  protected:
    ~Session() = default;
};

// The connections waiting for a request to begin (a new one that has sent
// nothing yet, a kept-alive one between requests), the longest-waiting
// first, so that under pressure the one that has cost its slot longest for
// nothing is the one closed. Safe from any thread.
class IdleConnections {
  public:
    // Adding one already listed keeps its place.
    void add(Session* session, std::weak_ptr<Session> owner);
    void remove(Session* session);
    // Unlists the longest-waiting connection and gives it, or null when none
    // waits (or it has just gone).
    std::shared_ptr<Session> takeLongestWaiting();
    std::size_t size() const;

  private:
    struct Entry {
        Session* session;
        std::weak_ptr<Session> owner;
    };

    mutable std::mutex mutex_;
    std::list<Entry> order_;
    std::unordered_map<Session*, std::list<Entry>::iterator> where_;
};

}  // namespace velora::quiz_server
