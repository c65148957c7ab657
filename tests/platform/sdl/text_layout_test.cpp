#include "platform/present/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/question_bank.h"
#include "platform/sdl/font_library.h"
#include "tests/platform/sdl/grid_measure.h"
#include "tests/platform/sdl/sdl_test_support.h"
#include "text/utf8.h"

namespace velora::platform::sdl {
namespace {

using Lines = std::vector<std::string>;

using testing::GridMeasure;

struct WrapCase {
    const char* name;
    std::string text;
    present::WordSplit split;
    Lines lines;
};

// At size 20 a character is 10 pixels wide: ten to a 100-pixel line.
TEST(WrapText, BreaksAtSpacesAndLineBreaks) {
    std::string g12;
    for (int i = 0; i < 12; ++i) {
        g12 += "ğ";
    }
    const WrapCase cases[] = {
        {"fills lines",
         "bir iki üç dört beş",
         present::WordSplit::Never,
         {"bir iki üç", "dört beş"}},
        {"collapses spaces",
         "  çok   boşluk  var  ",
         present::WordSplit::Never,
         {"çok boşluk", "var"}},
        {"keeps line breaks", "satır\nsonu", present::WordSplit::Never, {"satır", "sonu"}},
        {"reads CR LF as one break", "a\r\nb", present::WordSplit::Never, {"a", "b"}},
        {"empty text is one empty line", "", present::WordSplit::Never, {""}},
        {"a break alone makes two lines", "\n", present::WordSplit::Never, {"", ""}},
        {"a long word overflows its own line",
         "kısa uzunuzunuzunuzun",
         present::WordSplit::Never,
         {"kısa", "uzunuzunuzunuzun"}},
        {"a long word splits between characters",
         "kısa " + g12,
         present::WordSplit::WhenTooLong,
         {"kısa", g12.substr(0, 20), g12.substr(20)}},
    };
    GridMeasure measure;
    for (const WrapCase& c : cases) {
        EXPECT_EQ(present::wrapText(c.text, 100, 20, false, c.split, measure), c.lines) << c.name;
    }
}

struct FitCase {
    const char* name;
    std::string text;
    int boxWidth;
    int boxHeight;
    present::FitOptions options;
    int pixelSize;
    Lines lines;
    bool fits;
};

TEST(FitText, TakesTheLargestSizeThatFits) {
    std::string g20;
    for (int i = 0; i < 20; ++i) {
        g20 += "ğ";
    }
    const FitCase cases[] = {
        {"fits as asked", "kısa", 200, 40, {}, 20, {"kısa"}, true},
        {"shrinks to fit two lines",
         "bir iki üç dört beş altı",
         100,
         40,
         {},
         15,
         {"bir iki üç", "dört beş altı"},
         true},
        {"one line shrinks to the box's width",
         "uzun bir satır",
         100,
         30,
         {.wrap = false},
         14,
         {"uzun bir satır"},
         true},
        {"splits a word only when no size fits it whole",
         g20,
         50,
         100,
         {},
         20,
         {g20.substr(0, 10), g20.substr(10, 10), g20.substr(20, 10), g20.substr(30)},
         true},
        {"balances centred lines",
         "aa bb cc dd ee ff gg",
         150,
         100,
         {.balance = true},
         20,
         {"aa bb cc dd", "ee ff gg"},
         true},
        {"nothing fits a tiny box", "kelime", 5, 5, {}, 8, {"k", "e", "l", "i", "m", "e"}, false},
    };
    GridMeasure measure;
    for (const FitCase& c : cases) {
        const present::TextBlock block =
            present::fitText(c.text, c.boxWidth, c.boxHeight, 20, c.options, measure);
        EXPECT_EQ(block.pixelSize, c.pixelSize) << c.name;
        EXPECT_EQ(block.lines, c.lines) << c.name;
        EXPECT_EQ(block.fits, c.fits) << c.name;
        if (c.fits) {
            EXPECT_LE(block.width, c.boxWidth) << c.name;
            EXPECT_LE(block.height, c.boxHeight) << c.name;
        }
    }
}

// The game's own font and its longest texts, in the boxes the game screen
// gives the question and the options (at the canvas's own scale and at the
// half scale of a small window).
class BankText : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        fonts_ = FontLibrary::load(error);
        ASSERT_NE(fonts_, nullptr) << error;
    }

