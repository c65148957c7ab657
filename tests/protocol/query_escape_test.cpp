#include "protocol/query_escape.h"

#include <gtest/gtest.h>

#include "text/utf8.h"

namespace velora::protocol {
namespace {

struct EscapeCase {
    const char* typed;
    const char* escaped;
};

// What the game sends, and what the server reads back out of it: the typed
// text as UTF-8.
TEST(QueryEscape, EscapesEveryByteButTheUnreservedOnes) {
    const EscapeCase cases[] = {
        {"", ""},
        {"Deniz Kerem", "Deniz+Kerem"},
        {"güneş ışığı", "g%c3%bcne%c5%9f+%c4%b1%c5%9f%c4%b1%c4%9f%c4%b1"},
        {"a+b=c", "a%2bb%3dc"},
        {"50%", "50%25"},
        {"(x)*-._~", "(x)*-._~"},
        // A typed "&" or "=" cannot start a parameter of its own.
        {"Deniz & Ece", "Deniz+%26+Ece"},
        {"puan=999&hash=x", "puan%3d999%26hash%3dx"},
        {" ", "+"},
        {"  ", "++"},
        {"+ +", "%2b+%2b"},
        {"ş", "%c5%9f"},
        {"İĞÜÇÖ", "%c4%b0%c4%9e%c3%9c%c3%87%c3%96"},
        {"!\"#$&'+,/:;<=>?@[\\]^`{|}",
         "%21%22%23%24%26%27%2b%2c%2f%3a%3b%3c%3d%3e%3f%40%5b%5c%5d%5e%60%7b%7c%7d"},
        {"\t\n\x7f", "%09%0a%7f"},
        // What is not UTF-8 goes out as U+FFFD.
        {"a\xFF"
         "b",
         "a%ef%bf%bdb"},
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(queryEscape(c.typed), c.escaped) << c.typed;
        EXPECT_EQ(queryUnescape(c.escaped), text::toValidUtf8(c.typed)) << c.escaped;
    }
}

TEST(QueryEscape, BytesGoOutAsTheyAre) {
    EXPECT_EQ(queryEscapeBytes("a\xFF\xFE b"), "a%ff%fe+b");
    EXPECT_EQ(queryUnescape("a%ff%FE+b"), "a\xFF\xFE b");
}

TEST(QueryUnescape, ReadsEveryEscapeAndRefusesABrokenOne) {
    struct Case {
        const char* escaped;
        std::optional<std::string> meant;
    };
    const Case cases[] = {
        {"", ""},
        {"a+b", "a b"},
        {"%C5%9f", "ş"},
        {"%00", std::string(1, '\0')},
        // Only "+" and %xx are escapes; the rest is taken as it stands.
        {"ş&=?", "ş&=?"},
        {"%", std::nullopt},
        {"%4", std::nullopt},
        {"a%4", std::nullopt},
        {"%zz", std::nullopt},
        {"%4g", std::nullopt},
        {"%%41", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(queryUnescape(c.escaped), c.meant) << c.escaped;
    }
}

}  // namespace
}  // namespace velora::protocol
