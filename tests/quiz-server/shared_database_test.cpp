// Several server instances on one database, as behind a load balancer, and
// many clients writing at once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/quiz-server/raw_connection.h"
#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

using namespace std::chrono_literals;

class ConcurrentVotes : public OnEachBackend {};
class SeveralInstances : public OnEachBackend {};

// A vote sent from `source` (a 127.x.y.z address), on a connection of its own.
std::string voteFrom(int port, const char* source, int id, const char* olay, long long devid) {
    RawConnection client(port, source);
    client.send("GET " + voteTarget(id, olay, devid) +
                " HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    return std::string(bodyOf(client.readUntilClosed()));
}

// Runs `body(i)` for i in [0, count) on as many threads, all let go at once.
template <typename Body>
void atOnce(int count, Body body) {
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            while (!go) {
                std::this_thread::yield();
            }
            body(i);
        });
    }
    go = true;
    for (auto& thread : threads) {
        thread.join();
    }
}

// Many devices vote the same suggestion at once through two instances: it is
// decided once, with exactly the threshold's votes counted.
TEST_P(ConcurrentVotes, CrossAThresholdExactlyOnce) {
    ServerConfig config = testConfig();
    config.routes.thresholds = VoteThresholds{3, 3};
    TestServer first(config, GetParam());
    TestServer second(config, first.database());
    const int approveMe = first.storage().addSuggestion("velora", {"a", "d", "", "", ""});
    const int splitMe = first.storage().addSuggestion("velora", {"b", "d", "", "", ""});
    constexpr int kDevices = 24;
    std::atomic<int> accepted{0};
    atOnce(kDevices * 2, [&](int i) {
        TestServer& via = i % 2 == 0 ? first : second;
        const int device = i / 2;
        const bool onFirst = i % 2 == 0;
        // Every device approves the first; on the second, half approve and half reject.
        const int id = onFirst ? approveMe : splitMe;
        const char* olay = onFirst || device % 2 == 0 ? "onayla" : "yanlis";
        const auto res = via.get(voteTarget(id, olay, 1000 + device));
        accepted += res && res->body == "ok!" ? 1 : 0;
    });
    EXPECT_EQ(accepted, kDevices * 2);
    const auto approved = first.storage().approved("velora");
    const auto counts = first.storage().counts().at("velora");
    EXPECT_EQ(counts.votes, kDevices * 2);
    EXPECT_EQ(counts.pending, 0);
    ASSERT_GE(approved.size(), 1u);
    EXPECT_EQ(approved[0].id, approveMe);
    EXPECT_EQ(approved[0].approvals, 3);
    EXPECT_EQ(approved[0].rejections, 0);
    if (approved.size() == 2) {
        EXPECT_EQ(approved[1].approvals, 3);
        EXPECT_LT(approved[1].rejections, 3);
    } else {
        EXPECT_EQ(counts.rejected, 1);
    }
}

// The per-address rule holds across instances: of the votes of one address,
// sent at once through both, only one counts.
TEST_P(ConcurrentVotes, CountOneVotePerAddressAcrossInstances) {
    ServerConfig config = testConfig();
    config.routes.oneVotePerAddress = true;
    config.routes.thresholds = VoteThresholds{3, 3};
    TestServer first(config, GetParam());
    TestServer second(config, first.database());
    const int id = first.storage().addSuggestion("velora", {"q", "d", "", "", ""});
    const char* addresses[] = {"127.0.0.2", "127.0.0.3"};
    constexpr int kDevicesPerAddress = 10;
    std::atomic<int> accepted{0};
    atOnce(2 * kDevicesPerAddress, [&](int i) {
        const int port = (i % 2 == 0 ? first : second).port();
        accepted += voteFrom(port, addresses[i % 2], id, "onayla", 5000 + i) == "ok!" ? 1 : 0;
    });
    EXPECT_EQ(accepted, 2 * kDevicesPerAddress);
    const auto counts = first.storage().counts().at("velora");
    EXPECT_EQ(counts.votes, 2 * kDevicesPerAddress);
    EXPECT_EQ(counts.pending, 1) << "two addresses, two counted votes, below three";
    EXPECT_EQ(voteFrom(second.port(), "127.0.0.4", id, "onayla", 9), "ok!");
    const auto approved = first.storage().approved("velora");
    ASSERT_EQ(approved.size(), 1u);
    EXPECT_EQ(approved[0].approvals, 3);
}

