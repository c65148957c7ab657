#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace velora::quiz_server::testing {

// A bare TCP connection that sends exactly the bytes it is given: the
// requests a well-behaved HTTP client never sends, and the ones that never end.
class RawConnection {
  public:
    // Connects to the loopback port from `source` (any 127.x.y.z address).
    explicit RawConnection(int port, const char* source = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    // For a test that speaks TLS over the connection itself.
    int fd() const { return fd_; }
    // False once the server has closed or reset the connection.
    bool send(std::string_view bytes);
    // Everything the server sends until it closes the connection; gives up
    // after `guard`, a hang guard rather than a timing, and says so.
    std::string readUntilClosed(std::chrono::seconds guard = std::chrono::seconds(20));
    // True when the server closed the connection within `guard`.
    bool closedByServer(std::chrono::seconds guard = std::chrono::seconds(20));
    // Reads one whole reply of a kept-alive connection (head and a
    // Content-Length body); empty if the server closed first.
    std::string readReply(std::chrono::seconds guard = std::chrono::seconds(20));
    bool timedOut() const { return timedOut_; }

  private:
    // Appends what arrives within the guard to `received_`; false on close.
    bool receiveSome(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    std::string received_;
    bool timedOut_ = false;
};

// The status code of a raw reply ("HTTP/1.1 431 ..." → 431), or 0.
int statusOf(std::string_view reply);
// The body after the head.
std::string_view bodyOf(std::string_view reply);

}  // namespace velora::quiz_server::testing
