#pragma once

#include <cstddef>

#include "quiz-server/http/engine/server_limits.h"

namespace velora::quiz_server {

// What one connection may hold at its worst, in bytes: the engine's own
// state, a request head at its cap with the small body beside it, the head of
// a reply and the largest body made for one reply alone (the board of
// `boardLength` names at their longest; files and kept boards are shared and
// cost a connection nothing), and over TLS the library's buffers for one
// record each way.
std::size_t worstConnectionBytes(const ServerLimits& limits, bool tls, int boardLength);

// The memory the connections may take at their worst by default.
inline constexpr std::size_t kConnectionMemoryBudget = std::size_t{256} << 20;

// How many connections the server takes unless told: as many as the budget
// holds at their worst, and no more than `descriptors` (the open-file limit)
// leaves beside the server's own files.
std::size_t defaultMaxConnections(const ServerLimits& limits, bool tls, int boardLength,
                                  std::size_t descriptors);

// The descriptors the server keeps for itself: its database and log files,
// its database connections, the listening socket.
inline constexpr std::size_t kOwnDescriptors = 64;

}  // namespace velora::quiz_server
