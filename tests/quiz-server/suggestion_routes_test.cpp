/*
 * Sends suggestion requests to a server on loopback, once on each storage backend, and checks both
 * the HTTP reply and what the storage holds afterwards. Most targets come from suggestionTarget,
 * which escapes and signs the five texts; requests it cannot express, such as one with a parameter
 * left out or a wrongly formed hash, are spelled out by hand. Each test makes its own server with
 * an empty database, so counts and pending entries come from that test's requests alone.
 */
#include <gtest/gtest.h>

#include "protocol/limits.h"
#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

class Suggestion : public OnEachBackend {};

// `times` counts copies, not bytes: three copies of a four-byte emoji make a string of 12 bytes.
std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

TEST_P(Suggestion, QueuesTheTextsAsTyped) {
    TestServer server(GetParam());
    // Holds the characters that have a meaning in a query (&, +, %, =) beside two-byte UTF-8
    // letters. The typed "a+b" travels as "a%2bb", so it must come back with its plus and not as
    // "a b".
    const SuggestionText typed{"Velora'da Kerem & Ece kimin nesi? 50% + 1=\xc5\x9f",
                               "karde\xc5\x9fi", "kuzeni", "", "a+b"};
    const auto res = server.get(suggestionTarget(typed));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    const auto pending = server.storage().nextPending("velora", 12345678);
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->text.soru, typed.soru);
    EXPECT_EQ(pending->text.dogru, typed.dogru);
    EXPECT_EQ(pending->text.y1, typed.y1);
    EXPECT_EQ(pending->text.y2, "");
    EXPECT_EQ(pending->text.y3, typed.y3);
}

TEST_P(Suggestion, WrongAnswersMayBeEmptyOrLeftOut) {
    TestServer server(GetParam());
    // A question or correct answer of a single blank counts as given; an empty one is refused as
    // missing in the test below.
    EXPECT_EQ(server.get(suggestionTarget({" ", " ", "", "", ""}))->status, 200);
    const std::string bare =
        "/dorvak/oner.php?app=velora&soru=S&dogru=D&hash=" + md5("D" + std::string(kKey));
    EXPECT_EQ(server.get(bare)->status, 200);
    EXPECT_EQ(server.storage().counts().at("velora").pending, 2);
}

TEST_P(Suggestion, RefusesBadSuggestionsAndStoresNothing) {
    TestServer server(GetParam());
    // A valid signature for the correct answer "D", so the cases that use it can fail on nothing
    // but the parameter they drop or leave empty.
    const std::string hash = md5("D" + std::string(kKey));
    const std::string base = "/dorvak/oner.php?app=velora";
    struct Case {
        std::string target;
        int status;
        const char* body;
    };
    // The caps count characters, not bytes: the test below shows that kMaxQuestionLength emoji of
    // four bytes each still pass, and here one more is refused. The hand-written "a+b" decodes to
    // "a b", so a hash over "a+b" does not match; likewise "%c5%9f" has to be signed as the two
    // bytes it stands for, not as its escape.
    const Case cases[] = {
        {base + "&dogru=D&y1=&y2=&y3=&hash=" + hash, 400, "missing soru"},
        {base + "&soru=&dogru=D&y1=&y2=&y3=&hash=" + hash, 400, "missing soru"},
        {base + "&soru=S&y1=&y2=&y3=&hash=" + hash, 400, "missing dogru"},
        {base + "&soru=S&dogru=&y1=&y2=&y3=&hash=" + md5(kKey), 400, "missing dogru"},
        {base + "&soru=S&dogru=D&y1=&y2=&y3=", 400, "missing hash"},
        {suggestionTarget(
             {repeat("\xf0\x9f\x98\x80", protocol::kMaxQuestionLength + 1), "D", "", "", ""}),
         400, "soru too long"},
        {suggestionTarget({"S", repeat("a", protocol::kMaxAnswerLength + 1), "", "", ""}), 400,
         "dogru too long"},
        {suggestionTarget({"S", "D", "", repeat("\xc3\xbc", protocol::kMaxAnswerLength + 1), ""}),
         400, "y2 too long"},
        {suggestionTarget({"S", "D", "\xc3(", "", ""}), 400, "y1 is not UTF-8"},
        {suggestionTarget({"S\nS", "D", "", "", ""}), 400, "soru has a control character"},
        {suggestionTarget({"S", "D", "", "", "\x1b]0;x\x07"}), 400, "y3 has a control character"},
        {suggestionTarget({"S", "D", "", "", ""}, "zzzzzzzzzzzzzz"), 403, "bad signature"},
        {base + "&soru=S&dogru=a+b&y1=&y2=&y3=&hash=" + md5("a+b" + std::string(kKey)), 403,
         "bad signature"},
        {base + "&soru=S&dogru=%c5%9f&y1=&y2=&y3=&hash=" + md5("%c5%9f" + std::string(kKey)), 403,
         "bad signature"},
        // The signature covers the correct answer only.
        {base + "&soru=S&dogru=D&y1=&y2=&y3=&hash=" + md5("SD" + std::string(kKey)), 403,
         "bad signature"},
    };
    for (const auto& c : cases) {
        const auto res = server.get(c.target);
        ASSERT_TRUE(res) << c.target;
        EXPECT_EQ(res->status, c.status) << c.target;
        EXPECT_EQ(res->body, c.body) << c.target;
    }
    // Checked after all the cases, so a row left by even one refused request would show here.
    EXPECT_TRUE(server.storage().counts().empty());
}

TEST_P(Suggestion, TextsAtTheirCapsFitTheRequestSizeCap) {
    TestServer server(GetParam());
    const std::string emoji = "\xf0\x9f\x98\x80";
    // The longest UTF-8 characters are four bytes, and each byte is escaped to three characters,
    // so one emoji takes 12 in the target. This makes the longest target that texts within their
    // caps can produce.
    const SuggestionText longest{
        repeat(emoji, protocol::kMaxQuestionLength), repeat(emoji, protocol::kMaxAnswerLength),
        repeat(emoji, protocol::kMaxAnswerLength), repeat(emoji, protocol::kMaxAnswerLength),
        repeat(emoji, protocol::kMaxAnswerLength)};
    const auto res = server.get(suggestionTarget(longest));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const auto pending = server.storage().nextPending("velora", 1);
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->text.soru, longest.soru);
}

INSTANTIATE_TEST_SUITE_P(Backends, Suggestion, kEachBackend, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
