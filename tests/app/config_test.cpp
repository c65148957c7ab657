#include "app/config.h"

#include <gtest/gtest.h>

namespace velora::app {
namespace {

TEST(ConfigText, GoodLinesAreTakenAndEveryOtherLineIsReportedAndSkipped) {
    const std::string text =
        "# a comment\n"
        "\n"
        "server_url = https://quiz.example/dorvak/\n"
        "secret_key=abcdefghijklmn\n"
        "  ad_app_key =  0123456789abcdef0123456789abcdef0123456789abcdef  \r\n"
        "store_link = https://store.example/velora\n"
        "mute = yes\n"
        "fullscreen = 1\n"
        "ad_fill = 0.25\n"
        "ad_load_seconds = 600\n"
        "ad_show_failure = 1\n"
        "ca_file = /etc/ca.pem\n"
        "log_file = /tmp/velora.log\n"
        "store_file = /tmp/velora.store\n"
        "no equals sign\n"
        "colour = blue\n"
        "secret_key = Geheim\n"
        "server_url = ftp://quiz.example/\n"
        "store_link = http://store.example/\n"
        "ad_app_key = 0123\n"
        "ad_fill = 1.5\n"
        "ad_load_seconds = -1\n"
        "mute = maybe\n"
        "request_stall_seconds = 0\n"
        "request_total_seconds = 2.5\n"
        "request_stall_seconds = 5\n"
        "request_total_seconds = 60\n";
    Config config;
    const std::vector<ConfigProblem> problems = applyConfigText(text, config);

    EXPECT_EQ(config.serverUrl, "https://quiz.example/dorvak/");
    EXPECT_EQ(config.secretKey, "abcdefghijklmn");
    EXPECT_EQ(config.adAppKey, "0123456789abcdef0123456789abcdef0123456789abcdef");
    EXPECT_EQ(config.storeLink, "https://store.example/velora");
    EXPECT_TRUE(config.mute);
    EXPECT_TRUE(config.fullscreen);
    EXPECT_EQ(config.adFill, 0.25);
    EXPECT_EQ(config.adLoadSeconds, 600);
    EXPECT_EQ(config.adShowFailure, 1);
    EXPECT_EQ(config.caFile, "/etc/ca.pem");
    EXPECT_EQ(config.logFile, "/tmp/velora.log");
    EXPECT_EQ(config.storePath, "/tmp/velora.store");
    EXPECT_EQ(config.requestStallSeconds, 5);
    EXPECT_EQ(config.requestTotalSeconds, 60);

    const std::vector<std::pair<int, std::string>> expected = {
        {15, "not a key = value line"},
        {16, "unknown setting \"colour\""},
        {17, "bad value for secret_key"},
        {18, "bad value for server_url"},
        {19, "bad value for store_link"},
        {20, "bad value for ad_app_key"},
        {21, "bad value for ad_fill"},
        {22, "bad value for ad_load_seconds"},
        {23, "bad value for mute"},
        {24, "bad value for request_stall_seconds"},
        {25, "bad value for request_total_seconds"},
    };
    ASSERT_EQ(problems.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(problems[i].line, expected[i].first);
        EXPECT_EQ(problems[i].message, expected[i].second);
        EXPECT_EQ(problems[i].message.find("Geheim"), std::string::npos)
            << "a wrong key is never repeated";
    }
}

TEST(ConfigText, ServerAddresses) {
    const std::pair<const char*, bool> cases[] = {
        {"https://quiz.example/dorvak/", true},
        {"http://127.0.0.1:8080/", true},
        {"https://quiz.example/dorvak", false},
        {"https://", false},
        {"https://quiz.example/a b/", false},
        {"https://quiz.example/?x=1/", false},
        {"ftp://quiz.example/", false},
        {"https://quiz.example/ş/", false},
        // No host, or a port no server can listen on.
        {"https:///", false},
        {"http://:8080/", false},
        {"http://127.0.0.1:99999/", false},
        {"http://127.0.0.1:0/", false},
        {"http://127.0.0.1:/", false},
        {"http://127.0.0.1:65535/", true},
        {"http://[::1]:8080/dorvak/", true},
        {"http://[::1/", false},
        {"https://user@quiz.example/", false},
    };
    for (const auto& [url, valid] : cases) {
        EXPECT_EQ(validServerUrl(url), valid) << url;
    }
}

}  // namespace
}  // namespace velora::app
