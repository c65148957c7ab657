#include <sys/resource.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>

#include "quiz-server/routes/maintainer_gate.h"
#include "quiz-server/routes/maintainer_password.h"
#include "quiz-server/storage/data_dir.h"
#include "quiz-server/storage/maintainer_reports.h"
#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

// A hash as cheap as it gets, so the tests do not spend seconds on PBKDF2;
// the server reads the count from the record.
void setPassword(const TestServer& server, std::string_view password) {
    // Tests call this once the server object exists, so they rely on the record being picked up
    // after construction. The record ends in a newline here and has none in the gate test below;
    // both forms must be accepted.
    replaceFile(server.passwordFile(), hashPassword(password, 1) + "\n", 0600);
}

httplib::Headers basicAuth(std::string_view user, std::string_view password) {
    return {httplib::make_basic_authentication_header(std::string(user), std::string(password))};
}

TEST(LeaderboardPage, ShowsTheBoardInDisplayOrderWithNamesEscaped) {
    ServerConfig config = testConfig();
    config.routes.boardLength = 3;
    TestServer server(config);
    for (const auto& [name, score] :
         std::vector<std::pair<std::string, std::string>>{{"<b>Kalın</b> & \"tırnak\"", "40"},
                                                          {"Ece", "90"},
                                                          {"Gizli", "500"},
                                                          {"Deniz", "40"},
                                                          {"Son", "1"}}) {
        ASSERT_EQ(server.get(scoreTarget(name, score))->status, 200) << name;
    }
    ASSERT_TRUE(server.storage().hideName("velora", "Gizli"));
    const auto res = server.get("/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    const std::string& page = res->body;
    // The same entries as display.php, in its order: the hidden name left
    // out, equal scores by who reached them first, at most the board's length.
    const auto first = page.find("<td><bdi>Ece</bdi></td>");
    const auto second =
        page.find("<td><bdi>&lt;b&gt;Kalın&lt;/b&gt; &amp; &quot;tırnak&quot;</bdi></td>");
    const auto third = page.find("<td><bdi>Deniz</bdi></td>");
    ASSERT_NE(first, std::string::npos) << page;
    ASSERT_NE(second, std::string::npos) << page;
    ASSERT_NE(third, std::string::npos) << page;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_EQ(page.find("Gizli"), std::string::npos);
    EXPECT_EQ(page.find("Son"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
}

TEST(LeaderboardPage, NamesAnotherAppByQueryAndRefusesABadOne) {
    TestServer server;
    ASSERT_EQ(server.get(scoreTarget("Öteki", "5", kKey, "other"))->status, 200);
    EXPECT_EQ(server.get("/")->body.find("Öteki"), std::string::npos);
    EXPECT_NE(server.get("/?app=other")->body.find("<td><bdi>Öteki</bdi></td>"), std::string::npos);
    EXPECT_NE(server.get("/")->body.find("Henüz skor yok."), std::string::npos);
    EXPECT_EQ(server.get("/?app=a%2Fb")->status, 400);
    EXPECT_EQ(server.get("/index.html")->status, 404);
}

class Health : public OnEachBackend {};

TEST_P(Health, AnswersOkWhileTheDatabaseAnswersAndTakesWrites) {
    TestServer server(GetParam());
    const auto res = server.get("/healthz");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "ok");
    const auto head = server.head("/healthz");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->body, "");
}

// A full disk, as the process's file size limit makes one: a write past the
// first 4 KiB of any file fails (SIGXFSZ ignored, so it only fails).
class FullDisk {
  public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = saved_;
        full.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit saved_{};
};

TEST(HealthOnAFullDisk, SaysWhyWhileWritesCannotCommit) {
    ServerConfig config = testConfig();
    config.routes.boardLength = 3;
    TestServer server(config);
    ASSERT_EQ(server.get(scoreTarget("Ece", "90"))->status, 200);
    ASSERT_EQ(server.get("/healthz")->body, "ok");
    {
        FullDisk full;
        const auto health = server.get("/healthz");
        ASSERT_TRUE(health);
        EXPECT_EQ(health->status, 503);
        EXPECT_TRUE(health->body.starts_with("writes failing: ")) << health->body;
        EXPECT_EQ(server.get(scoreTarget("Can", "80"))->status, 500);
        EXPECT_EQ(server.get("/dorvak/display.php?app=velora")->body, "Ece,90");
    }
    const auto health = server.get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok");
    EXPECT_EQ(server.get(scoreTarget("Can", "80"))->status, 200);
}

TEST(MaintainerPages, StayShutWithoutAPasswordSet) {
    TestServer server;
    for (const char* path : {"/maintainer", "/maintainer/approved.json"}) {
        // Credentials are sent on purpose: the 403 then comes from no password being set, not from
        // a missing login, which gets 401.
        const auto res = server.get(path, basicAuth("maintainer", "anything at all"));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 403) << path;
        EXPECT_NE(res->body.find("quiz-server set-password"), std::string::npos) << path;
    }
}

