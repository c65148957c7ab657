#include "app/looks/board_ranks.h"
#include "app/screens/screens.h"
#include "app/screens/ui.h"
#include "community/community.h"
#include "leaderboard/hs.h"
#include "protocol/community_app.h"
#include "protocol/endpoints.h"
#include "shell/butonlar.h"

namespace velora::app {

using platform::Align;
namespace theme = ui::theme;

namespace {

constexpr float kMargin = 30;
constexpr float kWidth = ui::kCanvasWidth - 2 * kMargin;
constexpr float kPadding = 20;

// The list's area. Its object parents the columns, so a long list stays
// inside it: the front end clips the columns to this rectangle and scrolls
// them within it.
constexpr platform::Rect kList{kMargin, 170, kWidth, 600};
constexpr float kRankWidth = 64;
constexpr float kScoreWidth = 100;
constexpr float kGap = 12;
// What the fixed parts leave over: 40 of padding, 64 for the rank, 100 for the score and 24 for
// two gaps take 228 off the list's width.
constexpr float kNameWidth = kList.w - 2 * kPadding - kRankWidth - 2 * kGap - kScoreWidth;

// The columns keep their type size and grow downwards, line for line. A
// name wider than its column (24 wide capitals) is cut at its edge.
constexpr platform::TextStyle kNameColumn{.size = 22,
                                          .align = Align::Left,
                                          .wrap = false,
                                          .valign = platform::VAlign::Top,
                                          .shrinkToFit = false,
                                          .clipSides = true};
// Size, top alignment, no wrapping and no shrinking must match kNameColumn. A name broken over two
// lines, or one column scaled down by itself, would put ranks, names and scores out of step.
constexpr platform::TextStyle kRightColumn{.size = 22,
                                           .align = Align::Right,
                                           .wrap = false,
                                           .valign = platform::VAlign::Top,
                                           .shrinkToFit = false};
constexpr platform::TextStyle kHeading{.size = 20, .align = Align::Left, .bold = true};
constexpr platform::TextStyle kRightHeading{.size = 20, .align = Align::Right, .bold = true};

// Upright, the title, the list taking what height there is, and the way
// back; on its side, the list beside the title and the way back.
ui::Flow boardFlow() {
    using ui::Pane;
    return ui::Flow({{0, 100, 0, Pane::First},
                     {100, kList.y, 0, Pane::Second},
                     {kList.y, kList.y + kList.h + 10, 4, Pane::Second},
                     {kList.y + kList.h + 10, kList.y + kList.h + 20, 1, Pane::First},
                     {kList.y + kList.h + 20, ui::kCanvasHeight, 0, Pane::First}});
}

bool hasTabs(const ScreenContext& context) {
    return context.community != nullptr && context.community->published.serverHasFeed();
}

// Where the column headings and the list go: below the tabs when there are.
constexpr float kTabsTop = 100;
constexpr float kHeadingsY = 130;
constexpr float kTabbedHeadingsY = kTabsTop + ui::kTargetHeight + 6;
constexpr platform::Rect kTabbedList{kMargin, kTabbedHeadingsY + 34, kWidth,
                                     kList.y + kList.h - (kTabbedHeadingsY + 34)};

// Which board the screen shows: the community game's only when the server
// is known to have it, and then two tabs choose between them.
std::string boardApp(const ScreenContext& context) {
    if (!hasTabs(context)) {
        return std::string(protocol::kApp);
    }
    return context.community->board == community::Questions::Published
               ? protocol::communityAppOf(protocol::kApp)
               : std::string(protocol::kApp);
}

void buildBoardTabs(platform::Engine& engine, platform::Object& root, const ScreenContext& context,
                    shell::butonlar& navigation) {
    community::Community* community = context.community;
    struct Tab {
        const char* name;
        const char* caption;
        community::Questions board;
    };
    const Tab tabs[] = {
        {"genelTablo", "Genel", community::Questions::BuiltIn},
        {"toplulukTablo", "Topluluk", community::Questions::Published},
    };
    constexpr float kTabGap = 12;
    const float w = (kWidth - kTabGap) / 2;
    float x = kMargin;
    for (const Tab& tab : tabs) {
        const bool chosen = community->board == tab.board;
        ui::button(
            engine, &root, tab.name, {x, kTabsTop, w, ui::kTargetHeight}, tab.caption,
            [&engine, &navigation, community, board = tab.board] {
                if (community->board != board) {
                    community->board = board;
                    engine.requestLoad(kLeaderboardScreen);
                }
                navigation.tapSound();
            },
            chosen ? theme::kAccent : theme::kSurface, chosen ? theme::kInk : theme::kText, 24);
        x += w + kTabGap;
    }
}

}  // namespace

void buildLeaderboardScreen(platform::Engine& engine, const ScreenContext& context) {
    platform::Object& root = ui::screenRoot(engine, "hsEkran", boardFlow());
    auto& controller = root.add<leaderboard::hs>(context.server, boardApp(context));
    auto& navigation = root.add<shell::butonlar>(context.storeLink);

    ui::label(engine, &root, "baslik", {kMargin, 30, kWidth, 60}, "Yüksek Skorlar", theme::kAccent,
              {.size = 40, .bold = true});
    const bool tabs = hasTabs(context);
    if (tabs) {
        buildBoardTabs(engine, root, context, navigation);
    }
    const float headingsY = tabs ? kTabbedHeadingsY : kHeadingsY;
    const platform::Rect listRect = tabs ? kTabbedList : kList;
    const float rankX = kList.x + kPadding;
    const float nameX = rankX + kRankWidth + kGap;
    const float scoreX = kList.x + kList.w - kPadding - kScoreWidth;
    ui::label(engine, &root, "siraBaslik", {rankX, headingsY, kRankWidth, 30}, "Sıra",
              theme::kMutedText, kRightHeading);
    ui::label(engine, &root, "isimBaslik", {nameX, headingsY, kNameWidth, 30}, "İsim",
              theme::kMutedText, kHeading);
    ui::label(engine, &root, "puanBaslik", {scoreX, headingsY, kScoreWidth, 30}, "Puan",
              theme::kMutedText, kRightHeading);

    platform::Object& list = engine.create("liste", &root);
    list.rect = listRect;
    list.add<platform::Image>(theme::kSurface, 12);
    list.add<platform::ScrollView>();
    const float columnY = listRect.y + kPadding;
    const float columnHeight = listRect.h - 2 * kPadding;
    auto& ranks = ui::label(engine, &list, "siralar", {rankX, columnY, kRankWidth, columnHeight},
                            "", theme::kMutedText, kRightColumn);
    // The rows of the name this player last sent, in the accent colour.
    auto& own = ui::label(engine, &list, "benimSiram", {rankX, columnY, kRankWidth, columnHeight},
                          "", theme::kAccent, kRightColumn);
    controller.nicklertxt =
        &ui::label(engine, &list, "nicklertxt", {nameX, columnY, kNameWidth, columnHeight}, "",
                   theme::kText, kNameColumn);
    controller.puanlartxt =
        &ui::label(engine, &list, "puanlartxt", {scoreX, columnY, kScoreWidth, columnHeight}, "",
                   theme::kText, kRightColumn);
    root.add<looks::BoardRanks>(*controller.nicklertxt, ranks, own, context.notes);

    controller.durum = &ui::label(engine, &root, "durum", {kMargin, 790, kWidth, 50},
                                  "Bağlanıyor...", platform::kGray, {.size = 26});
    ui::button(
        engine, &root, "geri", {kMargin, 850, kWidth, ui::kTargetHeight}, "Ana Menü",
        [&navigation] { navigation.geri(); }, theme::kSurface, theme::kText);
}

}  // namespace velora::app
