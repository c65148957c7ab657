#include "quiz-server/http/engine/connection_cost.h"

#include <algorithm>

namespace velora::quiz_server {
namespace {

// Measured with 2,000 idle connections: the socket's object, its timer, the
// parser and the connection's share of the loop.
constexpr std::size_t kIdleBytes = 2560;
// Room past the header cap for a request's small body (the engine's read buffer).
constexpr std::size_t kBodySlack = 2048;
// A reply's head with the site's security headers.
constexpr std::size_t kReplyHeadBytes = 1024;
// A name of 24 code points of 4 bytes, its score and separators.
constexpr std::size_t kBoardEntryBytes = 24 * 4 + 6;
// The TLS stream keeps a record's room each way (17 KiB), and OpenSSL its
// own read and write buffers and its session state beside them.
constexpr std::size_t kTlsBytes = 2 * 17 * 1024 + 2 * 17 * 1024 + 6 * 1024;

}  // namespace

std::size_t worstConnectionBytes(const ServerLimits& limits, bool tls, int boardLength) {
    return kIdleBytes + limits.maxHeaderBytes + kBodySlack + kReplyHeadBytes +
           static_cast<std::size_t>(std::max(0, boardLength)) * kBoardEntryBytes +
           (tls ? kTlsBytes : 0);
}

std::size_t defaultMaxConnections(const ServerLimits& limits, bool tls, int boardLength,
                                  std::size_t descriptors) {
    const std::size_t byMemory =
        kConnectionMemoryBudget / worstConnectionBytes(limits, tls, boardLength);
    const std::size_t byDescriptors =
        descriptors > kOwnDescriptors ? descriptors - kOwnDescriptors : 1;
    return std::max<std::size_t>(1, std::min(byMemory, byDescriptors));
}

}  // namespace velora::quiz_server
