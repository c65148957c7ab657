#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "tests/suggest/screen_fixture.h"

namespace velora::suggest::testing {
namespace {

using platform::PressResult;
using Lines = std::vector<std::string>;

// The two records differ in the id and in all five texts, so a check for one cannot pass while the
// other is shown.
constexpr const char* kRecordA =
    R"({"id":17,"soru":"Deniz kimin kızı?","dogru":"Leyla","y1":"Aslı","y2":"Nur","y3":"Ece"})";
constexpr const char* kRecordB =
    R"({"id":18,"soru":"Kerem nerede doğdu?","dogru":"Kars","y1":"Van","y2":"Muş","y3":"Rize"})";

// The order has to match textsOf(), because the two arrays are compared position by position:
// index 1, "kontroldogru", is held against record.dogru.
constexpr std::array<const char*, 5> kReviewFields = {"kontrolsoru", "kontroldogru", "kontroly1",
                                                      "kontroly2", "kontroly3"};
// The vote test presses the buttons in this order and expects the events back in the order of its
// own kEvents, so a change here must be made there too.
constexpr std::array<const char*, 4> kVoteButtons = {"onayla", "yanlis", "soruldu", "atla"};

std::array<std::string, 5> reviewTexts(const ProgramRun& game) {
    std::array<std::string, 5> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = game.input(kReviewFields[i]).text();
    }
    return texts;
}

std::array<std::string, 5> textsOf(const soruClass& record) {
    return {record.soru, record.dogru, record.y1, record.y2, record.y3};
}

// All four vote buttons agree, or the view is broken.
void expectVoteButtons(const ProgramRun& game, bool interactable) {
    for (const char* name : kVoteButtons) {
        // One call checks all the buttons, so the message names the one that disagrees.
        EXPECT_EQ(game.button(name).interactable(), interactable) << name;
    }
}

// Text and colour are separate arguments because they can change separately: a failed vote
// replaces the text and leaves the colour alone.
void expectStatus(const ProgramRun& game, const std::string& text, platform::Color colour) {
    EXPECT_EQ(game.label("kontroldurum").text(), text);
    EXPECT_EQ(game.label("kontroldurum").color(), colour);
}

std::string devidDigits(const ProgramRun& game) {
    return std::to_string(game.oner().devidValue());
}

// --- the device id ---

using DeviceId = ScreenFourTest;

TEST_F(DeviceId, FirstStartDrawsAnEightDigitIdStoresItAndLogsNothing) {
    server.queue(Script::Fetch, {200, kRecordA});
    ProgramRun& game = start();
    game.settle();

    // The same id must turn up in three places: the controller, the settings file and the devid
    // parameter of the first fetch.
    const std::int32_t id = game.oner().devidValue();
    EXPECT_GE(id, 10000000);
    EXPECT_LE(id, 99999998);
    // storedDevId() opens the settings file anew, so this shows that the id was written out and
    // not just kept in memory.
    EXPECT_EQ(storedDevId(), id);
    // The fetch body is the only line: the drawn id is not logged.
    EXPECT_EQ(game.logLines(), Lines{kRecordA});
    const auto fetches = server.seen("kontrol.php");
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].target,
              "/dorvak/kontrol.php?app=velora&action=getir&devid=" + std::to_string(id));
}

TEST_F(DeviceId, LaterStartOfTheProgramReusesTheIdAndLogsIt) {
    start(1).settle();
    // Copied out now, because start(2) destroys this run before it creates the next one.
    const std::int32_t first = game().oner().devidValue();

    // Another seed: a second draw would give another id.
    ProgramRun& again = start(2);
    again.settle();
    EXPECT_EQ(again.oner().devidValue(), first);
    // An id that was read back is logged ahead of the fetch body. No reply is queued here, so that
    // body is the server's default "{}".
    EXPECT_EQ(again.logLines(), (Lines{std::to_string(first), "{}"}));
    EXPECT_EQ(server.seen("kontrol.php").back().param("devid"), std::to_string(first));
    EXPECT_EQ(storedDevId(), first);
}

