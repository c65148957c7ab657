#pragma once

#include <cstddef>

namespace velora::quiz_server {

// The game scores at most 15 points on each of its 235 questions.
inline constexpr int kMaxScore = 15 * 235;

// Lengths are counted in Unicode code points, so a Turkish letter counts once.
inline constexpr std::size_t kMaxNameLength = 24;
inline constexpr std::size_t kMaxQuestionLength = 200;
inline constexpr std::size_t kMaxAnswerLength = 80;

// The `app` parameter names a data namespace: 1 to 32 of [A-Za-z0-9_-].
inline constexpr std::size_t kMaxAppLength = 32;

}  // namespace velora::quiz_server
