#include "quiz-server/routes/text_checks.h"

#include <gtest/gtest.h>

namespace velora::quiz_server {
namespace {

TEST(Numbers, ParseOnlyPlainDigitsInRange) {
    EXPECT_EQ(parseDigits("0", 4), 0);
    EXPECT_EQ(parseDigits("3525", 4), 3525);
    EXPECT_EQ(parseDigits("0042", 4), 42);
    // "12345" is plain digits but one longer than the limit of 4, which counts characters and not
    // the value.
    for (const char* bad : {"", "-1", "+1", " 1", "1 ", "1e3", "12345", "0x1"}) {
        EXPECT_FALSE(parseDigits(bad, 4).has_value()) << bad;
    }
    // Written as a difference because 2147483648 does not fit an int, even with a minus sign in
    // front.
    EXPECT_EQ(parseInt32("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(parseInt32("2147483647"), 2147483647);
    EXPECT_FALSE(parseInt32("2147483648").has_value());
    EXPECT_FALSE(parseInt32("-").has_value());
}

TEST(AppName, AllowsShortWordsOnly) {
    EXPECT_TRUE(isValidAppName("velora"));
    EXPECT_TRUE(isValidAppName("Game_2-b"));
    EXPECT_TRUE(isValidAppName(std::string(32, 'a')));
    for (const std::string& bad : {std::string(), std::string(33, 'a'), std::string("a b"),
                                   std::string("../x"), std::string("v\xc3\xbc")}) {
        EXPECT_FALSE(isValidAppName(bad)) << bad;
    }
}

}  // namespace
}  // namespace velora::quiz_server