struct StoredId {
    const char* name;
    std::int32_t stored;
    // True when the program must go on using the stored value, false when it must draw a new id
    // and overwrite it.
    bool kept;
};

class StoredDevId : public ScreenFourTest, public ::testing::WithParamInterface<StoredId> {};

TEST_P(StoredDevId, BelowTwoCountsAsNoId) {
    const StoredId& c = GetParam();
    {
        // The store and its silent log are both gone before start() opens the same file.
        platform::Log quiet;
        quiet.setStderr(false);
        platform::FileSettingsStore(settingsFile(), quiet).setInt("DevID", c.stored);
    }
    ProgramRun& game = start();
    game.settle();
    const std::int32_t id = game.oner().devidValue();
    EXPECT_EQ(storedDevId(), id);
    if (c.kept) {
        EXPECT_EQ(id, c.stored);
        // Only a kept id is logged: a stored 2 gives the lines "2" and "{}", while a stored 1
        // gives "{}" alone.
        EXPECT_EQ(game.logLines(), (Lines{std::to_string(c.stored), "{}"}));
    } else {
        EXPECT_GE(id, 10000000);
        EXPECT_LE(id, 99999998);
        EXPECT_EQ(game.logLines(), Lines{"{}"});
    }
}

INSTANTIATE_TEST_SUITE_P(Values, StoredDevId,
                         ::testing::Values(StoredId{"one", 1, false}, StoredId{"zero", 0, false},
                                           StoredId{"negative", -5, false},
                                           StoredId{"two", 2, true},
                                           StoredId{"eight_digits", 12345678, true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(DeviceId, CorruptSettingsFileGetsANewIdAndVotesStillWork) {
    {
        // The inner block closes the stream, so the bytes are in the file before the program reads
        // it.
        std::ofstream file(settingsFile(), std::ios::binary);
        file << "DevID=\xff\x00garbage\n" << std::string(3, '\0');
    }
    // The first record answers the opening fetch, the second the fetch that follows the accepted
    // vote. The vote itself gets the server's default reply.
    server.queue(Script::Fetch, {200, kRecordA});
    server.queue(Script::Fetch, {200, kRecordB});
    ProgramRun& game = start();
    game.settle();

    const std::int32_t id = game.oner().devidValue();
    EXPECT_GE(id, 10000000);
    EXPECT_LE(id, 99999998);
    EXPECT_EQ(storedDevId(), id);
    expectStatus(game, "Getirildi!", platform::kGreen);
    // The store reports the damage; the drawn id is still not logged.
    const Lines lines = game.logLines();
    // front() needs at least one line, so an empty log has to end the test here.
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().starts_with("Settings store:"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::to_string(id)), 0);

    game.press("kontrolbuton");
    EXPECT_EQ(game.press("onayla"), PressResult::Pressed);
    game.settle();
    const auto votes = server.seen("kontrol.php");
    // The three requests are the opening fetch, the vote at index 1 and the fetch that the vote
    // set off.
    ASSERT_EQ(votes.size(), 3u);
    EXPECT_EQ(votes[1].param("action"), "gotur");
    EXPECT_EQ(votes[1].param("devid"), std::to_string(id));
    EXPECT_EQ(reviewTexts(game), textsOf(*readSoruClass(kRecordB)));
}

// --- fetching ---

struct FetchCase {
    const char* name;
    std::string body;
    // Nothing when the body must leave the view fetching.
    std::optional<soruClass> shown;
};

class FetchBody : public ScreenFourTest, public ::testing::WithParamInterface<FetchCase> {};

// Each body arrives with status 200, so only its content decides. A readable one fills the fields
// and enables voting; an unreadable one leaves the view in its fetching state, with no error text.
TEST_P(FetchBody, FillsTheReviewOrStaysFetching) {
    const FetchCase& c = GetParam();
    server.queue(Script::Fetch, {200, c.body});
    ProgramRun& game = start();
    game.settle();

    // The body is logged whether or not it can be read, so this check stands before the two cases
    // part.
    EXPECT_EQ(game.logLines(), Lines{c.body});
    if (!c.shown) {
        expectStatus(game, "Getiriliyor...", platform::kGray);
        expectVoteButtons(game, false);
        // Nothing of a rejected body may get through. With "id_as_a_string" the question "Q" is
        // well formed by itself, yet neither the fields nor the controller's record may take it
        // over.
        EXPECT_EQ(reviewTexts(game), textsOf(soruClass{}));
        EXPECT_EQ(game.oner().soruJCValue(), soruClass{});
        return;
    }
    expectStatus(game, "Getirildi!", platform::kGreen);
    expectVoteButtons(game, true);
    EXPECT_EQ(reviewTexts(game), textsOf(*c.shown));

    // The vote carries the id that was read.
    game.press("kontrolbuton");
    EXPECT_EQ(game.press("onayla"), PressResult::Pressed);
    game.settle();
    const auto requests = server.seen("kontrol.php");
    // At least two and not exactly two, because an accepted vote sets off another fetch.
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[1].param("id"), std::to_string(c.shown->id));
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, FetchBody,
    ::testing::Values(
        FetchCase{"empty_object", "{}", soruClass{}},
        FetchCase{"extra_and_reordered_members",
                  R"({"y3":"d","extra":[1,{"id":99}],"y1":"b","id":17,"dogru":"a",)"
                  R"("note":{"soru":"no"},"soru":"Q","y2":"c"})",
                  soruClass{17, "Q", "a", "b", "c", "d"}},
        FetchCase{"php_escapes",
                  R"({"id":23,"soru":"Deniz hangi \u015fehirde do\u011fdu?",)"
                  R"("dogru":"\u00c7anakkale","y1":"\u0130zmir","y2":"Bursa\/Mudanya",)"
                  R"("y3":"K\u00fct\u00e7e"})",
                  soruClass{23, "Deniz hangi şehirde doğdu?", "Çanakkale", "İzmir", "Bursa/Mudanya",
                            "Kütçe"}},
        FetchCase{"surrogate_pair_escapes",
                  R"({"id":5,"soru":"Film \ud83c\udfac mi?","dogru":"\ud83d\ude00"})",
                  soruClass{5, "Film \xF0\x9F\x8E\xAC mi?", "\xF0\x9F\x98\x80", "", "", ""}},
        FetchCase{"plain_utf8", R"({"id":6,"soru":"Işık kimin?","dogru":"Ağa"})",
                  soruClass{6, "Işık kimin?", "Ağa", "", "", ""}},
        FetchCase{"null_text_is_empty", R"({"id":8,"soru":"Q","dogru":"a","y3":null})",
                  soruClass{8, "Q", "a", "", "", ""}},
        FetchCase{"negative_id", R"({"id":-3,"soru":"Q"})", soruClass{-3, "Q", "", "", "", ""}},
        FetchCase{"number_for_a_text", R"({"id":8,"soru":42,"dogru":"a"})", std::nullopt},
        // PHP's json_encode of a database row gives its numbers as strings.
        FetchCase{"id_as_a_string", R"({"id":"8","soru":"Q"})", soruClass{8, "Q", "", "", "", ""}},
        FetchCase{"id_as_a_word", R"({"id":"sekiz","soru":"Q"})", std::nullopt},
        FetchCase{"id_as_a_fraction", R"({"id":8.5,"soru":"Q"})", std::nullopt},
        FetchCase{"id_of_two_to_the_40", R"({"id":1099511627776,"soru":"Q"})", std::nullopt},
        FetchCase{"truncated", R"({"id":8,"soru":"Q)", std::nullopt},
        FetchCase{"array", R"([{"id":8,"soru":"Q"}])", std::nullopt},
        FetchCase{"html_error_page", "<html>Database error</html>", std::nullopt}),
    [](const auto& tested) { return std::string(tested.param.name); });

using Fetch = ScreenFourTest;

TEST_F(Fetch, ErrorReplyAndNoConnectionShowConnectionError) {
    // A status of 400 or more fails the fetch even with a record in its body.
    server.queue(Script::Fetch, {404, kRecordA});
    ProgramRun& game = start();
    game.settle();
    expectStatus(game, "Bağlantı Hatası!", platform::kRed);
    expectVoteButtons(game, false);
    EXPECT_EQ(reviewTexts(game), textsOf(soruClass{}));
    // The first start logs no id, and a failed fetch logs no body.
    EXPECT_EQ(game.logLines(), Lines{});

    // The second run uses the same settings file, so it logs the id the first one stored, and the
    // failed fetch adds no line. The first run is destroyed by the second start(), which is why
    // its checks come before this point.
    server.stop();
    ProgramRun& offline = start();
    offline.settle();
    expectStatus(offline, "Bağlantı Hatası!", platform::kRed);
    expectVoteButtons(offline, false);
    EXPECT_EQ(offline.logLines(), Lines{devidDigits(offline)});
}

TEST_F(Fetch, HidingAndShowingThePanelChangesNothingElse) {
    // Holding the reply before the start keeps the view in its fetching state while the panel is
    // opened and closed.
    server.hold(Script::Fetch);
    server.queue(Script::Fetch, {200, kRecordA});
    ProgramRun& game = start();
    EXPECT_FALSE(game.active("kontrolpanel"));
    // Hidden vote buttons cannot be pressed.
    EXPECT_EQ(game.press("onayla"), PressResult::Hidden);

    EXPECT_EQ(game.press("kontrolbuton"), PressResult::Pressed);
    EXPECT_TRUE(game.active("kontrolpanel"));
    expectStatus(game, "Getiriliyor...", platform::kGray);
    EXPECT_EQ(game.press("kontrolgeri"), PressResult::Pressed);
    EXPECT_FALSE(game.active("kontrolpanel"));
    EXPECT_EQ(game.press("kontrolbuton"), PressResult::Pressed);
    EXPECT_EQ(game.press("kontrolgeri"), PressResult::Pressed);
    expectStatus(game, "Getiriliyor...", platform::kGray);
    expectVoteButtons(game, false);

    // The fetch lands while the panel is hidden.
    server.release();
    game.settle();
    EXPECT_FALSE(game.active("kontrolpanel"));
    expectStatus(game, "Getirildi!", platform::kGreen);
    expectVoteButtons(game, true);
    EXPECT_EQ(reviewTexts(game), textsOf(*readSoruClass(kRecordA)));
    // One request in total: opening the panel twice started no further fetch.
    EXPECT_EQ(server.seen("kontrol.php").size(), 1u);

    // The button that answered Hidden at the top takes the press now that the panel is open and
    // the record has arrived.
    EXPECT_EQ(game.press("kontrolbuton"), PressResult::Pressed);
    EXPECT_EQ(game.press("onayla"), PressResult::Pressed);
}

TEST_F(Fetch, ReviewFieldsAreReadOnly) {
    ProgramRun& game = start();
    // Checked straight after the start without settling, so the fields must be read-only whether
    // or not a record has arrived.
    for (const char* name : kReviewFields) {
        EXPECT_TRUE(game.input(name).readOnly()) << name;
    }
}

struct LeaveCase {
    const char* name;
    // True sends the back key as frame input, false presses the "geri" control on the screen.
    bool backKey;
};

class LeaveDuringFetch : public ScreenFourTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveDuringFetch, OutcomeIsNeverRead) {
    // The reply is held so that the fetch is still open when the screen is left.
    server.hold(Script::Fetch);
    server.queue(Script::Fetch, {200, kRecordA});
    ProgramRun& game = start();
    if (GetParam().backKey) {
        platform::FrameInput input;
        input.backKeyDown = true;
        // The key goes in through a frame of its own, because press() builds its input from a
        // named object.
        game.engine().runFrame(1.0 / 60.0, input);
    } else {
        EXPECT_EQ(game.press("geri"), PressResult::Pressed);
    }
    game.frame();
    EXPECT_EQ(game.engine().currentScreen(), app::kMenuScreen);
    // The object that carries the controller must be gone before the reply is let go, or the test
    // would not show what happens to a late outcome.
    EXPECT_EQ(game.engine().find("onerEkran"), nullptr);

