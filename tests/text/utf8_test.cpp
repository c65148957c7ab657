/*
 * Checks the UTF-8 functions against tables of byte strings with their expected results:
 * validation and counting, repair, stepping between code points, measuring, decoding, and the
 * search for control characters. The tables pair ordinary Turkish text with malformed sequences
 * and with offsets inside or past a character. The stepping, measuring and decoding tests share
 * kMixed, whose code points start at known offsets, so a change to that text means recomputing
 * their tables.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace velora::text {
namespace {

// PrintToString quotes the bytes and escapes unprintable ones, so a failure on malformed input can
// still be read.
std::string shown(std::string_view bytes) {
    return ::testing::PrintToString(std::string(bytes));
}

TEST(Utf8, TellsWellFormedTextAndCountsItsCodePoints) {
    struct Case {
        std::string_view bytes;
        // Nothing when the bytes are not well-formed.
        std::optional<std::size_t> codePoints;
    };
    // The expected numbers are code points, not bytes: "kaç?" takes five bytes but counts 4. The
    // long sentence is the one case that reaches the eight-byte steps of the validator on a
    // little-endian machine: 0, 8, 16, then three more to the ö at byte 19.
    const Case cases[] = {
        {"", 0},
        {"Deniz", 5},
        {"kaç?", 4},
        {"g\xc3\xbc"
         "ne\xc5\x9f",
         5},
        {"\xc4\xb1\xc5\x9f\xc4\xb1k", 4},
        {"ÇĞİÖŞÜçğıöşü", 12},
        {"Velora Dizisi'nin bölümleri kaç dakikadır? ", 43},
        {"\xe2\x82\xac", 1},
        {"\xf0\x9f\x98\x80", 1},
        {"\xf4\x8f\xbf\xbf", 1},  // U+10FFFF, the last code point
        {std::string_view("a\0b", 3), 3},
        {"\xc3", std::nullopt},              // cut off after the lead byte
        {"\xe2\x82", std::nullopt},          // cut off inside
        {"\x80", std::nullopt},              // stray continuation byte
        {"\xc0\xaf", std::nullopt},          // overlong form of '/'
        {"\xe0\x80\xaf", std::nullopt},      // overlong in three bytes
        {"\xf0\x80\x80\xaf", std::nullopt},  // overlong in four bytes
        {"\xed\xa0\x80", std::nullopt},      // surrogate half
        {"\xf4\x90\x80\x80", std::nullopt},  // past U+10FFFF
        {"\xff", std::nullopt},
        {"\xc3(", std::nullopt},  // a lead byte before a byte that does not continue it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidUtf8(c.bytes), c.codePoints.has_value()) << shown(c.bytes);
        // Counts are compared for well-formed text only, as codePointCount does not validate: it
        // would give 1 for the overlong "\xc0\xaf".
        if (c.codePoints) {
            EXPECT_EQ(codePointCount(c.bytes), *c.codePoints) << shown(c.bytes);
        }
    }
}

TEST(Utf8, RepairsEachBrokenRunIntoOneReplacementCharacter) {
    struct Case {
        std::string_view bytes;
        std::string_view repaired;
    };
    // Stray continuation bytes after a broken one join its run, so "\x80\x80\x80" gives one
    // replacement. 0xFE is no continuation byte, so "\xff\xfe" gives two. The literal is split
    // after "\xff" because the b that follows is a hex digit and would be read as part of the
    // escape.
    const Case cases[] = {
        {"", ""},
        {"Deniz", "Deniz"},
        {"güneş 😀", "güneş 😀"},
        {"a\xff"
         "b",
         "a\xef\xbf\xbd"
         "b"},
        {"\xc3", "\xef\xbf\xbd"},
        {"\xc3(", "\xef\xbf\xbd("},
        {"\xe2\x82", "\xef\xbf\xbd"},
        {"\x80\x80\x80", "\xef\xbf\xbd"},
        {"\xc0\xaf", "\xef\xbf\xbd"},
        {"\xed\xa0\x80", "\xef\xbf\xbd"},
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd"},
        {"ş\x80ş", "ş\xef\xbf\xbdş"},
        // A broken sequence ends where a valid one starts.
        {"\xc3\xc3\xbc", "\xef\xbf\xbdü"},
        {"\xff\xfe", "\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        const std::string repaired = toValidUtf8(c.bytes);
        EXPECT_EQ(repaired, c.repaired) << shown(c.bytes);
        // Checked apart from the table, so an expected text that was itself malformed could not
        // pass.
        EXPECT_TRUE(isValidUtf8(repaired)) << shown(c.bytes);
    }
}

// "aşb€😀": code points of one to four bytes, starting at 0, 1, 3, 4 and 7.
constexpr std::string_view kMixed =
    "a\xc5\x9f"
    "b\xe2\x82\xac\xf0\x9f\x98\x80";

TEST(Utf8, StepsFromCodePointToCodePoint) {
    struct Case {
        std::size_t at;
        std::size_t next;
        std::size_t previous;
        std::size_t atOrBefore;
    };
    // Offsets inside a character count too. Byte 5 is within the €, which spans 4 to 6: the next
    // start is 7, and both the previous start and the one at or before are 4. At 11, the end, the
    // previous start is 7.
    const Case cases[] = {
        {0, 1, 0, 0}, {1, 3, 0, 1},  {2, 3, 1, 1},  {3, 4, 1, 3},    {4, 7, 3, 4},
        {5, 7, 4, 4}, {7, 11, 4, 7}, {9, 11, 7, 7}, {11, 11, 7, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextBoundary(kMixed, c.at), c.next) << "at " << c.at;
        EXPECT_EQ(previousBoundary(kMixed, c.at), c.previous) << "at " << c.at;
        EXPECT_EQ(boundaryAtOrBefore(kMixed, c.at), c.atOrBefore) << "at " << c.at;
    }
    // An offset beyond the 11 bytes is clamped to the size, and empty text gives 0 in both
    // directions.
    EXPECT_EQ(nextBoundary(kMixed, 20), kMixed.size());
    EXPECT_EQ(boundaryAtOrBefore(kMixed, 20), kMixed.size());
    EXPECT_EQ(nextBoundary("", 0), 0u);
    EXPECT_EQ(previousBoundary("", 0), 0u);
}

TEST(Utf8, MeasuresTheBytesOfTheFirstCodePoints) {
    struct Case {
        std::string_view text;
        std::size_t count;
        std::size_t bytes;
    };
    // Three code points take 1 + 2 + 1 = 4 bytes. Asking for 9 of the 5 gives the whole 11.
    const Case cases[] = {
        {kMixed, 0, 0}, {kMixed, 1, 1},  {kMixed, 2, 3},  {kMixed, 3, 4},
        {kMixed, 4, 7}, {kMixed, 5, 11}, {kMixed, 9, 11}, {"", 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytesOfCodePoints(c.text, c.count), c.bytes)
            << c.count << " of " << shown(c.text);
    }
}

TEST(Utf8, ReadsTheCodePointAtABoundary) {
    struct Case {
        std::string_view text;
        std::size_t at;
        char32_t codePoint;
    };
    // At 4, the bytes E2 82 AC carry the bits 2, 02 and 2C, which join into U+20AC. Offset 2 is
    // the second byte of ş and 11 is the end, so neither starts a code point.
    const Case cases[] = {
        {kMixed, 0, U'a'},
        {kMixed, 1, U'\u015F'},
        {kMixed, 3, U'b'},
        {kMixed, 4, U'\u20AC'},
        {kMixed, 7, U'\U0001F600'},
        {"\xf4\x8f\xbf\xbf", 0, U'\U0010FFFF'},
        // Not at a code point, or not at a valid one: the replacement character.
        {kMixed, 2, U'\uFFFD'},
        {kMixed, 11, U'\uFFFD'},
        {"\xc0\xaf", 0, U'\uFFFD'},
        {"\xe2\x82", 0, U'\uFFFD'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codePointAt(c.text, c.at), c.codePoint)
            << "at " << c.at << " of " << shown(c.text);
    }
}

TEST(Utf8, FindsControlCharacters) {
    // The search has to go by code points, not bytes: ş ends in the byte 0x9F, yet the Turkish
    // name holds no control character, while "\xc2\x9f" decodes to U+009F and does. U+00A0 lies
    // just past the range.
    const std::pair<std::string_view, bool> cases[] = {
        {"", false},
        {"Ayşe Işık İğdır", false},
        {"\xc2\xa0 no-break space", false},
        {"\x1b[31m", true},
        {std::string_view("a\0b", 3), true},
        {"tab\t", true},
        {"line\n", true},
        {"\x7f", true},
        {"\xc2\x80", true},
        {"\xc2\x9f", true},
        // A broken byte reads as U+FFFD, which is no control character.
        {"\xff", false},
    };
    for (const auto& [text, control] : cases) {
        EXPECT_EQ(containsControlCharacter(text), control) << ::testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace velora::text
