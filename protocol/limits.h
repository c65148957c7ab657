#pragma once

#include <cstddef>

namespace velora::protocol {

// The game scores at most 15 points on a question, so at most this on its
// 235 built-in questions.
inline constexpr int kMostPointsPerQuestion = 15;
inline constexpr int kMaxScore = kMostPointsPerQuestion * 235;

// Lengths are counted in Unicode code points, so a Turkish letter counts once.
// The server refuses longer texts; the game's fields take no more.
inline constexpr std::size_t kMaxNameLength = 24;
inline constexpr std::size_t kMaxQuestionLength = 200;
inline constexpr std::size_t kMaxAnswerLength = 80;

// The most entries a quiz server sends on its board. The game's reply cap
// is above the longest such board, of the longest names and scores.
inline constexpr int kMaxBoardLength = 100000;

}  // namespace velora::protocol