    server.release();
    // Settling after the release gives the late reply the chance to be handled, so the empty log
    // below means something.
    game.settle();
    // The first start logs no id; the body of the dropped fetch is not read.
    EXPECT_EQ(game.logLines(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveDuringFetch,
                         ::testing::Values(LeaveCase{"back_control", false},
                                           LeaveCase{"back_key", true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// --- voting ---

struct VoteCase {
    const char* name;
    Reply reply;
    // True when the reply must lead to the next fetch, false when it must leave the record in
    // place with an error text.
    bool accepted;
};

class VoteReply : public ScreenFourTest, public ::testing::WithParamInterface<VoteCase> {};

TEST_P(VoteReply, OnlyABodyEndingInOkFetchesTheNext) {
    const VoteCase& c = GetParam();
    server.queue(Script::Fetch, {200, kRecordA});
    server.queue(Script::Fetch, {200, kRecordB});
    server.queue(Script::Vote, c.reply);
    ProgramRun& game = start();
    game.settle();
    game.press("kontrolbuton");

    // press() runs a single frame, so the checks that follow see the view before settle() has
    // waited for the vote's outcome.
    EXPECT_EQ(game.press("onayla"), PressResult::Pressed);
    // Voting: buttons off at once, the status untouched.
    expectVoteButtons(game, false);
    expectStatus(game, "Getirildi!", platform::kGreen);
    game.settle();

    // The log holds the full address, the server only the target. The comparison below cuts the 8
    // characters of "/dorvak/" off the target and puts baseUrl() in front, so one string serves
    // both checks.
    const std::string voteUrl =
        server.baseUrl() +
        "kontrol.php?app=velora&action=gotur&id=17&olay=onayla&devid=" + devidDigits(game);
    const auto requests = server.seen("kontrol.php");
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(server.baseUrl() + requests[1].target.substr(std::string("/dorvak/").size()),
              voteUrl);
    if (c.accepted) {
        // An accepted vote makes three requests: fetch, vote, fetch. A refused one stops at two,
        // so the second queued record stays unused.
        EXPECT_EQ(requests.size(), 3u);
        expectStatus(game, "Getirildi!", platform::kGreen);
        expectVoteButtons(game, true);
        EXPECT_EQ(reviewTexts(game), textsOf(*readSoruClass(kRecordB)));
        EXPECT_EQ(game.logLines(), (Lines{kRecordA, voteUrl, kRecordB}));
    } else {
        EXPECT_EQ(requests.size(), 2u);
        // The colour stays the green of "Getirildi!".
        expectStatus(game, "Gönderilemedi: Sunucu Hatası!", platform::kGreen);
        expectVoteButtons(game, false);
        EXPECT_EQ(reviewTexts(game), textsOf(*readSoruClass(kRecordA)));
        EXPECT_EQ(game.logLines(), (Lines{kRecordA, voteUrl}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, VoteReply,
    ::testing::Values(VoteCase{"exactly_ok", {200, "ok!"}, true},
                      VoteCase{"ends_in_ok", {200, "kayıt ok!"}, true},
                      // Only the body decides, whatever the status.
                      VoteCase{"error_status_ending_in_ok", {500, "hata ama ok!"}, true},
                      VoteCase{"capitals", {200, "OK!"}, false},
                      VoteCase{"line_end_after", {200, "ok!\n"}, false},
                      VoteCase{"blank_after", {200, "ok! "}, false},
                      VoteCase{"shorter_than_three", {200, "k!"}, false},
                      VoteCase{"empty", {200, ""}, false},
                      VoteCase{"not_found", {404, "Not Found"}, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

using Vote = ScreenFourTest;

TEST_F(Vote, EachButtonSendsItsEventForTheRecordShown) {
    constexpr std::array<const char*, 4> kEvents = {"onayla", "yanlis", "soruldu", "atla"};
    // Five records serve four votes: one for the opening fetch and one after each vote, so the
    // votes carry 31 to 34 and 35 is left on the view.
    for (int id = 31; id <= 35; ++id) {
        server.queue(Script::Fetch, {200, R"({"id":)" + std::to_string(id) + R"(,"soru":"Q"})"});
    }
    ProgramRun& game = start();
    game.settle();
    game.press("kontrolbuton");
    for (const char* button : kVoteButtons) {
        EXPECT_EQ(game.press(button), PressResult::Pressed) << button;
        game.settle();
    }
    std::vector<std::pair<std::string, std::string>> votes;
    for (const SeenRequest& request : server.seen("kontrol.php")) {
        if (request.param("action") == "gotur") {
            EXPECT_EQ(request.param("devid"), devidDigits(game));
            // The order of the parameters is checked as well as their names, since keys() follows
            // the target as sent.
            EXPECT_EQ(request.keys(),
                      (std::vector<std::string>{"app", "action", "id", "olay", "devid"}));
            votes.emplace_back(request.param("id"), request.param("olay"));
        }
    }
    EXPECT_EQ(votes,
              (std::vector<std::pair<std::string, std::string>>{
                  {"31", kEvents[0]}, {"32", kEvents[1]}, {"33", kEvents[2]}, {"34", kEvents[3]}}));
    EXPECT_EQ(game.oner().soruJCValue().id, 35);
}

TEST_F(Vote, AcceptedVoteThenUnreadableFetchKeepsTheLastRecord) {
    server.queue(Script::Fetch, {200, kRecordA});
    server.queue(Script::Fetch, {200, "[]"});
    ProgramRun& game = start();
    game.settle();
    game.press("kontrolbuton");
    // No vote reply is queued, so the server's default accepts it and the "[]" answers the fetch
    // that follows.
    game.press("onayla");
    game.settle();
    expectStatus(game, "Getiriliyor...", platform::kGray);
    expectVoteButtons(game, false);
    // The vote moved the status back to fetching, but the old texts and the id 17 stay, because an
    // unreadable body does not clear what was shown before.
    EXPECT_EQ(reviewTexts(game), textsOf(*readSoruClass(kRecordA)));
    EXPECT_EQ(game.oner().soruJCValue().id, 17);
}

// An empty reply is the server's "nothing waits for you": said plainly, at
// the first fetch and after the last question was voted on, whose texts go.
TEST_F(Vote, EmptyFetchReplySaysNothingIsLeftToReview) {
    server.queue(Script::Fetch, {200, ""});
    ProgramRun& first = start();
    first.settle();
    expectStatus(first, "Şu an incelenecek soru yok!", platform::kGreen);
    expectVoteButtons(first, false);
    EXPECT_EQ(reviewTexts(first), textsOf(soruClass{}));

    server.queue(Script::Fetch, {200, kRecordA});
    server.queue(Script::Fetch, {200, ""});
    ProgramRun& game = start();
    game.settle();
    game.press("kontrolbuton");
    game.press("onayla");
    game.settle();
    expectStatus(game, "Şu an incelenecek soru yok!", platform::kGreen);
    expectVoteButtons(game, false);
    EXPECT_EQ(reviewTexts(game), textsOf(soruClass{}));
    EXPECT_EQ(game.oner().soruJCValue(), soruClass{});
}

TEST_F(Vote, NoConnectionShowsServerErrorInTheKeptColour) {
    server.queue(Script::Fetch, {200, kRecordA});
    ProgramRun& game = start();
    game.settle();
    // Stopped only after the first fetch has landed, so the vote is the request that fails. It
    // ends in the same text and colour as a refused vote.
    server.stop();
    game.press("kontrolbuton");
    EXPECT_EQ(game.press("onayla"), PressResult::Pressed);
    game.settle();
    expectStatus(game, "Gönderilemedi: Sunucu Hatası!", platform::kGreen);
    expectVoteButtons(game, false);
}

}  // namespace
}  // namespace velora::suggest::testing
