#include "app/scenario_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

#include "app/headless_driver.h"
#include "community/community.h"
#include "game/oyun.h"
#include "game/topluluk.h"
#include "platform/engine.h"
#include "scene/names.h"

namespace velora::app {
namespace {

using platform::scenario::CommandResult;
using platform::scenario::ScenarioCommand;
using platform::scenario::ScenarioContext;
using platform::scenario::ScenarioLine;

// Callers take null to mean that no game screen is loaded.
game::oyun* findGame(const platform::Engine& engine) {
    return engine.findActive<game::oyun>(scene::kCanvas);
}

// Options a to d, in the order of the answer buttons.
constexpr std::string_view kLetters = "abcd";

// The letter after `letter`, so "wrong" always presses a wrong option.
std::string otherLetter(const std::string& letter) {
    const auto at = kLetters.find(letter);
    // Wraps round at the end: "a" gives "b" and "d" gives "a". A text not found among the letters
    // gives "a".
    return std::string(1, kLetters[(at == std::string_view::npos ? 0 : at + 1) % 4]);
}

// Works out a letter from the argument and then presses that letter's button. "right" and "wrong"
// read the answer from the game's state at this moment, so the same script works whichever
// question was drawn.
CommandResult answer(ScenarioContext& context, const ScenarioLine& line) {
    game::oyun* game = findGame(context.engine);
    if (game == nullptr) {
        return CommandResult::failed("no game screen is loaded");
    }
    const std::string& how = line.args[0];
    std::string letter;
    if (how == "right") {
        letter = game->state().mevcutcevap;
    } else if (how == "wrong") {
        letter = otherLetter(game->state().mevcutcevap);
    } else if (how == "a" || how == "b" || how == "c" || how == "d") {
        letter = how;
    } else {
        return CommandResult::badLine("answer takes right, wrong or a letter a to d");
    }
    if (letter.empty()) {
        return CommandResult::failed("no question has been shown yet");
    }
    const std::size_t option = kLetters.find(letter);
    // The length is tested as well because find also matches longer runs: "bc" would be found at 1
    // and press the second button.
    if (letter.size() != 1 || option == std::string_view::npos) {
        return CommandResult::failed("the open question's answer \"" + letter +
                                     "\" is not a letter a to d");
    }
    ScenarioLine pressLine{line.number, "press", {scene::kAnswerButtons[option]}};
    // The press goes through the runner's own command, so an answer behaves just like a press line
    // in the script, under the number of the answer line.
    for (const auto& command : context.runner.commands()) {
        if (command.name == "press") {
            return command.run(context, pressLine);
        }
    }
    return CommandResult::failed("the press command is missing");
}

// One value of the game's state as scripts name it and dumps write it.
struct GameValue {
    std::string_view name;
    std::string text;
    enum class Json { Bare, Quoted } json;
};

// Both expect-game and the dump read this list, so a value added here can be checked and is dumped
// as well. The names are what scripts write.
std::vector<GameValue> gameValues(const game::oyun::State& state) {
    using Json = GameValue::Json;
    const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    return {
        {"puan", std::to_string(state.puan), Json::Bare},
        {"aynapuan", std::to_string(state.aynapuan), Json::Bare},
        {"scount", std::to_string(state.scount), Json::Bare},
        {"mevcutcevap", state.mevcutcevap, Json::Quoted},
        {"basladi", flag(state.basladi), Json::Bare},
        {"gosterilenOdulluReklamSayisi", std::to_string(state.gosterilenOdulluReklamSayisi),
         Json::Bare},
        {"tickbasladi", flag(state.tickbasladi), Json::Bare},
        {"artipuan", std::to_string(state.artipuan), Json::Bare},
    };
}

CommandResult expectGame(ScenarioContext& context, const ScenarioLine& line) {
    game::oyun* game = findGame(context.engine);
    if (game == nullptr) {
        return CommandResult::failed("no game screen is loaded");
    }
    const std::vector<GameValue> values = gameValues(game->state());
    const auto value = std::find_if(values.begin(), values.end(),
                                    [&line](const GameValue& v) { return v.name == line.args[0]; });
    if (value == values.end()) {
        return CommandResult::badLine("unknown game value \"" + line.args[0] + "\"");
    }
    // Values are compared as text: for a score of 5 the script must say "5", not "05", and flags
    // are "true" or "false".
    if (value->text != line.args[1]) {
        return CommandResult::failed(line.args[0] + " is " + value->text + ", expected " +
                                     line.args[1]);
    }
    return CommandResult::ok();
}

CommandResult dump(ScenarioContext& context, const ScenarioLine&) {
    platform::scenario::dumpObjects(context.engine, context.out);
    if (game::oyun* game = findGame(context.engine)) {
        // Texts of the game's state are letters a to d or empty: nothing to escape.
        const char* name = dynamic_cast<game::topluluk*>(game) != nullptr ? "topluluk" : "oyun";
        context.out << "{\"controller\":\"" << name << "\"";
        for (const GameValue& value : gameValues(game->state())) {
            const char* quote = value.json == GameValue::Json::Quoted ? "\"" : "";
            context.out << ",\"" << value.name << "\":" << quote << value.text << quote;
        }
        context.out << "}\n";
    }
    return CommandResult::ok();
}

ScriptedDriver* scripted(ScenarioContext& context) {
    // The cast gives null for any other kind of driver, which callers report as a failed command.
    return dynamic_cast<ScriptedDriver*>(&context.driver);
}

// Null in two cases: the driver is not a scripted one, or it has no ad network.
platform::ads::LocalAdNetwork* scriptedAds(ScenarioContext& context) {
    ScriptedDriver* driver = scripted(context);
    return driver == nullptr ? nullptr : driver->ads();
}

// ad fill on|off, ad load, ad end, ad close, ad finish, ad fail-next-show,
// ad expire interstitial|rewarded: steers the local ad network. A rewarded
// video reaches its end (and its reward) with `ad end` and stays until `ad
// close`, as a player sees it; `ad finish` is the two at once.
CommandResult ad(ScenarioContext& context, const ScenarioLine& line) {
    platform::ads::LocalAdNetwork* network = scriptedAds(context);
    if (network == nullptr) {
        return CommandResult::failed("this run has no scripted ad network");
    }
    platform::ads::LocalAdNetwork& ads = *network;
    const std::string& what = line.args[0];
    const std::string argument = line.args.size() > 1 ? line.args[1] : "";
    // Stays true for fill and fail-next-show, which report nothing back.
    bool done = true;
    // Each form also checks its argument, so "ad load now" or "ad fill" alone falls through to the
    // usage message instead of being half obeyed.
    if (what == "fill" && (argument == "on" || argument == "off")) {
        ads.setFill(argument == "on");
    } else if (what == "load" && argument.empty()) {
        done = ads.completeLoads();
    } else if (what == "end" && argument.empty()) {
        done = ads.playToEnd();
    } else if (what == "finish" && argument.empty()) {
        done = ads.finish();
    } else if (what == "close" && argument.empty()) {
        done = ads.closeEarly();
    } else if (what == "fail-next-show" && argument.empty()) {
        ads.failNextShow();
    } else if (what == "expire" && (argument == "interstitial" || argument == "rewarded")) {
        done = ads.expire(argument == "interstitial" ? platform::ads::kInterstitial
                                                     : platform::ads::kRewardedVideo);
    } else {
        return CommandResult::badLine(
            "ad takes: fill on|off, load, end, close, finish, fail-next-show, expire "
            "interstitial|rewarded");
    }
    // Having nothing to do is only noted in the output; the command still succeeds, so a script
    // that depends on the effect should check it with expect-ad or another expectation.
    if (!done) {
        context.out << "line " << line.number << ": ad " << what << ": nothing to do\n";
    }
    // The events were posted to the main loop; a frame hands them over.
    context.runner.runInputFrame(context, {});
    return CommandResult::ok();
}

CommandResult expectAd(ScenarioContext& context, const ScenarioLine& line) {
    platform::ads::LocalAdNetwork* ads = scriptedAds(context);
    if (ads == nullptr) {
        return CommandResult::failed("this run has no scripted ad network");
    }
    using platform::ads::AdShowing;
    const AdShowing showing = ads->overlay().showing;
    const char* actual = showing == AdShowing::Interstitial    ? "interstitial"
                         : showing == AdShowing::RewardedVideo ? "rewarded"
                                                               : "nothing";
    // A misspelt kind is told apart here, or it would look like a failed expectation below.
    if (line.args[0] != "nothing" && line.args[0] != "interstitial" && line.args[0] != "rewarded") {
        return CommandResult::badLine("expect-ad takes nothing, interstitial or rewarded");
    }
    if (line.args[0] != actual) {
        return CommandResult::failed(std::string("the ad network shows ") + actual + ", expected " +
                                     line.args[0]);
    }
    return CommandResult::ok();
}

CommandResult expectVibrations(ScenarioContext& context, const ScenarioLine& line) {
    ScriptedDriver* driver = scripted(context);
    RecordingVibration* vibration = driver == nullptr ? nullptr : driver->vibration();
    if (vibration == nullptr) {
        return CommandResult::failed("this run records no vibrations");
    }
    std::string actual;
    // Joins the durations with single spaces: 30 and 50 give "30 50". No vibrations give an empty
    // text, which only an empty argument matches.
    for (std::int64_t ms : vibration->take()) {
        actual += (actual.empty() ? "" : " ") + std::to_string(ms);
    }
    if (actual != line.args[0]) {
        return CommandResult::failed("vibrations were \"" + actual + "\", expected \"" +
                                     line.args[0] + "\"");
    }
    return CommandResult::ok();
}

// What the run knows of the server's question feed: unknown (not asked, or
// no answer), kept (no answer, but a copy from an earlier run), missing
// (the server has none) or answered; and how many questions it holds.
CommandResult expectFeed(ScenarioContext& context, const ScenarioLine& line) {
    ScriptedDriver* driver = scripted(context);
    community::Community* community = driver == nullptr ? nullptr : driver->community();
    if (community == nullptr) {
        return CommandResult::failed("this run has no server, so no question feed");
    }
    const community::PublishedQuestions& published = community->published;
    const char* state = "unknown";
    switch (published.state()) {
        case community::FeedState::Answered:
            state = "answered";
            break;
        case community::FeedState::Missing:
            state = "missing";
            break;
        case community::FeedState::Unknown:
            state = published.serverHasFeed() ? "kept" : "unknown";
            break;
    }
    const std::string& expected = line.args[0];
    if (expected != "unknown" && expected != "kept" && expected != "missing" &&
        expected != "answered") {
        return CommandResult::badLine("expect-feed takes unknown, kept, missing or answered");
    }
    if (expected != state) {
        return CommandResult::failed(std::string("the feed is ") + state + ", expected " +
                                     expected);
    }
    if (line.args.size() > 1) {
        const std::string count = std::to_string(published.questions().size());
        if (count != line.args[1]) {
            return CommandResult::failed("the feed holds " + count + " questions, expected " +
                                         line.args[1]);
        }
    }
    return CommandResult::ok();
}

}  // namespace

std::vector<ScenarioCommand> scenarioCommands() {
    std::vector<ScenarioCommand> commands = platform::scenario::engineCommands();
    for (auto& command : commands) {
        if (command.name == "dump") {
            command.run = dump;
        }
    }
    commands.push_back({"answer", 1, 1, "answer right|wrong|a|b|c|d", answer});
    commands.push_back({"expect-game", 2, 2, "expect-game VALUE-NAME VALUE", expectGame});
    commands.push_back(
        {"ad", 1, 2, "ad fill on|off | load | end | close | finish | fail-next-show | expire KIND",
         ad});
    commands.push_back({"expect-ad", 1, 1, "expect-ad nothing|interstitial|rewarded", expectAd});
    commands.push_back(
        {"expect-vibrations", 1, 1, "expect-vibrations \"MS MS ...\"", expectVibrations});
    commands.push_back(
        {"expect-feed", 1, 2, "expect-feed unknown|kept|missing|answered [QUESTIONS]", expectFeed});
    return commands;
}

}  // namespace velora::app
