#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/color.h"
#include "tests/suggest/screen_fixture.h"

namespace velora::suggest::testing {
namespace {

using platform::PressResult;

// The order pairs each key with the text at the same index, so texts[1] is the correct answer, the
// one field that goes into the signature.
constexpr std::array<const char*, 5> kFormFields = {"soru", "dogru", "y1", "y2", "y3"};

void fill(ProgramRun& game, const std::array<std::string, 5>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        game.type(kFormFields[i], texts[i]);
    }
}

// The name becomes the end of the test's name, where GoogleTest takes letters, digits and
// underscores.
struct SendCase {
    const char* name;
    std::array<std::string, 5> texts;
    // Written out by hand from the escaping rule and `md5sum`, not by the
    // game's own helpers.
    std::string target;
};

class SendSuggestion : public ScreenFourTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendSuggestion, ArrivesIntactAndSigned) {
    const SendCase& c = GetParam();
    ProgramRun& game = start();
    game.settle();
    fill(game, c.texts);

    EXPECT_EQ(game.press("gonder"), PressResult::Pressed);
    EXPECT_EQ(game.label("durum").text(), "Gönderiliyor...");
    EXPECT_FALSE(game.button("gonder").interactable());
    game.settle();

    const auto seen = server.seen("oner.php");
    ASSERT_EQ(seen.size(), 1u);
    // The raw target pins the escaping itself, which the decoded values below can't: a blank sent
    // as %20 instead of + would decode to the same text.
    EXPECT_EQ(seen[0].target, c.target);
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
        EXPECT_EQ(seen[0].param(kFormFields[i]), c.texts[i]) << kFormFields[i];
    }
    // The stub answers 403 to a signature that does not match the decoded
    // correct answer, and the form would then show the failure.
    EXPECT_EQ(game.label("durum").text(), "Sorunuz Gönderildi!");
    EXPECT_EQ(game.label("durum").color(), platform::kGreen);
    EXPECT_FALSE(game.button("gonder").interactable());
    EXPECT_EQ(game.press("gonder"), PressResult::NotInteractable);
    EXPECT_EQ(server.seen("oner.php").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SendSuggestion,
    ::testing::Values(
        SendCase{
            "turkish_letters_ampersands_and_equals",
            {"Şebnem & Ali = aşk mı?", "Çanakkale & İzmir=1+1", "Ağrı & Muş = doğu",
             "50% = yarı & tam", "ğüşıöç & ĞÜŞİÖÇ="},
            "/dorvak/oner.php?app=velora"
            "&soru=%c5%9eebnem+%26+Ali+%3d+a%c5%9fk+m%c4%b1%3f"
            "&dogru=%c3%87anakkale+%26+%c4%b0zmir%3d1%2b1"
            "&y1=A%c4%9fr%c4%b1+%26+Mu%c5%9f+%3d+do%c4%9fu"
            "&y2=50%25+%3d+yar%c4%b1+%26+tam"
            "&y3=%c4%9f%c3%bc%c5%9f%c4%b1%c3%b6%c3%a7+%26+%c4%9e%c3%9c%c5%9e%c4%b0%c3%96%c3%87%3d"
            "&hash=65ec2c508244120fccc07013c275a91c"},
        // Blanks count as filled; empty wrong answers still send their keys.
        SendCase{"blanks_and_empty_wrong_answers",
                 {"   ", " ", "", "", ""},
                 "/dorvak/oner.php?app=velora&soru=+++&dogru=+&y1=&y2=&y3="
                 "&hash=bbc1c6a9babc5efb6711d328f7c9ee17"}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct MissingCase {
    const char* name;
    std::string soru;
    std::string dogru;
};

class MissingRequired : public ScreenFourTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingRequired, AsksForTheFieldsAndSendsNothing) {
    const MissingCase& c = GetParam();
    ProgramRun& game = start();
    // The wrong answers are filled in, so the message can only be about the empty question or
    // correct answer.
    fill(game, {c.soru, c.dogru, "y1", "y2", "y3"});
    // Read before the press, so the check holds whatever colour the label starts with.
    const platform::Color before = game.label("durum").color();

    EXPECT_EQ(game.press("gonder"), PressResult::Pressed);
    game.settle();
    EXPECT_EQ(game.label("durum").text(), "Lütfen İlgili Alanları Doldurun");
    EXPECT_EQ(game.label("durum").color(), before);
    EXPECT_TRUE(game.button("gonder").interactable());
    EXPECT_TRUE(server.seen("oner.php").empty());
}

INSTANTIATE_TEST_SUITE_P(Fields, MissingRequired,
                         ::testing::Values(MissingCase{"no_question", "", "cevap"},
                                           MissingCase{"no_answer", "soru", ""},
                                           MissingCase{"neither", "", ""}),
                         [](const auto& tested) { return std::string(tested.param.name); });

using SuggestionRetry = ScreenFourTest;

TEST_F(SuggestionRetry, FailureKeepsTheTextsAndTheRedForTheRetry) {
    // A standing reply, unlike a queued one, is not used up: the 503 applies until the 200 below
    // replaces it.
    server.setStanding(Script::Suggest, {503, "ok"});
    ProgramRun& game = start();
    fill(game, {"Soru", "Cevap", "Bir", "İki", "Üç"});
    game.press("gonder");
    game.settle();
    EXPECT_EQ(game.label("durum").text(), "İnternet Bağlantınızı Kontrol Edin!");
    EXPECT_EQ(game.label("durum").color(), platform::kRed);
    EXPECT_TRUE(game.button("gonder").interactable());
    EXPECT_EQ(game.input("y2").text(), "İki");

    // The empty-field message and the sending text keep the failure's red.
    game.type("soru", "");
    game.press("gonder");
    EXPECT_EQ(game.label("durum").text(), "Lütfen İlgili Alanları Doldurun");
    EXPECT_EQ(game.label("durum").color(), platform::kRed);
    game.type("soru", "Soru");
    server.setStanding(Script::Suggest, {200, "ok"});
    EXPECT_EQ(game.press("gonder"), PressResult::Pressed);
    EXPECT_EQ(game.label("durum").text(), "Gönderiliyor...");
    EXPECT_EQ(game.label("durum").color(), platform::kRed);
    game.settle();
    EXPECT_EQ(game.label("durum").text(), "Sorunuz Gönderildi!");
    EXPECT_EQ(game.label("durum").color(), platform::kGreen);

    const auto seen = server.seen("oner.php");
    // The failed send and the retry; the press with the empty question between them added none.
    ASSERT_EQ(seen.size(), 2u);
    // Only the question was typed again, so equal targets show that the other four texts went out
    // unchanged.
    EXPECT_EQ(seen[0].target, seen[1].target);
}

}  // namespace
}  // namespace velora::suggest::testing
