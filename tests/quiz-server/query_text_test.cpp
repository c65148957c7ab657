#include "quiz-server/http/query_text.h"

#include <gtest/gtest.h>

namespace velora::quiz_server {
namespace {

struct DecodeCase {
    const char* query;
    const char* key;
    const char* expected;
};

// Pairs are split before escapes are decoded: x%26score%3d99&score=1 has two pairs, and the
// escaped & and = stay inside the name. Only the first bare = ends a key, so a=1=2 gives 1=2.
TEST(Query, DecodesPlusAsBlankAndEscapesAsBytes) {
    const DecodeCase cases[] = {
        {"name=Deniz+Kerem", "name", "Deniz Kerem"},
        {"name=a%2bb%3dc", "name", "a+b=c"},
        {"name=a%2Bb", "name", "a+b"},
        {"name=50%25", "name", "50%"},
        {"name=g%c3%bcne%c5%9f", "name",
         "g\xc3\xbc"
         "ne\xc5\x9f"},
        {"name=x%26score%3d99&score=1", "name", "x&score=99"},
        {"name=(x)*-._~", "name", "(x)*-._~"},
        {"y1=&name=a", "y1", ""},
        {"flag&name=a", "flag", ""},
        {"a=1=2", "a", "1=2"},
        {"&&name=a&", "name", "a"},
    };
    for (const auto& c : cases) {
        const auto parsed = Query::parse(c.query);
        ASSERT_TRUE(std::holds_alternative<Query>(parsed)) << c.query;
        const auto value = std::get<Query>(parsed).get(c.key);
        ASSERT_TRUE(value.has_value()) << c.query;
        EXPECT_EQ(*value, c.expected) << c.query;
    }
}

// Keys are compared after decoding: na%6de is name, so it repeats the plain key after it. A repeat
// is refused even when both values are equal.
TEST(Query, RefusesMalformedEscapesAndRepeatedKeys) {
    for (const char* query : {"name=%", "name=%4", "name=%zz", "name=a%g1", "name=a&name=a",
                              "name=a&name=b", "na%6de=a&name=b"}) {
        EXPECT_TRUE(std::holds_alternative<std::string>(Query::parse(query))) << query;
    }
}

TEST(Query, TakesTheQueryOfATarget) {
    const auto parsed = Query::fromTarget("/dorvak/display.php?app=velora");
    ASSERT_TRUE(std::holds_alternative<Query>(parsed));
    EXPECT_EQ(std::get<Query>(parsed).get("app"), "velora");
    EXPECT_FALSE(std::get<Query>(parsed).get("name").has_value());

    // A target without a question mark gives an empty Query, not an error.
    const auto none = Query::fromTarget("/dorvak/display.php");
    ASSERT_TRUE(std::holds_alternative<Query>(none));
    EXPECT_FALSE(std::get<Query>(none).get("app").has_value());
}

}  // namespace
}  // namespace velora::quiz_server
