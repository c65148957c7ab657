#include "game/question_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace velora::game {
namespace {

// Lengths on screen are counted in characters, so a Turkish letter (two bytes in UTF-8) must
// count once. Returns nothing for text that is not valid UTF-8.
std::optional<std::size_t> codePointCount(std::string_view text) {
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (i + length > text.size()) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            value = (value << 6) | (next & 0x3F);
        }
        constexpr std::array<char32_t, 5> kSmallestForLength = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallestForLength[length] || value > 0x10FFFF ||
            (value >= 0xD800 && value <= 0xDFFF)) {
            return std::nullopt;
        }
        i += length;
        ++count;
    }
    return count;
}

// The last row that keeps a trailing blank after its question mark.
constexpr std::size_t kLastRowWithTrailingBlank = 12;

class QuestionBankTest : public ::testing::Test {
  protected:
    const QuestionBank bank = buildQuestionBank();
};

TEST_F(QuestionBankTest, LengthsCountCharactersNotBytes) {
    struct Case {
        std::string_view text;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"", 0},
        {"kaç?", 4},
        {"ÇĞİÖŞÜçğıöşü", 12},
        {"Velora Dizisi'nin bölümleri kaç dakikadır? ", 43},
        {"\xC3", std::nullopt},          // cut off after the lead byte
        {"\xC0\xAF", std::nullopt},      // overlong form of '/'
        {"\xED\xA0\x80", std::nullopt},  // surrogate half
        {"\x80", std::nullopt},          // stray continuation byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codePointCount(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(QuestionBankTest, EveryFieldIsPresentAndNoneIsTheAskedMarker) {
    for (std::size_t row = 0; row < bank.size(); ++row) {
        for (const std::string& field : bank[row]) {
            EXPECT_FALSE(field.empty()) << "row " << row;
            EXPECT_NE(field, kAskedMarker) << "row " << row;
            EXPECT_TRUE(codePointCount(field).has_value()) << "row " << row << ": " << field;
        }
    }
}

TEST_F(QuestionBankTest, AnswerLettersFollowTheFixedDistribution) {
    std::map<std::string, int> letters;
    for (const QuestionRow& row : bank) {
        ++letters[row[kAnswerLetter]];
    }
    const std::map<std::string, int> expected = {{"a", 60}, {"b", 54}, {"c", 57}, {"d", 64}};
    EXPECT_EQ(letters, expected);
}

TEST_F(QuestionBankTest, QuestionTextsHaveTheirLengthAndEnding) {
    for (std::size_t row = 0; row < bank.size(); ++row) {
        const std::string& text = bank[row][kQuestionText];
        const std::optional<std::size_t> length = codePointCount(text);
        ASSERT_TRUE(length.has_value()) << "row " << row;
        EXPECT_GE(*length, 12u) << "row " << row << ": " << text;
        EXPECT_LE(*length, 102u) << "row " << row << ": " << text;
        EXPECT_NE(text.front(), ' ') << "row " << row;
        EXPECT_EQ(text.find("  "), std::string::npos) << "row " << row << ": " << text;
        if (row <= kLastRowWithTrailingBlank) {
            EXPECT_TRUE(text.ends_with("? ")) << "row " << row << ": '" << text << "'";
        } else {
            EXPECT_TRUE(text.ends_with('?')) << "row " << row << ": '" << text << "'";
        }
    }
}

TEST_F(QuestionBankTest, OptionsHaveTheirLengthAndDifferWithinARow) {
    for (std::size_t row = 0; row < bank.size(); ++row) {
        std::set<std::string> options;
        for (std::size_t field = kFirstOption; field < bank[row].size(); ++field) {
            const std::string& option = bank[row][field];
            const std::optional<std::size_t> length = codePointCount(option);
            ASSERT_TRUE(length.has_value()) << "row " << row;
            EXPECT_GE(*length, 1u) << "row " << row;
            EXPECT_LE(*length, 50u) << "row " << row << ": " << option;
            EXPECT_NE(option.front(), ' ') << "row " << row << ": '" << option << "'";
            EXPECT_NE(option.back(), ' ') << "row " << row << ": '" << option << "'";
            options.insert(option);
        }
        EXPECT_EQ(options.size(), 4u) << "row " << row;
    }
}

// A player who always presses the longest option must do no better than one who guesses. When
// several options share the greatest length, he guesses among them.
TEST_F(QuestionBankTest, TheLongestOptionIsRightNoMoreOftenThanAGuess) {
    double rightPresses = 0;
    for (std::size_t row = 0; row < bank.size(); ++row) {
        std::array<std::size_t, 4> lengths{};
        for (std::size_t option = 0; option < lengths.size(); ++option) {
            const std::optional<std::size_t> length =
                codePointCount(bank[row][kFirstOption + option]);
            ASSERT_TRUE(length.has_value()) << "row " << row;
            lengths[option] = *length;
        }
        const std::size_t longest = *std::ranges::max_element(lengths);
        const auto answer = static_cast<std::size_t>(bank[row][kAnswerLetter].front() - 'a');
        ASSERT_LT(answer, lengths.size()) << "row " << row;
        if (lengths[answer] == longest) {
            rightPresses += 1.0 / static_cast<double>(std::ranges::count(lengths, longest));
        }
    }
    EXPECT_LE(rightPresses, static_cast<double>(bank.size()) / 4);
}

TEST_F(QuestionBankTest, NoQuestionIsAskedTwice) {
    std::map<std::string, std::size_t> firstRow;
    for (std::size_t row = 0; row < bank.size(); ++row) {
        const auto [it, inserted] = firstRow.emplace(bank[row][kQuestionText], row);
        EXPECT_TRUE(inserted) << "rows " << it->second << " and " << row << ": " << it->first;
    }
}

TEST_F(QuestionBankTest, FieldsShareTheFixedNumberOfDistinctTexts) {
    std::set<std::string> texts;
    for (const QuestionRow& row : bank) {
        texts.insert(row.begin(), row.end());
    }
    EXPECT_EQ(texts.size(), 847u);
}

TEST_F(QuestionBankTest, EpisodeLengthRowIsExact) {
    const QuestionRow expected = {
        "Velora Dizisi'nin bölümleri kaç dakikadır? ", "d", "180", "140", "100", "120"};
    EXPECT_EQ(bank[3], expected);
}

TEST_F(QuestionBankTest, EachBuildIsFreshAndIdentical) {
    QuestionBank first = buildQuestionBank();
    EXPECT_EQ(first, bank);

    first[0][kQuestionText] = kAskedMarker;
    first[234][kQuestionText] = kAskedMarker;
    const QuestionBank second = buildQuestionBank();
    EXPECT_EQ(second, bank);
}

}  // namespace
}  // namespace velora::game
