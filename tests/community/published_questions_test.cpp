#include "community/published_questions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/http/http_client.h"
#include "platform/kept_text.h"
#include "tests/support/temp_dir.h"

namespace velora::community {
namespace {

const std::string kBase = "https://quiz.example/dorvak/";

// A feed of `count` questions as questions.php writes it.
std::string feed(int count, int firstId = 1) {
    std::string json = R"({"questions":[)";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(firstId + i);
        json += (i == 0 ? "" : ",");
        json += R"({"dogru":"Ud )" + n + R"(","id":)" + n +
                R"(,"published_at":1767560400,"soru":"Nevin hangi çalgıyı çalar? )" + n +
                R"(","y1":"Ney","y2":"Kanun","y3":""})";
    }
    return json + R"(],"version":12})";
}

std::string question(const std::string& members) {
    return R"({"questions":[{)" + members + R"(}],"version":1})";
}

TEST(FeedParse, TakesWhatTheGameCouldHaveSentAndLeavesOutTheRest) {
    const std::string good = R"("id":7,"soru":"Soru?","dogru":"Ud","y1":"Ney","y2":"","y3":"")";
    const std::string longQuestion(201, 'a');
    const struct {
        const char* what;
        std::string json;
        std::optional<std::size_t> questions;
    } cases[] = {
        {"a whole feed", feed(3), 3},
        {"an empty feed", R"({"questions":[],"version":0})", 0},
        {"one good question", question(good), 1},
        {"an id given as digits, as a PHP server writes it",
         question(R"("id":"7","soru":"Soru?","dogru":"Ud")"), 1},
        {"not JSON", "<html>404</html>", std::nullopt},
        {"an array, not an object", "[]", std::nullopt},
        {"no questions member", R"({"version":3})", std::nullopt},
        {"questions not an array", R"({"questions":{}})", std::nullopt},
        {"a question that is not an object", R"({"questions":[7]})", 0},
        {"no id", question(R"("soru":"Soru?","dogru":"Ud")"), 0},
        {"id 0", question(R"("id":0,"soru":"Soru?","dogru":"Ud")"), 0},
        {"id of the wrong type", question(R"("id":[1],"soru":"Soru?","dogru":"Ud")"), 0},
        {"an empty question", question(R"("id":1,"soru":"","dogru":"Ud")"), 0},
        {"no right answer", question(R"("id":1,"soru":"Soru?")"), 0},
        {"a question past its cap",
         question(R"("id":1,"soru":")" + longQuestion + R"(","dogru":"Ud")"), 0},
        {"a question at its cap in Turkish letters",
         question(R"("id":1,"soru":")" +
                  [] {
                      std::string s;
                      for (int i = 0; i < 200; ++i)
                          s += "ş";
                      return s;
                  }() +
                  R"(","dogru":"Ud")"),
         1},
        {"a control character", question(R"("id":1,"soru":"So\u001bru","dogru":"Ud")"), 0},
        {"a line end in an answer", question(R"("id":1,"soru":"Soru","dogru":"U\nd")"), 0},
        {"a NUL byte", std::string(R"({"questions":[]})") + '\0', std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = PublishedQuestions::parse(c.json);
        ASSERT_EQ(parsed.has_value(), c.questions.has_value()) << c.what;
        if (parsed) {
            EXPECT_EQ(parsed->size(), *c.questions) << c.what;
        }
    }
}

platform::HttpOutcome reply(long status, std::string body = {}, std::string etag = {}) {
    std::string error = status >= 400 ? std::to_string(status) + " Error" : "";
    return {std::move(error), std::move(body), status, std::move(etag)};
}

// The copy beside the store, in a real file.
class FeedCopy : public ::testing::Test {
  protected:
    std::filesystem::path file() const { return dir_.path() / "store.questions"; }
    void writeFile(const std::string& text) const {
        std::ofstream(file(), std::ios::binary) << text;
    }

    testing::TempDir dir_;
    platform::FileKeptText copy_{file()};
};

