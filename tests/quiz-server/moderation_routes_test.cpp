#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/quiz-server/raw_connection.h"
#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

class VotesPerAddress : public OnEachBackend {};

constexpr long long kDevA = 10000001;
constexpr long long kDevB = 20000002;
constexpr long long kDevC = 30000003;
constexpr long long kDevD = 40000004;

class Moderation : public OnEachBackend {
  protected:
    void SetUp() override {
        OnEachBackend::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) {
            server = std::make_unique<TestServer>(config(), GetParam());
        }
    }
    virtual ServerConfig config() const { return testConfig(); }

    std::string fetchBody(long long devid) {
        const auto res = server->get(fetchTarget(devid));
        EXPECT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        return res ? res->body : "";
    }

    std::string fetchedSoru(long long devid) {
        const std::string body = fetchBody(devid);
        return body.empty() ? "" : nlohmann::json::parse(body).at("soru").get<std::string>();
    }

    int fetchedId(long long devid) {
        return nlohmann::json::parse(fetchBody(devid)).at("id").get<int>();
    }

    std::string vote(long long id, const char* olay, long long devid) {
        const auto res = server->get(voteTarget(id, olay, devid));
        return res ? res->body : "no reply";
    }

    std::unique_ptr<TestServer> server;
};

TEST_P(Moderation, FetchGivesAJsonRecordOrAnEmptyBody) {
    EXPECT_EQ(fetchBody(kDevA), "");
    ASSERT_EQ(server->get(suggestionTarget({"Kim? \xc5\x9f", "O \"x\"", "a", "", "c"}))->status,
              200);
    const auto res = server->get(fetchTarget(kDevA));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    const auto record = nlohmann::json::parse(res->body);
    ASSERT_TRUE(record.is_object());
    EXPECT_TRUE(record.at("id").is_number_integer());
    EXPECT_GT(record.at("id").get<int>(), 0);
    EXPECT_EQ(record.at("soru"), "Kim? \xc5\x9f");
    EXPECT_EQ(record.at("dogru"), "O \"x\"");
    EXPECT_EQ(record.at("y1"), "a");
    EXPECT_EQ(record.at("y2"), "");
    EXPECT_EQ(record.at("y3"), "c");
    EXPECT_EQ(record.size(), 6u);
}

TEST_P(Moderation, EachDeviceMovesOnAfterItsOwnVoteOrSkip) {
    server->get(suggestionTarget({"first", "d", "", "", ""}));
    server->get(suggestionTarget({"second", "d", "", "", ""}));
    const int first = fetchedId(kDevA);
    EXPECT_EQ(fetchedSoru(kDevA), "first");
    EXPECT_EQ(vote(first, "atla", kDevA), "ok!");
    EXPECT_EQ(fetchedSoru(kDevA), "second");
    EXPECT_EQ(fetchedSoru(kDevB), "first");
    const int second = fetchedId(kDevA);
    EXPECT_EQ(vote(second, "onayla", kDevA), "ok!");
    EXPECT_EQ(fetchBody(kDevA), "");
    EXPECT_EQ(fetchedSoru(kDevB), "first");
}

TEST_P(Moderation, OneVotePerDeviceAndQuestion) {
    server->get(suggestionTarget({"q", "d", "", "", ""}));
    const int id = fetchedId(kDevA);
    EXPECT_EQ(vote(id, "onayla", kDevA), "ok!");
    for (const char* again : {"onayla", "yanlis", "atla"}) {
        const auto res = server->get(voteTarget(id, again, kDevA));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 409);
        EXPECT_EQ(res->body, "already voted");
    }
    EXPECT_EQ(vote(id, "onayla", kDevB), "ok!");
    EXPECT_EQ(server->storage().counts().at("velora").pending, 1) << "two approvals, not four";
}

TEST_P(Moderation, ThreeApprovalsAcceptAndLeaveTheQueue) {
    server->get(suggestionTarget({"q", "d", "", "", ""}));
    const int id = fetchedId(kDevD);
    EXPECT_EQ(vote(id, "onayla", kDevA), "ok!");
    EXPECT_EQ(vote(id, "yanlis", kDevB), "ok!");
    EXPECT_EQ(vote(id, "atla", kDevC), "ok!");
    EXPECT_EQ(vote(id, "onayla", kDevC + 1), "ok!");
    EXPECT_TRUE(server->storage().approved("velora").empty());
    EXPECT_EQ(vote(id, "onayla", kDevC + 2), "ok!");
    const auto approved = server->storage().approved("velora");
    ASSERT_EQ(approved.size(), 1u);
    EXPECT_EQ(approved[0].approvals, 3);
    EXPECT_EQ(approved[0].rejections, 1);
    EXPECT_EQ(fetchBody(kDevD + 1), "");
    // A device that fetched it before the decision may still vote; it changes nothing.
    EXPECT_EQ(vote(id, "yanlis", kDevD), "ok!");
    EXPECT_EQ(server->storage().approved("velora").at(0).rejections, 1);
}

TEST_P(Moderation, ThreeWrongOrAlreadyAskedVotesReject) {
    server->get(suggestionTarget({"q", "d", "", "", ""}));
    const int id = fetchedId(kDevA);
    EXPECT_EQ(vote(id, "yanlis", kDevA), "ok!");
    EXPECT_EQ(vote(id, "soruldu", kDevB), "ok!");
    EXPECT_EQ(vote(id, "onayla", kDevC), "ok!");
    EXPECT_EQ(server->storage().counts().at("velora").pending, 1);
    EXPECT_EQ(vote(id, "soruldu", kDevD), "ok!");
    const auto counts = server->storage().counts().at("velora");
    EXPECT_EQ(counts.pending, 0);
    EXPECT_EQ(counts.rejected, 1);
    EXPECT_EQ(counts.votes, 4);
    EXPECT_TRUE(server->storage().approved("velora").empty());
    EXPECT_EQ(fetchBody(kDevA + 9), "");
}

