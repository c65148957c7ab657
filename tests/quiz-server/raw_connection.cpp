/*
 * Implements the test client on a blocking IPv4 socket. The reading methods loop on receiveSome,
 * which waits with poll and adds one chunk to received_, and then take out what they need. Bytes
 * that follow a full reply stay there for the next read. One deadline covers all the chunks of a
 * call, so a slow trickle can't stretch the guard.
 */
#include "tests/quiz-server/raw_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace velora::quiz_server::testing {
namespace {

sockaddr_in loopback(const char* address, int port) {
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, address, &out.sin_addr);
    return out;
}

}  // namespace

// Port 0 in the source address lets the system pick a free port, while the address decides which
// client the server sees. If bind or connect fails, fd_ goes back to -1, which connected()
// reports.
RawConnection::RawConnection(int port, const char* source) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in from = loopback(source, 0);
    const sockaddr_in to = loopback("127.0.0.1", port);
    if (fd_ >= 0 && (::bind(fd_, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
                     ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool RawConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would end the test process.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool RawConnection::receiveSome(std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) {
        timedOut_ = true;
        return false;
    }
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left)) == 0) {
        timedOut_ = true;
        return false;
    }
    char buffer[4096];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) {
        // An interrupted call reports true so that the caller tries again. The end of the stream
        // or another error reports false and leaves timedOut_ alone.
        return n < 0 && errno == EINTR;
    }
    received_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

std::string RawConnection::readUntilClosed(std::chrono::seconds guard) {
    const auto deadline = std::chrono::steady_clock::now() + guard;
    while (receiveSome(deadline)) {
    }
    return std::exchange(received_, {});
}

bool RawConnection::closedByServer(std::chrono::seconds guard) {
    readUntilClosed(guard);
    return !timedOut_;
}

std::string RawConnection::readReply(std::chrono::seconds guard) {
    const auto deadline = std::chrono::steady_clock::now() + guard;
    while (true) {
        const auto headEnd = received_.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            const auto length = received_.find("Content-Length: ");
            // The header counts only when it stands before the blank line; npos is larger than
            // headEnd, so a missing one means no body. 16 is the length of the header name with
            // its colon and blank. With headEnd 80 and a length of 5, the reply is whole at 80 + 4
            // + 5 = 89 bytes.
            const std::size_t bodyBytes =
                length < headEnd ? std::strtoul(received_.c_str() + length + 16, nullptr, 10) : 0;
            if (received_.size() >= headEnd + 4 + bodyBytes) {
                std::string reply = received_.substr(0, headEnd + 4 + bodyBytes);
                received_.erase(0, reply.size());
                return reply;
            }
        }
        if (!receiveSome(deadline)) {
            return {};
        }
    }
}

// In "HTTP/1.1 431" the code takes up indexes 9 to 11, hence the minimum of 12 bytes. The digits
// are copied because atoi needs a terminated string, which a view doesn't promise.
int statusOf(std::string_view reply) {
    if (!reply.starts_with("HTTP/1.") || reply.size() < 12) {
        return 0;
    }
    return std::atoi(std::string(reply.substr(9, 3)).c_str());
}

// The result points into the bytes behind reply, which must outlive it. Without a blank line it is
// empty.
std::string_view bodyOf(std::string_view reply) {
    const auto headEnd = reply.find("\r\n\r\n");
    return headEnd == std::string_view::npos ? std::string_view{} : reply.substr(headEnd + 4);
}

}  // namespace velora::quiz_server::testing
