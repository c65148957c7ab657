/*
 * Checks the built-in questions: valid UTF-8, lengths, endings, distinct options, the spread of
 * right answers and a few exact totals. A row holds the question text, then the answer letter,
 * then four options. Several tests compare with fixed figures, so editing, adding or removing a
 * question can mean that those figures have to change with it.
 */
#include "game/question_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>

#include "text/utf8.h"

namespace velora::game {
namespace {

// The last row that keeps a trailing blank after its question mark.
constexpr std::size_t kLastRowWithTrailingBlank = 12;

class QuestionBankTest : public ::testing::Test {
  protected:
    // The test framework makes a new fixture object for each test, so each one builds its own
    // bank.
    const QuestionBank bank = buildQuestionBank();
};

TEST_F(QuestionBankTest, EveryFieldIsPresentAndNoneIsTheAskedMarker) {
    for (std::size_t row = 0; row < bank.size(); ++row) {
        for (const std::string& field : bank[row]) {
            EXPECT_FALSE(field.empty()) << "row " << row;
            // The game writes this marker over the text of an asked question, so a row that began
            // with it would look asked from the start.
            EXPECT_NE(field, kAskedMarker) << "row " << row;
            EXPECT_TRUE(text::isValidUtf8(field)) << "row " << row << ": " << field;
        }
    }
}

TEST_F(QuestionBankTest, AnswerLettersFollowTheFixedDistribution) {
    std::map<std::string, int> letters;
    for (const QuestionRow& row : bank) {
        ++letters[row[kAnswerLetter]];
    }
    // The four counts add up to 235, the number of rows. Comparing whole maps also fails on a
    // letter outside a to d, which would add a fifth entry.
    const std::map<std::string, int> expected = {{"a", 60}, {"b", 54}, {"c", 57}, {"d", 64}};
    EXPECT_EQ(letters, expected);
}

TEST_F(QuestionBankTest, QuestionTextsHaveTheirLengthAndEnding) {
    for (std::size_t row = 0; row < bank.size(); ++row) {
        const std::string& question = bank[row][kQuestionText];
        // Lengths on screen are counted in characters, so a Turkish letter counts once.
        ASSERT_TRUE(text::isValidUtf8(question)) << "row " << row;
        // "Işık" counts as 4 here, although its UTF-8 form takes 6 bytes.
        const std::size_t length = text::codePointCount(question);
        EXPECT_GE(length, 12u) << "row " << row << ": " << question;
        EXPECT_LE(length, 102u) << "row " << row << ": " << question;
        EXPECT_NE(question.front(), ' ') << "row " << row;
        EXPECT_EQ(question.find("  "), std::string::npos) << "row " << row << ": " << question;
        // Rows 0 to 12 must end in a question mark and one blank; from row 13 on the question mark
        // must be the last character, so a stray blank there fails.
        if (row <= kLastRowWithTrailingBlank) {
            EXPECT_TRUE(question.ends_with("? ")) << "row " << row << ": '" << question << "'";
        } else {
            EXPECT_TRUE(question.ends_with('?')) << "row " << row << ": '" << question << "'";
        }
    }
}

TEST_F(QuestionBankTest, OptionsHaveTheirLengthAndDifferWithinARow) {
    for (std::size_t row = 0; row < bank.size(); ++row) {
        std::set<std::string> options;
        for (std::size_t field = kFirstOption; field < bank[row].size(); ++field) {
            const std::string& option = bank[row][field];
            ASSERT_TRUE(text::isValidUtf8(option)) << "row " << row;
            const std::size_t length = text::codePointCount(option);
            EXPECT_GE(length, 1u) << "row " << row;
            EXPECT_LE(length, 50u) << "row " << row << ": " << option;
            EXPECT_NE(option.front(), ' ') << "row " << row << ": '" << option << "'";
            EXPECT_NE(option.back(), ' ') << "row " << row << ": '" << option << "'";
            options.insert(option);
        }
        // Equal options collapse in the set. Two buttons with the same text would leave 3, and
        // only one of them would count as right.
        EXPECT_EQ(options.size(), 4u) << "row " << row;
    }
}

// A player who always presses the longest option must do no better than one who guesses. When
// several options share the greatest length, he guesses among them.
TEST_F(QuestionBankTest, TheLongestOptionIsRightNoMoreOftenThanAGuess) {
    // Sums, over the rows, the chance that this player presses the right button, so it can hold
    // fractions.
    double rightPresses = 0;
    for (std::size_t row = 0; row < bank.size(); ++row) {
        std::array<std::size_t, 4> lengths{};
        for (std::size_t option = 0; option < lengths.size(); ++option) {
            const std::optional<std::size_t> length =
                text::codePointCount(bank[row][kFirstOption + option]);
            ASSERT_TRUE(length.has_value()) << "row " << row;
            lengths[option] = *length;
        }
        const std::size_t longest = *std::ranges::max_element(lengths);
        // A letter before 'a' turns into a huge unsigned value, so the one check below catches
        // letters on both sides of the range.
        const auto answer = static_cast<std::size_t>(bank[row][kAnswerLetter].front() - 'a');
        ASSERT_LT(answer, lengths.size()) << "row " << row;
        if (lengths[answer] == longest) {
            // With lengths 7, 4, 7, 3 and the answer a, two options share the greatest length and
            // the row adds 0.5. With the answer b it adds nothing.
            rightPresses += 1.0 / static_cast<double>(std::ranges::count(lengths, longest));
        }
    }
    // For 235 rows the limit is 58.75.
    EXPECT_LE(rightPresses, static_cast<double>(bank.size()) / 4);
}

TEST_F(QuestionBankTest, NoQuestionIsAskedTwice) {
    std::map<std::string, std::size_t> firstRow;
    for (std::size_t row = 0; row < bank.size(); ++row) {
        // When the text is already there, emplace keeps the earlier entry, so the message can name
        // both rows.
        const auto [it, inserted] = firstRow.emplace(bank[row][kQuestionText], row);
        EXPECT_TRUE(inserted) << "rows " << it->second << " and " << row << ": " << it->first;
    }
}

TEST_F(QuestionBankTest, FieldsShareTheFixedNumberOfDistinctTexts) {
    std::set<std::string> texts;
    for (const QuestionRow& row : bank) {
        // The 235 rows hold 1410 fields; the answer letters and the options used in several rows
        // are counted once.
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

    // Marks the first and the last row of one copy. If the copies shared their storage, the marks
    // would turn up in the next build.
    first[0][kQuestionText] = kAskedMarker;
    first[234][kQuestionText] = kAskedMarker;
    const QuestionBank second = buildQuestionBank();
    EXPECT_EQ(second, bank);
}

}  // namespace
}  // namespace velora::game
