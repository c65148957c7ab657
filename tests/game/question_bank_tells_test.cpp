#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/question_bank.h"
#include "text/turkish_match.h"
#include "text/utf8.h"

// A tell is a habit of the bank that lets a player who knows nothing about
// the series do better than a guess over many games. Each test here presses
// the way such a player would and checks the bank does not reward it.

namespace velora::game {
namespace {

constexpr std::size_t kOptions = 4;

std::size_t answerOf(const QuestionRow& row) {
    return static_cast<std::size_t>(row[kAnswerLetter].front() - 'a');
}

class QuestionBankTells : public ::testing::Test {
  protected:
    const QuestionBank bank = buildQuestionBank();
};

// How often pressing the option at each rank of length, longest first, is
// right. Options of one length share the ranks they span, and a press among
// them is right for the share of one of them.
std::array<double, kOptions> rightPressesByLengthRank(const QuestionBank& bank) {
    std::array<double, kOptions> presses{};
    for (const QuestionRow& row : bank) {
        std::array<std::size_t, kOptions> lengths{};
        for (std::size_t option = 0; option < kOptions; ++option) {
            lengths[option] = text::codePointCount(row[kFirstOption + option]);
        }
        std::array<std::size_t, kOptions> ranked = lengths;
        std::ranges::sort(ranked, std::greater<>());
        const std::size_t right = lengths[answerOf(row)];
        for (std::size_t rank = 0; rank < kOptions; ++rank) {
            if (ranked[rank] == right) {
                presses[rank] += 1.0 / static_cast<double>(std::ranges::count(lengths, right));
            }
        }
    }
    return presses;
}

TEST_F(QuestionBankTells, NoRankOfOptionLengthIsRightInMoreThan30Percent) {
    for (const QuestionRow& row : bank) {
        ASSERT_LT(answerOf(row), kOptions) << row[kQuestionText];
    }
    const std::array<double, kOptions> presses = rightPressesByLengthRank(bank);
    const char* const names[kOptions] = {"longest", "second longest", "third longest", "shortest"};
    for (std::size_t rank = 0; rank < kOptions; ++rank) {
        EXPECT_LE(presses[rank], 0.30 * static_cast<double>(bank.size()))
            << "always pressing the " << names[rank] << " option is right in " << presses[rank]
            << " of " << bank.size() << " rows";
    }
}

const std::map<std::string_view, int> kMonths = {
    {"ocak", 1},   {"şubat", 2},   {"mart", 3},  {"nisan", 4}, {"mayıs", 5},  {"haziran", 6},
    {"temmuz", 7}, {"ağustos", 8}, {"eylül", 9}, {"ekim", 10}, {"kasım", 11}, {"aralık", 12}};

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// What a player compares when the options are numbers: a date by its day in
// the calendar, a time of day by the night it falls in (the story's times run
// from evening past midnight, so 23.30 comes before 00.30), and an amount with
// its "bin" or "milyon". Nothing when the option holds no number.
std::optional<double> optionValue(std::string_view option) {
    const std::vector<std::string> words = text::turkishWords(option);
    std::size_t first = 0;
    while (first < option.size() && !isDigit(option[first])) {
        ++first;
    }
    if (first == option.size()) {
        return std::nullopt;
    }
    if (words.size() == 3 && kMonths.contains(words[1])) {
        return std::stod(words[2]) * 10000 + kMonths.at(words[1]) * 100 + std::stod(words[0]);
    }
    std::size_t end = first;
    std::string digits;
    while (end < option.size() && (isDigit(option[end]) || option[end] == '.')) {
        if (option[end] != '.') {
            digits += option[end];
        }
        ++end;
    }
    const std::string_view number = option.substr(first, end - first);
    const std::size_t dot = number.find('.');
    if (dot != std::string_view::npos && number.size() == dot + 3) {
        const double hours = std::stod(std::string(number.substr(0, dot)));
        const double minutes = std::stod(std::string(number.substr(dot + 1)));
        return (hours < 12 ? hours + 24 : hours) * 60 + minutes;
    }
    double value = std::stod(digits);
    const std::string rest = text::foldTurkish(option.substr(end));
    if (rest.starts_with("milyon")) {
        value *= 1e6;
    } else if (rest.starts_with("bin")) {
        value *= 1e3;
    }
    return value;
}

TEST(QuestionBankOptionValue, ReadsTheNumbersOfTheBanksOptions) {
    struct Case {
        std::string_view option;
        double value;
    };
    const Case cases[] = {
        {"120", 120},
        {"%51", 51},
        {"53.", 53},
        {"36. bölüm", 36},
        {"1958–1966", 1958},
        {"1.200", 1200},
        {"300 bin lira", 300e3},
        {"2 milyon lira", 2e6},
        {"23.30", 23 * 60 + 30},
        {"00.30", 24 * 60 + 30},
        {"06.00", 30 * 60},
        {"16 Eylül 2021", 20210916},
        {"26 Mayıs 2022", 20220526},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(optionValue(c.option), c.value) << c.option;
    }
    EXPECT_EQ(optionValue("Kumburnu"), std::nullopt);
}

// When all four options are numbers, a writer who hides the right one among
// the middle values teaches the player to skip the smallest and the largest.
TEST_F(QuestionBankTells, TheRightNumberIsNotHiddenInTheMiddle) {
    std::array<int, kOptions> rightAtRank{};
    int numericRows = 0;
    for (const QuestionRow& row : bank) {
        std::array<double, kOptions> values{};
        bool numeric = true;
        for (std::size_t option = 0; option < kOptions && numeric; ++option) {
            const std::optional<double> value = optionValue(row[kFirstOption + option]);
            numeric = value.has_value();
            values[option] = value.value_or(0);
        }
        if (!numeric) {
            continue;
        }
        ++numericRows;
        std::array<double, kOptions> sorted = values;
        std::ranges::sort(sorted);
        EXPECT_EQ(std::ranges::adjacent_find(sorted), sorted.end())
            << "two options of one value: " << row[kQuestionText];
        const auto rank = std::ranges::find(sorted, values[answerOf(row)]) - sorted.begin();
        ++rightAtRank[static_cast<std::size_t>(rank)];
    }
    ASSERT_GT(numericRows, 0);
    const int middle = rightAtRank[1] + rightAtRank[2];
    EXPECT_LE(middle, 0.60 * numericRows)
        << "the right value is one of the middle two in " << middle << " of " << numericRows;
    for (std::size_t rank = 0; rank < kOptions; ++rank) {
        EXPECT_LE(rightAtRank[rank], 0.40 * numericRows)
            << "the right value is the " << rank + 1 << ". smallest in " << rightAtRank[rank]
            << " of " << numericRows;
    }
}

// A writer who makes the wrong options by changing one part of the right one
// at a time leaves the right one where the others meet: "On yıl Eskerhavn'da"
// among "Beş yıl Eskerhavn'da", "On yıl Erguvankent'te" and "Yedi yıl
// Tuzlabük'te" is the one that shares a word with every other. A player who
// knows nothing of the series finds it by comparing the options, so the
// right option must not share words with two or more of the others and more
// words in all than any of them does.
TEST_F(QuestionBankTells, TheRightOptionIsNotWhereTheOthersMeet) {
    const std::set<std::string> joiners = {"bir", "ile", "için", "ve"};
    for (const QuestionRow& row : bank) {
        std::array<std::set<std::string>, kOptions> words;
        for (std::size_t option = 0; option < kOptions; ++option) {
            for (std::string& word : text::turkishWords(row[kFirstOption + option])) {
                if (!joiners.contains(word)) {
                    words[option].insert(std::move(word));
                }
            }
        }
        std::array<int, kOptions> shared{};
        std::array<int, kOptions> partners{};
        for (std::size_t option = 0; option < kOptions; ++option) {
            for (std::size_t other = 0; other < kOptions; ++other) {
                if (other == option) {
                    continue;
                }
                const auto common = std::ranges::count_if(
                    words[option],
                    [&](const std::string& word) { return words[other].contains(word); });
                shared[option] += static_cast<int>(common);
                partners[option] += common > 0 ? 1 : 0;
            }
        }
        const std::size_t right = answerOf(row);
        bool meetingPoint = partners[right] >= 2;
        for (std::size_t other = 0; other < kOptions; ++other) {
            if (other != right) {
                meetingPoint = meetingPoint && shared[right] > shared[other];
            }
        }
        EXPECT_FALSE(meetingPoint) << "the right option \"" << row[kFirstOption + right]
                                   << "\" is where the others meet: " << row[kQuestionText];
    }
}

// An option that keeps coming back and is never right can be struck out on
// sight once a player has seen it a few times.
TEST_F(QuestionBankTells, AnOptionThatRecursIsRightSomewhere) {
    std::map<std::string, int> shown;
    std::map<std::string, int> right;
    for (const QuestionRow& row : bank) {
        for (std::size_t option = 0; option < kOptions; ++option) {
            ++shown[row[kFirstOption + option]];
        }
        ++right[row[kFirstOption + answerOf(row)]];
    }
    for (const auto& [option, times] : shown) {
        EXPECT_TRUE(times <= 3 || right.contains(option))
            << '"' << option << "\" is an option " << times << " times and never right";
    }
}

}  // namespace
}  // namespace velora::game
