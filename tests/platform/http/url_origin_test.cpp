#include "platform/http/url_origin.h"

#include <gtest/gtest.h>

namespace velora::platform {
namespace {

TEST(UrlOrigin, SchemeHostAndPortMakeTheOrigin) {
    const struct {
        const char* url;
        const char* origin;
    } cases[] = {
        {"https://Quiz.Example/dorvak/display.php", "https://quiz.example:443"},
        {"http://quiz.example/", "http://quiz.example:80"},
        {"HTTP://quiz.example:8080", "http://quiz.example:8080"},
        {"http://quiz.example:080/x", "http://quiz.example:80"},
        {"https://user:pw@quiz.example/", "https://quiz.example:443"},
        {"http://[::1]:9000/a", "http://[::1]:9000"},
        {"http://127.0.0.1?x", "http://127.0.0.1:80"},
        {"ftp://quiz.example/", ""},
        {"https:///dorvak/", ""},
        {"/dorvak/display.php", ""},
        {"http://quiz.example:8o/", ""},
        {"http://[::1/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(originOf(c.url), c.origin) << c.url;
    }
    EXPECT_TRUE(sameOrigin("http://a.example/x", "http://A.example:80/y?z"));
    EXPECT_FALSE(sameOrigin("http://a.example/", "https://a.example/"));
    EXPECT_FALSE(sameOrigin("http://a.example/", "http://a.example:81/"));
    EXPECT_FALSE(sameOrigin("http://a.example/", "http://b.example/"));
    EXPECT_FALSE(sameOrigin("ftp://a/", "ftp://a/"));
}

}  // namespace
}  // namespace velora::platform
