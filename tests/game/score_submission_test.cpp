/*
 * Sends a score from the end screen to a server double over HTTP, and checks the request, the
 * message shown and whether the button can be pressed again. A test calls endGame first, because
 * the name field and the send button belong to the end panel. It then calls send, and waitForReply
 * runs the engine until the reply has been handled. The game and the double are given the same
 * key, without which the signatures would not agree.
 */
#include <gtest/gtest.h>

#include "protocol/md5.h"
#include "tests/game/game_fixture.h"
#include "tests/support/quiz_server_double.h"
#include "tests/support/settle.h"

namespace velora::game {
namespace {

constexpr const char* kKey = "velorasinyalkz";

class ScoreSubmission : public ::testing::Test {
  protected:
    // Loses the first question after scoring `points` on none: score 0 unless
    // the test answers first.
    void endGame() {
        game_.t.advance(3);
        game_.t.advance(1);
        game_.answer(testing::GameFixture::Answer::Right);  // 14 points
        game_.t.advance(2);
        game_.answer(testing::GameFixture::Answer::Wrong);
        game_.t.advance(1.5);
        // A failed ASSERT leaves only this function, so the calling test would still go on.
        ASSERT_TRUE(game_.game()->bitti->active());
    }
    void send(const std::string& name) {
        game_.game()->nick->setText(name);
        game_.t.press("gonder");
    }
    void waitForReply() { testing::settle(game_.t.engine, 0); }
    std::vector<std::string> targets() const {
        std::vector<std::string> targets;
        for (const auto& request : server_.seen(testing::Script::AddScore)) {
            targets.push_back(request.target);
        }
        return targets;
    }
    std::string name(std::size_t index) const {
        return server_.seen(testing::Script::AddScore).at(index).param("name");
    }
    platform::TextLabel& durum() { return *game_.game()->durum; }
    platform::Button& gonder() { return *game_.game()->gonder; }

    // Declared before game_, which is built from its address; members are destroyed in reverse
    // order, so the server also outlives the game.
    testing::QuizServerDouble server_{kKey};
    testing::GameFixture game_{testing::hostWithServer(server_.baseUrl(), kKey)};
};

TEST_F(ScoreSubmission, TheTypedNameArrivesIntactAndSignedAndThePlaceIsShown) {
    endGame();
    durum().setColor(platform::kGray);
    send("Deniz & Ece+ş");
    // The button goes off with the press, before a reply is in, so a second press cannot send the
    // score twice.
    EXPECT_FALSE(gonder().interactable());
    waitForReply();
    ASSERT_EQ(targets().size(), 1u);
    EXPECT_EQ(name(0), "Deniz & Ece+ş");
    // In the address a blank becomes +, & becomes %26, + becomes %2b and the two bytes of ş become
    // %c5%9f. The hash is taken over the name as typed, followed directly by the score and the
    // key.
    EXPECT_EQ(targets()[0],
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
    // Only a body of exactly "0" gets the plain message; other bodies with status 200 are put in
    // front of the congratulation as they are, even an empty one. An error status turns the button
    // back on.
    const Case kCases[] = {
        {200, "0", "Puanınız Gönderildi!", false},
        {200, "0\n", "0\n. Oldunuz Tebrikler!", false},
        {200, "", ". Oldunuz Tebrikler!", false},
        {404, "not here", "İnternet Bağlantınızı Kontrol Edin!", true},
        {500, "", "İnternet Bağlantınızı Kontrol Edin!", true},
    };
    endGame();
    for (const Case& c : kCases) {
        // A successful send leaves the button off, so it has to be turned on by hand for the next
        // case.
        gonder().setInteractable(true);
        server_.queue(testing::Script::AddScore, {c.status, c.body});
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
    EXPECT_TRUE(targets().empty());

    server_.queue(testing::Script::AddScore, {503, "busy"});
    // A single blank is not an empty name, so this one is sent.
    send(" ");
    waitForReply();
    EXPECT_EQ(durum().text(), "İnternet Bağlantınızı Kontrol Edin!");
    ASSERT_TRUE(gonder().interactable());
    game_.t.press("gonder");
    waitForReply();
    ASSERT_EQ(targets().size(), 2u);
    EXPECT_EQ(targets()[0], targets()[1]);
    EXPECT_EQ(name(0), " ");
    // The double answers 403 to a bad signature, so the place means it held.
    EXPECT_EQ(durum().text(), "7. Oldunuz Tebrikler!");
}

}  // namespace
}  // namespace velora::game