TEST_F(FeedCopy, AFeedIsKeptAndReadBackForTheSameServerOnly) {
    {
        PublishedQuestions first(kBase, copy_);
        EXPECT_FALSE(first.serverHasFeed());
        first.take(reply(200, feed(12), "\"abc\""));
        EXPECT_EQ(first.state(), FeedState::Answered);
        EXPECT_TRUE(first.open());
    }
    PublishedQuestions again(kBase, copy_);
    EXPECT_FALSE(again.serverHasFeed());
    again.readCopy();
    EXPECT_EQ(again.state(), FeedState::Unknown);
    EXPECT_TRUE(again.serverHasFeed());
    EXPECT_EQ(again.questions().size(), 12u);
    EXPECT_EQ(again.questions()[0].soru, "Nevin hangi çalgıyı çalar? 1");
    EXPECT_EQ(again.etag(), "\"abc\"");
    // The tag's 304 confirms the copy.
    again.take(reply(304, "", "\"abc\""));
    EXPECT_EQ(again.state(), FeedState::Answered);
    EXPECT_EQ(again.questions().size(), 12u);

    PublishedQuestions elsewhere("https://other.example/dorvak/", copy_);
    elsewhere.readCopy();
    EXPECT_FALSE(elsewhere.serverHasFeed());
    EXPECT_TRUE(elsewhere.questions().empty());
}

TEST_F(FeedCopy, ADamagedOrOversizedCopyReadsAsNone) {
    const std::string heading = "velora-feed 1\n" + kBase + "\n\"t\"\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"cut in its JSON", heading + feed(3).substr(0, 40)},
        {"not a copy at all", "DevID=12345678\n"},
        {"another heading", "velora-feed 9\n" + kBase + "\n\"t\"\n" + feed(3)},
        {"no line after the tag", "velora-feed 1\n" + kBase + "\n\"t\""},
        {"past the cap", heading + feed(3) + std::string(PublishedQuestions::kMaxCopyBytes, ' ')},
    };
    for (const auto& c : cases) {
        writeFile(c.text);
        PublishedQuestions read(kBase, copy_);
        read.readCopy();
        EXPECT_FALSE(read.serverHasFeed()) << c.what;
        EXPECT_TRUE(read.questions().empty()) << c.what;
        EXPECT_EQ(read.etag(), "") << c.what;
    }
    writeFile(heading + feed(3));
    PublishedQuestions whole(kBase, copy_);
    whole.readCopy();
    EXPECT_EQ(whole.questions().size(), 3u);
}

TEST_F(FeedCopy, EachAnswerMovesTheFeedAsItShould) {
    PublishedQuestions feedHeld(kBase, copy_);
    feedHeld.take(reply(200, feed(4), "\"v1\""));
    // A feed that came in this run is not replaced by an older copy.
    feedHeld.readCopy();
    const struct {
        const char* what;
        platform::HttpOutcome outcome;
        FeedState state;
        std::size_t questions;
        const char* etag;
    } steps[] = {
        {"no connection keeps the feed",
         {"Couldn't connect to server", ""},
         FeedState::Answered,
         4,
         "\"v1\""},
        {"a reply that is no feed keeps it", reply(200, "<html>", "\"x\""), FeedState::Answered, 4,
         "\"v1\""},
        {"a server error keeps it", reply(500, "oops"), FeedState::Answered, 4, "\"v1\""},
        {"unchanged", reply(304, "", "\"v1\""), FeedState::Answered, 4, "\"v1\""},
        {"a newer feed", reply(200, feed(11), "\"v2\""), FeedState::Answered, 11, "\"v2\""},
        {"a tag that would break the header it goes back in",
         reply(200, feed(11), "\"v3\"\r\nX-Injected: 1"), FeedState::Answered, 11, ""},
        {"a newer feed again", reply(200, feed(11), "\"v2\""), FeedState::Answered, 11, "\"v2\""},
        {"a server without the feed drops it", reply(404, "no such script"), FeedState::Missing, 0,
         ""},
        {"a 304 for no feed held is no feed", reply(304), FeedState::Missing, 0, ""},
    };
    for (const auto& step : steps) {
        feedHeld.take(step.outcome);
        EXPECT_EQ(feedHeld.state(), step.state) << step.what;
        EXPECT_EQ(feedHeld.questions().size(), step.questions) << step.what;
        EXPECT_EQ(feedHeld.etag(), step.etag) << step.what;
    }
    // Nor is it played offline in the next run.
    PublishedQuestions next(kBase, copy_);
    next.readCopy();
    EXPECT_FALSE(next.serverHasFeed());
}

}  // namespace
}  // namespace velora::community
