#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace velora::game {

// One multiple-choice question: text, answer letter ("a".."d"), then the
// texts of options a to d in the order they are shown.
using QuestionRow = std::array<std::string, 6>;

inline constexpr std::size_t kQuestionCount = 235;

// Field indices of a QuestionRow.
inline constexpr std::size_t kQuestionText = 0;
inline constexpr std::size_t kAnswerLetter = 1;
inline constexpr std::size_t kFirstOption = 2;

// Replaces a question's text once it has been shown in the current game.
inline constexpr const char* kAskedMarker = "soruldu";

using QuestionBank = std::array<QuestionRow, kQuestionCount>;

// A fresh bank with every question unasked, in its fixed order.
QuestionBank buildQuestionBank();

}  // namespace velora::game