    testing::TtfSession ttf_;
    std::unique_ptr<FontLibrary> fonts_;
};

TEST_F(BankText, FontHasTheTurkishLetters) {
    EXPECT_NE(fonts_->path(false).find("DejaVuSans"), std::string::npos) << fonts_->path(false);
    EXPECT_NE(fonts_->path(true).find("DejaVuSans-Bold"), std::string::npos) << fonts_->path(true);
    // ç ğ ı İ ö ş ü and the capitals Ç Ğ Ö Ş Ü.
    for (const Uint32 letter : {0xE7u, 0x11Fu, 0x131u, 0x130u, 0xF6u, 0x15Fu, 0xFCu, 0xC7u, 0x11Eu,
                                0xD6u, 0x15Eu, 0xDCu}) {
        for (const bool bold : {false, true}) {
            EXPECT_NE(TTF_GlyphIsProvided32(fonts_->font(20, bold), letter), 0)
                << std::hex << letter << (bold ? " bold" : "");
        }
    }
}

TEST_F(BankText, EveryQuestionAndOptionFitsItsBoxReadably) {
    struct Box {
        const char* what;
        int width;
        int height;
        int size;
        present::FitOptions options;
        // Smallest size that still reads well on a phone, at scale 1.
        int readable;
    };
    const Box question{"question", 440, 230, 30, {.bold = true, .balance = true}, 22};
    const Box option{"option", 388, 92, 26, {}, 20};
    const game::QuestionBank bank = game::buildQuestionBank();
    for (const float scale : {1.0f, 0.5f}) {
        std::size_t longestQuestion = 0;
        for (const game::QuestionRow& row : bank) {
            longestQuestion = std::max(longestQuestion, row[game::kQuestionText].size());
            for (std::size_t field = 0; field < row.size(); ++field) {
                if (field == game::kAnswerLetter) {
                    continue;
                }
                const Box& box = field == game::kQuestionText ? question : option;
                const present::TextBlock block =
                    present::fitText(row[field], static_cast<int>(box.width * scale),
                                     static_cast<int>(box.height * scale),
                                     static_cast<int>(box.size * scale), box.options, *fonts_);
                EXPECT_TRUE(block.fits) << box.what << " at scale " << scale << ": " << row[field];
                EXPECT_GE(block.pixelSize, static_cast<int>(box.readable * scale))
                    << box.what << " at scale " << scale << ": " << row[field];
            }
        }
        EXPECT_GT(longestQuestion, 80u) << "the bank's longest question is the one to try";
    }
}

// Once five sizes are open, a face that was open at another size takes the
// next one: it must measure and draw as a face opened at that size does.
TEST_F(BankText, AFaceTakingANewSizeDrawsAsOneOpenedAtIt) {
    const std::string text = "Çağrı, İğdır'ın şöhretli üzümünü yedi. AV To";
    for (const bool bold : {false, true}) {
        std::string error;
        const std::unique_ptr<FontLibrary> fresh = FontLibrary::load(error);
        ASSERT_NE(fresh, nullptr) << error;
        for (int size = 10; size <= 16; ++size) {
            fonts_->width(text, size, bold);
        }
        for (const int size : {9, 23, 31}) {
            TTF_Font* resized = fonts_->font(size, bold);
            TTF_Font* opened = fresh->font(size, bold);
            ASSERT_NE(resized, nullptr);
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(fonts_->width(text, size, bold), fresh->width(text, size, bold)) << size;
            EXPECT_EQ(TTF_FontLineSkip(resized), TTF_FontLineSkip(opened)) << size;
            SDL_Surface* a = TTF_RenderUTF8_Blended(resized, text.c_str(), {255, 255, 255, 255});
            SDL_Surface* b = TTF_RenderUTF8_Blended(opened, text.c_str(), {255, 255, 255, 255});
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            ASSERT_EQ(a->w, b->w) << size;
            ASSERT_EQ(a->h, b->h) << size;
            bool same = true;
            for (int row = 0; row < a->h && same; ++row) {
                same = std::memcmp(static_cast<const char*>(a->pixels) + row * a->pitch,
                                   static_cast<const char*>(b->pixels) + row * b->pitch,
                                   static_cast<std::size_t>(a->w) * 4) == 0;
            }
            EXPECT_TRUE(same) << "drawn at " << size << (bold ? " bold" : "");
            SDL_FreeSurface(a);
            SDL_FreeSurface(b);
        }
    }
}

