#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/http/curl_http_client.h"
#include "protocol/md5.h"
#include "tests/game/game_fixture.h"

namespace velora::game {
namespace {

constexpr const char* kKey = "velorasinyalkz";

// The score script on loopback: it decodes the query as a PHP script would,
// checks the signature over name, score and key, and answers from a queue.
class ScoreServer {
  public:
    ScoreServer() {
        server_.Get("/dorvak/addscore.php", [this](const httplib::Request& request,
                                                   httplib::Response& response) {
            std::lock_guard lock(mutex_);
            targets_.push_back(request.target);
            names_.push_back(request.get_param_value("name"));
            const std::string expected = protocol::md5Hex(request.get_param_value("name") +
                                                          request.get_param_value("score") + kKey);
            signatureOk_.push_back(request.get_param_value("hash") == expected);
            const auto [status, body] =
                replies_.empty() ? std::pair{200, std::string("7")} : replies_.front();
            if (!replies_.empty()) {
                replies_.pop_front();
            }
            response.status = status;
            response.set_content(body, "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~ScoreServer() {
        server_.stop();
        thread_.join();
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/dorvak/"; }
    void reply(int status, std::string body) {
        std::lock_guard lock(mutex_);
        replies_.emplace_back(status, std::move(body));
    }
    std::vector<std::string> targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    std::vector<std::string> names() const {
        std::lock_guard lock(mutex_);
        return names_;
    }
    std::vector<bool> signatures() const {
        std::lock_guard lock(mutex_);
        return signatureOk_;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::deque<std::pair<int, std::string>> replies_;
    std::vector<std::string> targets_;
    std::vector<std::string> names_;
    std::vector<bool> signatureOk_;
};

class ScoreSubmission : public ::testing::Test {
  protected:
    ScoreSubmission() : game_({server_.baseUrl(), kKey}) { game_.t.engine.setHttp(&http_); }

    // Loses the first question after scoring `points` on none: score 0 unless
    // the test answers first.
    void endGame() {
        game_.t.advance(3);
        game_.t.advance(1);
        game_.answer(true);  // 14 points
        game_.t.advance(2);
        game_.answer(false);
        game_.t.advance(1.5);
        ASSERT_TRUE(game_.game->bitti->active());
    }
    void send(const std::string& name) {
        game_.game->nick->setText(name);
        game_.t.press("gonder");
    }
    void waitForReply() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (http_.inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            game_.t.frame(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        game_.t.frame(0);
    }
    platform::TextLabel& durum() { return *game_.game->durum; }
    platform::Button& gonder() { return *game_.game->gonder; }

    ScoreServer server_;
    testing::GameFixture game_;
    platform::CurlHttpClient http_{
        game_.t.engine.mainThread(), game_.t.log, {.caFile = "", .redirectSchemes = "http"}};
};

TEST_F(ScoreSubmission, TheTypedNameArrivesIntactAndSignedAndThePlaceIsShown) {
    endGame();
    durum().setColor(platform::kGray);
    send("Deniz & Ece+ş");
    EXPECT_FALSE(gonder().interactable());
    waitForReply();
    ASSERT_EQ(server_.names().size(), 1u);
    EXPECT_EQ(server_.names()[0], "Deniz & Ece+ş");
    EXPECT_TRUE(server_.signatures()[0]);
    EXPECT_EQ(server_.targets()[0],
              "/dorvak/addscore.php?app=velora&name=Deniz+%26+Ece%2b%c5%9f&score=14&hash=" +
                  protocol::md5Hex("Deniz & Ece+ş14" + std::string(kKey)));
    EXPECT_EQ(durum().text(), "7. Oldunuz Tebrikler!");
    EXPECT_EQ(durum().color(), platform::kGray);
    EXPECT_FALSE(gonder().interactable());
}

TEST_F(ScoreSubmission, RepliesDecideTheMessage) {
    struct Case {
        int status;
        const char* body;
        const char* message;
        bool buttonAgain;
    };
    const Case kCases[] = {
        {200, "0", "Puanınız Gönderildi!", false},
        {200, "0\n", "0\n. Oldunuz Tebrikler!", false},
        {200, "", ". Oldunuz Tebrikler!", false},
        {404, "not here", "İnternet Bağlantınızı Kontrol Edin!", true},
        {500, "", "İnternet Bağlantınızı Kontrol Edin!", true},
    };
    endGame();
    for (const Case& c : kCases) {
        gonder().setInteractable(true);
        server_.reply(c.status, c.body);
        send("Ece");
        waitForReply();
        EXPECT_EQ(durum().text(), c.message) << c.status << " " << c.body;
        EXPECT_EQ(gonder().interactable(), c.buttonAgain) << c.status << " " << c.body;
    }
}

TEST_F(ScoreSubmission, AFailedSendCanBeRepeatedWithTheSameUrlAndAnEmptyNameSendsNothing) {
    endGame();
    send("");
    EXPECT_EQ(durum().text(), "Lütfen İsim Girin!");
    EXPECT_TRUE(gonder().interactable());
    EXPECT_TRUE(server_.targets().empty());

    server_.reply(503, "busy");
    send(" ");
    waitForReply();
    EXPECT_EQ(durum().text(), "İnternet Bağlantınızı Kontrol Edin!");
    ASSERT_TRUE(gonder().interactable());
    game_.t.press("gonder");
    waitForReply();
    ASSERT_EQ(server_.targets().size(), 2u);
    EXPECT_EQ(server_.targets()[0], server_.targets()[1]);
    EXPECT_EQ(server_.names()[0], " ");
    EXPECT_TRUE(server_.signatures()[1]);
    EXPECT_EQ(durum().text(), "7. Oldunuz Tebrikler!");
}

}  // namespace
}  // namespace velora::game
