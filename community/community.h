#pragma once

#include <string>

#include "community/outbox.h"
#include "community/published_questions.h"

namespace velora::community {

// Which questions the next game screen plays, and which board the next
// leaderboard screen shows: the menu and the leaderboard's tabs choose,
// the screens' data reads.
enum class Questions { BuiltIn, Published };

// The game's part in the players' questions, kept by the game host across
// screens: the published questions, the requests sent without waiting,
// and the players' choices between the built-in game and this one.
struct Community {
    Community(std::string baseUrl, platform::KeptText& copy, platform::HttpClient& http)
        : published(std::move(baseUrl), copy), outbox(http) {}

    PublishedQuestions published;
    Outbox outbox;
    Questions nextGame = Questions::BuiltIn;
    Questions board = Questions::BuiltIn;
    // When the feed was last asked for, on the game clock; below 0 never.
    double lastAsked = -1;
};

}  // namespace velora::community
