#pragma once

#include <chrono>
#include <cstddef>

namespace velora::quiz_server {

// What one client may cost the server. Each is a command-line option; the
// defaults suit an internet-facing server with a few thousand players.
struct ServerLimits {
    // The request line and every header line together, line ends included.
    std::size_t maxHeaderBytes = 16384;
    std::size_t maxHeaderCount = 100;
    // Longest request target (path and query); a suggestion with every text at
    // its cap, escaped, stays well below it.
    std::size_t maxTargetBytes = 8000;
    // From a request's first byte (a connection's first request: from the
    // accept, TLS handshake included) to its last; also the time a reply may
    // take to be sent.
    std::chrono::milliseconds requestTimeout{10000};
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTimeout{5000};
    std::size_t maxConnections = 4096;
    std::size_t maxConnectionsPerAddress = 64;
    // IPv6 clients are counted by this prefix of their address, IPv4 ones
    // whole (clientKey()).
    int ipv6PrefixBits = 64;
    // How long requests already being answered may still take after SIGTERM.
    std::chrono::milliseconds shutdownGrace{2000};
    // A kept-alive connection is closed after this many requests.
    unsigned maxRequestsPerConnection = 1000;
};

}  // namespace velora::quiz_server
