#include <gtest/gtest.h>

#include "quiz-server/routes/maintainer_password.h"
#include "quiz-server/storage/data_dir.h"
#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

constexpr std::string_view kPassword = "doğru parola";

class ReviewPage : public OnEachBackend {
  protected:
    void SetUp() override {
        OnEachBackend::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        server = std::make_unique<TestServer>(GetParam());
        // A hash as cheap as it gets; the server reads the count from the record.
        replaceFile(server->passwordFile(), hashPassword(kPassword, 1) + "\n", 0600);
        question = server->storage().addSuggestion(
            "velora", {"<b>Nevin</b> hangi çalgıyı çalar?", "Ud", "Ney", "Kanun", "Bağlama"});
        for (long long devid = 1; devid <= 3; ++devid) {
            ASSERT_EQ(server->get(voteTarget(question, "onayla", devid))->status, 200);
        }
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(server->port()); }

    httplib::Headers sameOrigin(std::string_view password = kPassword) const {
        return {{"Host", host()},
                {"Origin", "http://" + host()},
                httplib::make_basic_authentication_header("m", std::string(password))};
    }

    velora::testing::CheckedReply decide(
        const std::string& form, const httplib::Headers& headers,
        const std::string& type = "application/x-www-form-urlencoded") {
        return server->post("/maintainer/questions?app=velora", form, type, headers);
    }

    std::string page() {
        const auto reply =
            server->get("/maintainer/questions?app=velora",
                        {httplib::make_basic_authentication_header("m", std::string(kPassword))});
        EXPECT_EQ(reply->status, 200);
        return reply->body;
    }

    std::unique_ptr<TestServer> server;
    int question = 0;
};

TEST_P(ReviewPage, ShowsTheQueueEscapedWithItsForms) {
    const auto shut = server->get("/maintainer/questions?app=velora");
    EXPECT_EQ(shut->status, 401);
    const std::string body = page();
    EXPECT_NE(body.find("&lt;b&gt;Nevin&lt;/b&gt; hangi çalgıyı çalar?"), std::string::npos)
        << body;
    EXPECT_EQ(body.find("<b>Nevin"), std::string::npos);
    EXPECT_NE(body.find("<form method=\"post\" action=\"/maintainer/questions?app=velora\">"),
              std::string::npos);
    EXPECT_NE(body.find("value=\"publish\""), std::string::npos);
    EXPECT_NE(body.find("Henüz karar yok."), std::string::npos);
}

TEST_P(ReviewPage, TakesDecisionsFromItsOwnFormsAndKeepsThemOnThePage) {
    const std::string id = "id=" + std::to_string(question);
    const auto edited = decide(id + "&action=edit&soru=Nevin+hangi+%C3%A7alg%C4%B1y%C4%B1+"
                                    "%C3%A7al%C4%B1yor%3F&dogru=Ud&y1=Ney&y2=Kanun&y3=Saz",
                               sameOrigin());
    EXPECT_EQ(edited->status, 303);
    EXPECT_EQ(edited->get_header_value("Location"),
              "/maintainer/questions?app=velora#q" + std::to_string(question));
    const auto queue = server->storage().reviewQueue("velora");
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].state, ReviewState::Published);
    EXPECT_EQ(queue[0].text.soru, "Nevin hangi çalgıyı çalıyor?");
    EXPECT_EQ(queue[0].text.y3, "Saz");

    EXPECT_EQ(decide(id + "&action=withdraw", sameOrigin())->status, 303);
    const std::string body = page();
    EXPECT_NE(body.find("data-state=\"withdrawn\""), std::string::npos) << body;
    const auto trail = body.find("<table id=\"trail\">");
    ASSERT_NE(trail, std::string::npos) << body;
    const auto withdrawn = body.find("Yayından kaldırıldı</td>", trail);
    const auto published = body.find("Düzenlenip yayımlandı</td>", trail);
    ASSERT_NE(withdrawn, std::string::npos) << body;
    ASSERT_NE(published, std::string::npos) << body;
    EXPECT_LT(withdrawn, published);
    EXPECT_NE(body.find(" UTC</td>", trail), std::string::npos);
}

struct Refusal {
    const char* name;
    std::string form;
    httplib::Headers headers;
    std::string type;
    int status;
};

TEST_P(ReviewPage, RefusesAnyOtherFormAndChangesNothing) {
    const std::string id = "id=" + std::to_string(question);
    const std::string own = "http://" + host();
    const auto auth = httplib::make_basic_authentication_header("m", std::string(kPassword));
    const std::string form = "application/x-www-form-urlencoded";
    const Refusal kCases[] = {
        {"no origin", id + "&action=publish", {{"Host", host()}, auth}, form, 403},
        {"another site",
         id + "&action=publish",
         {{"Host", host()}, {"Origin", "https://example.org"}, auth},
         form,
         403},
        {"an opaque origin",
         id + "&action=publish",
         {{"Host", host()}, {"Origin", "null"}, auth},
         form,
         403},
        {"the other scheme",
         id + "&action=publish",
         {{"Host", host()}, {"Origin", "https://" + host()}, auth},
         form,
         403},
        {"a wrong password", id + "&action=publish", sameOrigin("yanlış"), form, 401},
        {"no password", id + "&action=publish", {{"Host", host()}, {"Origin", own}}, form, 401},
        {"not a form", id + "&action=publish", sameOrigin(), "text/plain", 415},
        {"no action", id, sameOrigin(), form, 400},
        {"an unknown action", id + "&action=delete", sameOrigin(), form, 400},
        {"a bad number", "id=x&action=publish", sameOrigin(), form, 400},
        {"a field twice", id + "&action=publish&action=reject", sameOrigin(), form, 400},
        {"no such question", "id=9999&action=publish", sameOrigin(), form, 404},
        {"withdrawing a waiting one", id + "&action=withdraw", sameOrigin(), form, 409},
        {"an edit with a field left empty",
         id + "&action=edit&soru=S&dogru=D&y1=a&y2=b&y3=", sameOrigin(), form, 400},
        {"an edit past the length",
         id + "&action=edit&soru=" + std::string(201, 'a') + "&dogru=D&y1=a&y2=b&y3=c",
         sameOrigin(), form, 400},
    };
    for (const Refusal& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto reply = decide(c.form, c.headers, c.type);
        EXPECT_EQ(reply->status, c.status);
        EXPECT_EQ(reply->get_header_value("Cache-Control"), "no-store");
    }
    EXPECT_TRUE(server->storage().reviewDecisions("velora", 0).empty());
    EXPECT_EQ(server->storage().reviewQueue("velora").at(0).state, ReviewState::Waiting);
    // Every other path still takes GET and HEAD only; this one says it takes POST.
    EXPECT_EQ(server->post("/maintainer", "", "text/plain", sameOrigin())->status, 405);
    httplib::Client other("127.0.0.1", server->port());
    const auto put = other.Put("/maintainer/questions?app=velora", sameOrigin(), id, form);
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 405);
    EXPECT_EQ(put->get_header_value("Allow"), "GET, HEAD, POST");
}

INSTANTIATE_TEST_SUITE_P(Backends, ReviewPage, kEachBackend, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
