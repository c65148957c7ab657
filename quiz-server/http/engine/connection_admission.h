#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velora::quiz_server {

// Counts open connections, in all and per client address, and admits a new
// one only while both stay within their limits. Safe from any thread.
class ConnectionAdmission {
  public:
    // Held by an admitted connection; gives its place back when destroyed,
    // or before.
    class Ticket {
      public:
        Ticket(ConnectionAdmission& owner, std::string address)
            : owner_(&owner), address_(std::move(address)) {}
        ~Ticket();
        Ticket(Ticket&& other) noexcept
            : owner_(std::exchange(other.owner_, nullptr)), address_(std::move(other.address_)) {}
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        Ticket& operator=(Ticket&&) = delete;

        const std::string& address() const { return address_; }
        // Gives the place back now, once the connection is closed: what
        // still holds the connection object must not count against a new one.
        void giveBack();

      private:
        ConnectionAdmission* owner_;
        std::string address_;
    };

    // Both limits are at least 1. Addresses are client keys (clientKey()).
    // The `unlimited` ones (trusted proxies, which carry many clients'
    // connections) count towards the total only.
    ConnectionAdmission(std::size_t maxTotal, std::size_t maxPerAddress,
                        std::vector<std::string> unlimited = {})
        : maxTotal_(maxTotal),
          maxPerAddress_(maxPerAddress),
          crowdedMark_(maxTotal - maxTotal / 4),
          unlimited_(std::move(unlimited)) {}

    // `pastTotal` admits one over the total: in place of a connection being
    // closed for it.
    std::optional<Ticket> admit(const std::string& address, bool pastTotal = false);
    // Whether the address is under its own limit.
    bool roomFor(const std::string& address) const;
    bool full() const { return open() >= maxTotal_; }

    std::size_t open() const { return total_.load(std::memory_order_relaxed); }
    // Past three quarters of the total: the engine then closes the
    // connections that wait longest for nothing and gives new ones less time,
    // so the last quarter stays free for clients that are sending.
    bool crowded() const { return open() >= crowdedMark_; }

  private:
    void release(const std::string& address);

    const std::size_t maxTotal_;
    const std::size_t maxPerAddress_;
    const std::size_t crowdedMark_;
    const std::vector<std::string> unlimited_;
    mutable std::mutex mutex_;
    // Changed under the mutex, read without it.
    std::atomic<std::size_t> total_ = 0;
    // Only addresses with an open connection are kept, so the table stays as
    // small as the number of connections.
    std::unordered_map<std::string, std::size_t> perAddress_;
};

}  // namespace velora::quiz_server
