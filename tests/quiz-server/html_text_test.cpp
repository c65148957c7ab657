#include "quiz-server/site/html_text.h"

#include <gtest/gtest.h>

namespace velora::quiz_server {
namespace {

TEST(HtmlEscape, LeavesNoMarkupAndNoBrokenBytes) {
    struct Case {
        std::string text;
        std::string html;
    };
    const Case cases[] = {
        {"Ayşe Çağlar", "Ayşe Çağlar"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"a & b", "a &amp; b"},
        {"&amp;", "&amp;amp;"},
        {"\" onmouseover='x'", "&quot; onmouseover=&#39;x&#39;"},
        {"ab\xff", "ab\xEF\xBF\xBD"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(htmlEscape(c.text), c.html) << c.text;
    }
}

}  // namespace
}  // namespace velora::quiz_server