TEST_P(Moderation, RefusalsNeverEndInOk) {
    server->get(suggestionTarget({"q", "d", "", "", ""}));
    server->get(suggestionTarget({"other app", "d", "", "", ""}, kKey, "other"));
    const int id = fetchedId(kDevA);
    const int otherId =
        nlohmann::json::parse(server->get(fetchTarget(kDevA, "other"))->body).at("id").get<int>();
    const std::string base = "/dorvak/kontrol.php?app=velora";
    struct Case {
        std::string target;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {voteTarget(0, "onayla", kDevA), 404, "unknown id"},
        {voteTarget(id + 1000, "onayla", kDevA), 404, "unknown id"},
        {voteTarget(-id, "onayla", kDevA), 404, "unknown id"},
        {voteTarget(otherId, "onayla", kDevA), 404, "unknown id"},
        {voteTarget(id, "ONAYLA", kDevA), 400, "unknown event"},
        {voteTarget(id, "begen", kDevA), 400, "unknown event"},
        {base + "&action=gotur&id=" + std::to_string(id) + "&devid=1", 400, "unknown event"},
        {base + "&action=gotur&olay=onayla&devid=1", 400, "bad id"},
        {base + "&action=gotur&id=x&olay=onayla&devid=1", 400, "bad id"},
        {base + "&action=gotur&id=" + std::to_string(id) + "&olay=onayla", 400, "bad devid"},
        {base + "&action=gotur&id=" + std::to_string(id) + "&olay=onayla&devid=-5", 400,
         "bad devid"},
        {base + "&action=gotur&id=" + std::to_string(id) + "&olay=onayla&devid=2147483648", 400,
         "bad devid"},
        {base + "&action=getir", 400, "bad devid"},
        {base + "&action=getir&devid=abc", 400, "bad devid"},
        {base + "&action=sil&devid=1", 400, "unknown action"},
        {base + "&devid=1", 400, "unknown action"},
    };
    for (const auto& c : cases) {
        const auto res = server->get(c.target);
        ASSERT_TRUE(res) << c.target;
        EXPECT_EQ(res->status, c.status) << c.target;
        EXPECT_EQ(res->body, c.body) << c.target;
    }
    EXPECT_EQ(server->storage().counts().at("velora").votes, 0);
}

class LowThresholds : public Moderation {
  protected:
    ServerConfig config() const override {
        ServerConfig c = testConfig();
        c.routes.thresholds = {1, 2};
        return c;
    }
};

TEST_P(LowThresholds, FollowTheConfiguredCounts) {
    server->get(suggestionTarget({"approve me", "d", "", "", ""}));
    server->get(suggestionTarget({"reject me", "d", "", "", ""}));
    const int approveMe = fetchedId(kDevA);
    EXPECT_EQ(vote(approveMe, "onayla", kDevA), "ok!");
    ASSERT_EQ(server->storage().approved("velora").size(), 1u);
    const int rejectMe = fetchedId(kDevB);
    EXPECT_EQ(vote(rejectMe, "yanlis", kDevB), "ok!");
    EXPECT_EQ(fetchedSoru(kDevC), "reject me");
    EXPECT_EQ(vote(rejectMe, "soruldu", kDevC), "ok!");
    EXPECT_EQ(fetchBody(kDevD), "");
    EXPECT_EQ(server->storage().counts().at("velora").rejected, 1);
}

// Votes carry no signature: without this rule one client with invented device
// ids would decide any suggestion.
TEST_P(VotesPerAddress, OneAddressCountsOnceForEachSuggestion) {
    ServerConfig config = testConfig();
    config.routes.oneVotePerAddress = true;
    config.routes.thresholds = VoteThresholds{2, 2};
    const auto server = std::make_unique<TestServer>(config, GetParam());
    const int first = server->storage().addSuggestion("velora", {"q1", "d", "", "", ""});
    const int second = server->storage().addSuggestion("velora", {"q2", "d", "", "", ""});
    const auto voteFrom = [&](const char* address, int id, const char* olay, long long devid) {
        RawConnection client(server->port(), address);
        client.send("GET " + voteTarget(id, olay, devid) +
                    " HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
        return std::string(bodyOf(client.readUntilClosed()));
    };
    struct Case {
        const char* address;
        int id;
        const char* olay;
        long long devid;
    };
    const Case cases[] = {
        {"127.0.0.2", first, "onayla", kDevA},
        // Kept and answered like any vote, so the player's queue goes on, but
        // the address has already counted for this suggestion.
        {"127.0.0.2", first, "onayla", kDevB},
        {"127.0.0.2", first, "yanlis", kDevC},
        {"127.0.0.2", second, "onayla", kDevA},
        {"127.0.0.3", first, "yanlis", kDevD},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(voteFrom(c.address, c.id, c.olay, c.devid), "ok!") << c.address << " " << c.id;
    }
    const auto counts = server->storage().counts().at("velora");
    EXPECT_EQ(counts.pending, 2);
    EXPECT_EQ(counts.votes, 5);
    EXPECT_EQ(voteFrom("127.0.0.3", second, "onayla", kDevB), "ok!");
    const auto approved = server->storage().approved("velora");
    ASSERT_EQ(approved.size(), 1u);
    EXPECT_EQ(approved[0].id, second);
    EXPECT_EQ(approved[0].approvals, 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, Moderation, kEachBackend, backendName);
INSTANTIATE_TEST_SUITE_P(Backends, LowThresholds, kEachBackend, backendName);
INSTANTIATE_TEST_SUITE_P(Backends, VotesPerAddress, kEachBackend, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