TEST(MaintainerPages, AskForThePasswordAndRefuseAWrongOne) {
    TestServer server;
    setPassword(server, "doğru parola");
    // In turn: no header, a wrong password, the right one less its last letter, text that is not
    // base64, and the right password under another scheme.
    for (const httplib::Headers& headers :
         {httplib::Headers{}, basicAuth("maintainer", "yanlış parola"),
          basicAuth("maintainer", "doğru parol"), httplib::Headers{{"Authorization", "Basic !!"}},
          httplib::Headers{{"Authorization", "Bearer doğru parola"}}}) {
        const auto res = server.get("/maintainer", headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 401);
        EXPECT_EQ(res->get_header_value("WWW-Authenticate"),
                  "Basic realm=\"quiz-server maintainer\", charset=\"UTF-8\"");
        EXPECT_EQ(res->body.find("<table"), std::string::npos);
    }
}

TEST(MaintainerPages, ShowTheCountsAndTheExportWithThePassword) {
    TestServer server;
    setPassword(server, "doğru parola");
    ASSERT_EQ(server.get(scoreTarget("Ece", "12"))->status, 200);
    const int id = server.storage().addSuggestion("velora", {"<soru>", "d", "", "", ""});
    for (long long devid = 1; devid <= 3; ++devid) {
        ASSERT_EQ(server.get(voteTarget(id, "onayla", devid))->status, 200);
    }
    const auto page = server.get("/maintainer", basicAuth("any user", "doğru parola"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Cache-Control"), "no-store");
    EXPECT_NE(page->body.find("<h2>velora</h2>"), std::string::npos) << page->body;
    EXPECT_NE(page->body.find("<tr><th>Gönderilen skor</th><td class=\"n\">1</td></tr>"),
              std::string::npos)
        << page->body;
    EXPECT_NE(page->body.find("<tr><th>Onaylanan öneri</th><td class=\"n\">1</td></tr>"),
              std::string::npos)
        << page->body;
    EXPECT_NE(page->body.find("href=\"/maintainer/approved.json?app=velora\""), std::string::npos);

    const auto file = server.get("/maintainer/approved.json", basicAuth("m", "doğru parola"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->status, 200);
    EXPECT_EQ(file->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(file->body, exportApproved(server.storage(), "velora"));
    EXPECT_EQ(nlohmann::json::parse(file->body).at(0).at("soru"), "<soru>");
}

// A check costs a PBKDF2 hash, so an address gets only so many.
TEST(MaintainerPages, LimitThePasswordChecksOfAnAddress) {
    TestServer server;
    setPassword(server, "doğru parola");
    int refused = 0;
    // Stops at the first 429, so refused ends as 0 or 1, and the allowance has to run out within
    // 30 wrong guesses.
    for (int i = 0; i < 30 && refused == 0; ++i) {
        const auto res = server.get("/maintainer", basicAuth("m", "tahmin " + std::to_string(i)));
        ASSERT_TRUE(res);
        refused += res->status == 429 ? 1 : 0;
    }
    EXPECT_EQ(refused, 1);
    // The right password is turned away too, so the limit is applied before the password can
    // decide the outcome.
    EXPECT_EQ(server.get("/maintainer", basicAuth("m", "doğru parola"))->status, 429);
}

// The password crosses no network in clear: over plain HTTP only a client on
// the machine itself (a proxy in front) may send it.
TEST(MaintainerGate, TakesThePasswordOverTlsOrFromTheMachineOnly) {
    velora::testing::TempDir dir;
    const auto file = dir.path() / "maintainer-password";
    replaceFile(file, hashPassword("doğru parola", 1), 0600);
    MaintainerGate gate(file);
    struct Case {
        const char* address;
        bool secure;
        int refusal;  // 0: let through
    };
    // The third and fourth cases differ only in secure, which shows that TLS alone lets a remote
    // client in; both loopback forms pass without it.
    for (const Case& c :
         {Case{"127.0.0.1", false, 0}, Case{"::1", false, 0}, Case{"192.0.2.7", true, 0},
          Case{"192.0.2.7", false, 403}, Case{"2001:db8::1", false, 403}}) {
        HttpRequest req;
        req.remoteAddress = c.address;
        req.secure = c.secure;
        req.authorization = httplib::make_basic_authentication_header("m", "doğru parola").second;
        HttpReply res;
        EXPECT_EQ(gate.admit(req, res), c.refusal == 0) << c.address;
        if (c.refusal != 0) {
            EXPECT_EQ(res.status, c.refusal) << c.address;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Health, kEachBackend, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
