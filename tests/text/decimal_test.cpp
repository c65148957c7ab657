#include "text/decimal.h"

#include <gtest/gtest.h>

#include <optional>

namespace velora::text {
namespace {

struct DecimalCase {
    const char* text;
    std::optional<double> value;
};

// Both builds run this: the desktop's from_chars and the browser's strtod
// must read the same texts the same way.
constexpr DecimalCase kCases[] = {
    {"0", 0.0},
    {"2", 2.0},
    {"-0.5", -0.5},
    {"0.25", 0.25},
    {".5", 0.5},
    {"1e3", 1000.0},
    {"600", 600.0},
    {"", std::nullopt},
    {"-", std::nullopt},
    {" 1", std::nullopt},
    {"1 ", std::nullopt},
    {"+1", std::nullopt},
    {"1,5", std::nullopt},
    {"0x10", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"1e", std::nullopt},
    {"abc", std::nullopt},
    {"1e999", std::nullopt},
};

TEST(ParseDecimal, ReadsWholeDecimalTextsOnly) {
    for (const DecimalCase& c : kCases) {
        EXPECT_EQ(parseDecimal(c.text), c.value) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace velora::text
