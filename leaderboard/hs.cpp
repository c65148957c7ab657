#include "leaderboard/hs.h"

#include "leaderboard/board_columns.h"
#include "platform/color.h"
#include "platform/contract.h"
#include "platform/engine.h"
#include "platform/http/http_client.h"
#include "platform/log.h"
#include "platform/widgets.h"
#include "protocol/board_reply.h"
#include "protocol/endpoints.h"
#include "scene/names.h"

namespace velora::leaderboard {
namespace {

constexpr double kStatusSeconds = 3;

// Entries put into the columns in one frame. A board of the longest a
// server sends (100,000 entries) so fills in ten frames, none of them
// longer than a frame's budget, as one frame for it all would be on a
// phone.
constexpr std::size_t kEntriesPerFrame = 10000;

}  // namespace

hs::hs(const protocol::ServerSettings& server, std::string_view app)
    : highscoreURL(protocol::displayUrl(server.baseUrl, app)) {}

void hs::start() {
    platform::expectBound(
        "hs", {{"nicklertxt", nicklertxt}, {"puanlartxt", puanlartxt}, {"durum", durum}});
    GetScores();
}

void hs::update() {
    if (engine().backKeyDown()) {
        engine().requestLoad(scene::kMenuScreen);
    }
}

void hs::GetScores() {
    object().run(fetching(), {nicklertxt->lifetime(), puanlartxt->lifetime(), durum->lifetime()});
}

platform::Sequence hs::fetching() {
    const platform::HttpOutcome outcome = co_await engine().http().get(highscoreURL);
    // The reply is cut into `puan` a frame's entries at a time; it stays in
    // this sequence's frame, which `puan` and `ayrik` view.
    protocol::PieceCutter entries(outcome.body, protocol::kEntrySeparator);
    bool more = entries.next(kEntriesPerFrame, puan);
    // Logged before anything else, also after a failure (an empty line when
    // no answer came).
    engine().log().info("leaderboard", outcome.body);
    if (outcome.error.empty()) {
        // The columns hold no more than the reply.
        nickler.reserve(outcome.body.size());
        puanlar.reserve(outcome.body.size());
        while (more) {
            for (const std::string_view entry : puan) {
                protocol::splitKeepingEmpty(entry, protocol::kFieldSeparator, ayrik);
                // An entry without a comma (what an empty reply, a trailing "|"
                // or a doubled "|" leave) has no score beside its name: it is
                // skipped, and the lines of the two columns stay paired.
                appendEntry(ayrik, nickler, puanlar);
            }
            more = entries.next(kEntriesPerFrame, puan);
            if (more) {
                co_await platform::wait(0);
            }
        }
        nicklertxt->setText(nickler);
        puanlartxt->setText(puanlar);
        // A board with no row would be an empty panel under a status that
        // goes away: the player is told why it is empty, and it stays.
        if (nickler.empty()) {
            durum->setText("Henüz skor yok, ilk sen ol!");
            durum->setColor(platform::kGreen);
        } else {
            baglandi();
        }
    } else {
        durum->setText("Bağlantı Hatası!");
        durum->setColor(platform::kRed);
        engine().log().warning("leaderboard", outcome.error);
    }
    puan.clear();
    ayrik.clear();
}

void hs::baglandi() {
    object().run(connected(), {durum->lifetime()});
}

platform::Sequence hs::connected() {
    durum->setText("Bağlandı!");
    durum->setColor(platform::kGreen);
    co_await platform::wait(kStatusSeconds);
    durum->setDrawn(false);
}

}  // namespace velora::leaderboard