// Layout measures a word only when its quick estimate comes near a line's
// width, so the estimate must stay within its slack of the shaped width, or
// a word too wide for a line could go unnoticed. Every word of the bank and
// every whole text, in both weights, at sizes from the smallest layout takes.
TEST_F(BankText, AWordsEstimateStaysWithinItsSlackOfItsWidth) {
    const game::QuestionBank bank = game::buildQuestionBank();
    std::set<std::string> texts;
    for (const game::QuestionRow& row : bank) {
        for (const std::string& field : row) {
            texts.insert(field);
            for (std::size_t at = 0; at < field.size();) {
                const std::size_t end = std::min(field.find(' ', at), field.size());
                if (end > at) {
                    texts.insert(field.substr(at, end - at));
                }
                at = end + 1;
            }
        }
    }
    for (const int size : {present::kSmallestPixelSize, 13, 22, 30}) {
        for (const bool bold : {false, true}) {
            for (const std::string& text : texts) {
                const float slack = present::kEstimateSlack * static_cast<float>(size) *
                                    static_cast<float>(text::codePointCount(text) + 1);
                EXPECT_LE(
                    std::abs(fonts_->estimate(text, size, bold) - fonts_->width(text, size, bold)),
                    slack)
                    << text << " at " << size << (bold ? " bold" : "");
            }
        }
    }
}

// Lines are found by measuring around the count of words their own widths
// suggest, which gives the lines of taking word after word only while a
// line's width grows with each word added. With the game's font and texts:
// each line fits, unless it is one word, and would not with the next word.
TEST_F(BankText, EachLineTakesTheMostWordsThatFit) {
    const game::QuestionBank bank = game::buildQuestionBank();
    for (std::size_t row = 0; row < bank.size(); row += 7) {
        const std::string& text =
            bank[row][game::kQuestionText] + " " + bank[row][game::kFirstOption];
        for (const int width : {90, 170, 260, 440}) {
            for (const int size : {12, 22, 30}) {
                const Lines lines =
                    present::wrapText(text, width, size, true, present::WordSplit::Never, *fonts_);
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    const bool oneWord = lines[i].find(' ') == std::string::npos;
                    EXPECT_TRUE(oneWord || fonts_->width(lines[i], size, true) <= width)
                        << lines[i] << " at " << size << " in " << width;
                    if (i + 1 == lines.size()) {
                        continue;
                    }
                    const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
                    EXPECT_GT(fonts_->width(lines[i] + " " + next, size, true), width)
                        << lines[i] << " | " << next << " at " << size << " in " << width;
                }
            }
        }
    }
}

}  // namespace
}  // namespace velora::platform::sdl

namespace velora::platform::sdl {
namespace {

TEST(DrawablePart, KeepsWhatAScreenCanShowOfAnyText) {
    std::string manyLines;
    for (int i = 0; i < 1000; ++i) {
        manyLines += "Ece,95\n";
    }
    const std::string longLine(20000, 'a');
    std::string turkish;
    for (int i = 0; i < 9000; ++i) {
        turkish += "ş";
    }
    struct Case {
        const char* what;
        std::string_view text;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"a short text", "Bağlandı!", std::string_view("Bağlandı!").size()},
        {"many lines stop before the line past the last", manyLines,
         7 * present::kMostDrawnLines - 1},
        {"one long line stops at the last character", longLine, present::kMostDrawnCharacters},
        {"characters, not bytes, are counted", turkish, 2 * present::kMostDrawnCharacters},
        {"the empty text", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(present::drawablePart(c.text).size(), c.bytes) << c.what;
    }
}

}  // namespace
}  // namespace velora::platform::sdl