std::string boardOf(TestServer& server) {
    const auto res = server.get("/dorvak/display.php?app=velora");
    return res ? res->body : "no reply";
}

// What one instance shows once another has written: at once for the writer,
// and for the other after the database's notification, which comes within
// moments (the guard only stops a hang).
std::string boardOnceChanged(TestServer& server, const std::string& before) {
    std::string shown = boardOf(server);
    const auto guard = std::chrono::steady_clock::now() + 60s;
    while (shown == before && std::chrono::steady_clock::now() < guard) {
        std::this_thread::sleep_for(5ms);
        shown = boardOf(server);
    }
    return shown;
}

TEST_P(SeveralInstances, ShowOneBoardAndReplyOnePlace) {
    TestServer first(GetParam());
    TestServer second(testConfig(), first.database());
    EXPECT_EQ(boardOf(first), "");
    EXPECT_EQ(boardOf(second), "");
    EXPECT_EQ(first.get(scoreTarget("Ada", "10"))->body, "1");
    EXPECT_EQ(boardOf(first), "Ada,10");
    EXPECT_EQ(boardOnceChanged(second, ""), "Ada,10");
    EXPECT_EQ(second.get(scoreTarget("Bora", "20"))->body, "1");
    EXPECT_EQ(boardOf(second), "Bora,20|Ada,10");
    EXPECT_EQ(boardOnceChanged(first, "Ada,10"), "Bora,20|Ada,10");
    EXPECT_EQ(first.get(scoreTarget("Ada", "5"))->body, "2");
    EXPECT_EQ(second.get(scoreTarget("Ada", "30"))->body, "1");
    EXPECT_EQ(boardOnceChanged(first, "Bora,20|Ada,10"), "Ada,30|Bora,20");
    ASSERT_TRUE(first.database().open()->hideName("velora", "Ada"));
    EXPECT_EQ(boardOnceChanged(first, "Ada,30|Bora,20"), "Bora,20");
    EXPECT_EQ(boardOnceChanged(second, "Ada,30|Bora,20"), "Bora,20");
    ASSERT_TRUE(second.database().open()->unhideName("velora", "Ada"));
    EXPECT_EQ(boardOnceChanged(first, "Bora,20"), "Ada,30|Bora,20");
    EXPECT_EQ(boardOnceChanged(second, "Bora,20"), "Ada,30|Bora,20");
}

TEST_P(SeveralInstances, ShareTheRateLimitsOfEachAddress) {
    ServerConfig config = testConfig();
    config.routes.rates = RateLimits{2, 0, 0};
    TestServer first(config, GetParam());
    TestServer second(config, first.database());
    EXPECT_EQ(first.get(scoreTarget("a", "1"))->status, 200);
    EXPECT_EQ(second.get(scoreTarget("b", "1"))->status, 200);
    EXPECT_EQ(first.get(scoreTarget("c", "1"))->status, 429);
    EXPECT_EQ(second.get(scoreTarget("d", "1"))->status, 429);
    EXPECT_EQ(first.storage().counts().at("velora").submissions, 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, ConcurrentVotes, kEachBackend, backendName);
// SQLite keeps its rate limits in the process: its instances are one process.
INSTANTIATE_TEST_SUITE_P(Backends, SeveralInstances, kEachPostgres, backendName);

}  // namespace
}  // namespace velora::quiz_server::testing
