#include "platform/scenario/scenario_runner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/http/http_client.h"
#include "platform/present/canvas_shape.h"
#include "platform/present/field_editing.h"
#include "platform/widgets.h"
#include "text/decimal.h"

namespace velora::platform::scenario {
namespace {

// Seconds of real time wait-requests gives the requests without a limit of its own.
constexpr double kRequestWait = 10;

// Leaves value untouched when the text does not parse, so what the caller had there survives.
bool parseNumber(const std::string& text, double& value) {
    const std::optional<double> parsed = text::parseDecimal(text);
    if (!parsed) {
        return false;
    }
    value = *parsed;
    return true;
}

bool parseBool(const std::string& text, bool& value) {
    if (text == "true" || text == "on" || text == "yes") {
        value = true;
        return true;
    }
    if (text == "false" || text == "off" || text == "no") {
        value = false;
        return true;
    }
    return false;
}

bool parseColor(const std::string& text, Color& color) {
    static const std::pair<const char*, Color> kNamed[] = {
        {"red", kRed}, {"green", kGreen}, {"black", kBlack}, {"gray", kGray}, {"white", kWhite}};
    for (const auto& [name, value] : kNamed) {
        if (text == name) {
            color = value;
            return true;
        }
    }
    // Alpha starts at 1, so 1,0.5,0 gives an opaque colour.
    float parts[4] = {0, 0, 0, 1};
    std::size_t start = 0;
    int count = 0;
    while (count < 4) {
        const std::size_t comma = text.find(',', start);
        const std::string piece =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double value = 0;
        if (!parseNumber(piece, value)) {
            return false;
        }
        parts[count++] = static_cast<float>(value);
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    if (count < 3) {
        return false;
    }
    color = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

std::string describe(Color c) {
    char text[96];
    std::snprintf(text, sizeof text, "%g,%g,%g,%g", c.r, c.g, c.b, c.a);
    return text;
}

std::string describe(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// Components may have been through arithmetic or decimal text, so they match within a thousandth:
// 0.3333 equals a third.
bool sameColor(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f &&
           std::fabs(a.b - b.b) < 1e-3f && std::fabs(a.a - b.a) < 1e-3f;
}

nlohmann::json colorJson(Color c) {
    return nlohmann::json::array({c.r, c.g, c.b, c.a});
}

// Returns null with error filled in when the name is unknown; error is left alone otherwise.
// Callers must test the pointer, not the error.
Object* requireObject(ScenarioContext& context, const std::string& name, CommandResult& error) {
    Object* object = context.engine.find(name);
    if (object == nullptr) {
        error = CommandResult::failed("no object named \"" + name + "\"");
    }
    return object;
}

// A press that does not take effect does not fail the script: the reason goes to the output and
// the line still passes. Only a name that finds no object fails it. A script that needs the press
// to work has to check the outcome with expect.
CommandResult press(ScenarioContext& context, const ScenarioLine& line) {
    CommandResult error;
    Object* object = requireObject(context, line.args[0], error);
    if (object == nullptr) {
        return error;
    }
    FrameInput input;
    input.presses.push_back(object);
    context.runner.runInputFrame(context, std::move(input));
    // The frame held just this one press, so the first result is its own; no result at all counts
    // as Gone.
    const PressResult result = context.driver.lastPresses().empty()
                                   ? PressResult::Gone
                                   : context.driver.lastPresses().front();
    if (result != PressResult::Pressed) {
        context.out << "line " << line.number << ": press " << line.args[0] << ": "
                    << pressResultName(result) << ", nothing happened\n";
    }
    return CommandResult::ok();
}

CommandResult type(ScenarioContext& context, const ScenarioLine& line) {
    CommandResult error;
    Object* object = requireObject(context, line.args[0], error);
    if (object == nullptr) {
        return error;
    }
    auto* field = object->get<TextInput>();
    if (field == nullptr) {
        return CommandResult::failed("\"" + line.args[0] + "\" is not a text input field");
    }
    // The text replaces the field's as a player's typing into it empty
    // would: within its cap, control characters cleaned.
    FrameInput input;
    input.edits.push_back({field, present::typeInto({}, line.args[1], field->maxLength()).text});
    context.runner.runInputFrame(context, std::move(input));
    return CommandResult::ok();
}

CommandResult back(ScenarioContext& context, const ScenarioLine&) {
    FrameInput input;
    input.backKeyDown = true;
    context.runner.runInputFrame(context, std::move(input));
    return CommandResult::ok();
}

CommandResult step(ScenarioContext& context, const ScenarioLine& line) {
    double seconds = 0;
    if (!parseNumber(line.args[0], seconds) || seconds <= 0 || seconds > 10) {
        return CommandResult::badLine("step needs seconds between 0 and 10");
    }
    // Kept in the context, so it holds for every later advance and frames until the next step
    // line.
    context.step = seconds;
    return CommandResult::ok();
}

CommandResult runFrames(ScenarioContext& context, long count) {
    const FrameInput none;
    for (long i = 0; i < count; ++i) {
        context.driver.frame(context.step, none);
    }
    return CommandResult::ok();
}

CommandResult advance(ScenarioContext& context, const ScenarioLine& line) {
    double seconds = 0;
    if (!parseNumber(line.args[0], seconds) || seconds < 0 || seconds > 24 * 3600) {
        return CommandResult::badLine("advance needs a number of seconds from 0 to 86400");
    }
    // Rounds up to whole frames: with a step of 0.25, advance 1 runs 4 frames and advance 1.1, a
    // quotient of 4.4, runs 5. Taking off 1e-9 keeps a rounding error just above a whole number
    // from adding a frame. For 0 seconds no frame runs.
    return runFrames(context, std::lround(std::ceil(seconds / context.step - 1e-9)));
}

CommandResult frames(ScenarioContext& context, const ScenarioLine& line) {
    double count = 0;
    // The range is checked before the cast to long, and a fraction such as 2.5 is refused rather
    // than cut off.
    if (!parseNumber(line.args[0], count) || count < 0 || count > 1e7 ||
        count != std::floor(count)) {
        return CommandResult::badLine("frames needs a whole number from 0 to 10000000");
    }
    return runFrames(context, static_cast<long>(count));
}

CommandResult waitRequests(ScenarioContext& context, const ScenarioLine& line) {
    double limit = kRequestWait;
    if (!line.args.empty() && (!parseNumber(line.args[0], limit) || limit <= 0)) {
        return CommandResult::badLine("wait-requests takes a positive number of seconds");
    }
    // Zero-length frames: waiting on the network does not move the game clock.
    if (!settleRequests(
            context.engine.http(), [&context] { context.driver.frame(0, {}); },
            std::chrono::duration<double>(limit))) {
        return CommandResult::failed("requests still running after " + describe(limit) + " s");
    }
    return CommandResult::ok();
}

CommandResult screenshot(ScenarioContext& context, const ScenarioLine& line) {
    std::string error;
    if (!context.driver.screenshot(line.args[0], error)) {
        return CommandResult::failed("screenshot " + line.args[0] + ": " + error);
    }
    return CommandResult::ok();
}

// The screens laid out as on a view of this many pixels (a phone's CSS
// pixels, a window's points), as the front ends do.
CommandResult view(ScenarioContext& context, const ScenarioLine& line) {
    double width = 0;
    double height = 0;
    if (!parseNumber(line.args[0], width) || !parseNumber(line.args[1], height) || width < 1 ||
        height < 1 || width > 10000 || height > 10000) {
        return CommandResult::badLine("view takes a width and a height from 1 to 10000 pixels");
    }
    context.engine.setCanvas(
        present::canvasFor(static_cast<float>(width), static_cast<float>(height)));
    return CommandResult::ok();
}

CommandResult dump(ScenarioContext& context, const ScenarioLine&) {
    dumpObjects(context.engine, context.out);
    return CommandResult::ok();
}

CommandResult expectProperty(ScenarioContext& context, const ScenarioLine& line) {
    const std::string& name = line.args[0];
    const std::string& property = line.args[1];
    const std::string& wanted = line.args[2];
    // Looked up without requireObject(), because a missing object is a valid answer for exists.
    Object* object = context.engine.find(name);
    if (property == "exists") {
        bool want = false;
        if (!parseBool(wanted, want)) {
            return CommandResult::badLine("exists takes true or false");
        }
        if ((object != nullptr) != want) {
            return CommandResult::failed(name + (want ? " does not exist" : " still exists"));
        }
        return CommandResult::ok();
    }
    if (object == nullptr) {
        return CommandResult::failed("no object named \"" + name + "\"");
    }
    auto mismatch = [&](const std::string& actual) {
        return CommandResult::failed(name + " " + property + " is \"" + actual + "\", expected \"" +
                                     wanted + "\"");
    };
    auto* label = object->get<TextLabel>();
    auto* field = object->get<TextInput>();
    if (property == "text") {
        if (label == nullptr && field == nullptr) {
            return CommandResult::failed(name + " has no text");
        }
        // An object with both a label and a field is judged by its label.
        const std::string& actual = label != nullptr ? label->text() : field->text();
        return actual == wanted ? CommandResult::ok() : mismatch(actual);
    }
    if (property == "color") {
        Color want;
        // The wanted value is read before the component is checked, so a malformed colour is a bad
        // line even on an object without a label.
        if (!parseColor(wanted, want)) {
            return CommandResult::badLine(
                "a colour is red, green, black, gray, white or r,g,b[,a]");
        }
        if (label == nullptr) {
            return CommandResult::failed(name + " is not a text label");
        }
        return sameColor(label->color(), want) ? CommandResult::ok()
                                               : mismatch(describe(label->color()));
    }
    bool want = false;
    double number = 0;
    if (property == "fill") {
        auto* fill = object->get<FillImage>();
        if (!parseNumber(wanted, number)) {
            return CommandResult::badLine("fill takes a number");
        }
        if (fill == nullptr) {
            return CommandResult::failed(name + " is not a fill image");
        }
        // The fill need only be within 0.0001 of the number, as a decimal in a script seldom
        // equals a computed fraction exactly.
        return std::fabs(fill->fill() - number) < 1e-4 ? CommandResult::ok()
                                                       : mismatch(std::to_string(fill->fill()));
    }
    if (property == "plays") {
        auto* sound = object->get<Sound>();
        if (!parseNumber(wanted, number)) {
            return CommandResult::badLine("plays takes a number");
        }
        if (sound == nullptr) {
            return CommandResult::failed(name + " is not a sound");
        }
        return sound->plays() == number ? CommandResult::ok()
                                        : mismatch(std::to_string(sound->plays()));
    }
    // The properties left all take true or false, so the value is read before the name is known to
    // be valid. A misspelt property with a value such as 3 stops here, which is why the message
    // names both causes; with true it gets as far as the last branch.
    if (!parseBool(wanted, want)) {
        return CommandResult::badLine("unknown property \"" + property +
                                      "\" or value not true/false");
    }
    bool actual = false;
    if (property == "active") {
        actual = object->activeInHierarchy();
    } else if (property == "drawn") {
        if (label == nullptr) {
            return CommandResult::failed(name + " is not a text label");
        }
        actual = label->drawn();
    } else if (property == "interactable" || property == "dimmed") {
        auto* button = object->get<Button>();
        if (button == nullptr) {
            return CommandResult::failed(name + " is not a button");
        }
        actual = property == "interactable" ? button->interactable() : button->dimmed();
    } else if (property == "playing") {
        auto* sound = object->get<Sound>();
        if (sound == nullptr) {
            return CommandResult::failed(name + " is not a sound");
        }
        actual = sound->playing();
    } else {
        return CommandResult::badLine("unknown property \"" + property + "\"");
    }
    return actual == want ? CommandResult::ok() : mismatch(actual ? "true" : "false");
}

CommandResult expectScreen(ScenarioContext& context, const ScenarioLine& line) {
    double index = 0;
    if (!parseNumber(line.args[0], index)) {
        return CommandResult::badLine("expect-screen takes a screen index");
    }
    if (context.engine.currentScreen() != index) {
        return CommandResult::failed("screen is " + std::to_string(context.engine.currentScreen()) +
                                     ", expected " + line.args[0]);
    }
    return CommandResult::ok();
}

CommandResult expectCount(ScenarioContext& context, const ScenarioLine& line) {
    double wanted = 0;
    if (!parseNumber(line.args[1], wanted)) {
        return CommandResult::badLine("expect-count takes a name and a number");
    }
    int count = 0;
    for (const Object* object : context.engine.objects()) {
        // Several objects may share a name; inactive ones, or those under an inactive parent, are
        // left out.
        if (object->name() == line.args[0] && object->activeInHierarchy()) {
            ++count;
        }
    }
    if (count != wanted) {
        return CommandResult::failed(std::to_string(count) + " active objects named " +
                                     line.args[0] + ", expected " + line.args[1]);
    }
    return CommandResult::ok();
}

CommandResult expectLog(ScenarioContext& context, const ScenarioLine& line) {
    // The argument has to equal a whole logged line in its escaped form, without time, level or
    // source; part of a line does not match.
    if (!context.log.contains(line.args[0])) {
        return CommandResult::failed("the log has no line \"" + line.args[0] + "\"");
    }
    return CommandResult::ok();
}

CommandResult load(ScenarioContext& context, const ScenarioLine& line) {
    double index = 0;
    if (!parseNumber(line.args[0], index) || index != std::floor(index) || index < 0 ||
        index > 1000) {
        return CommandResult::badLine("load takes a screen index");
    }
    // The load is only requested here; the zero-length frame after it lets the engine act on it
    // before the next script line.
    context.engine.requestLoad(static_cast<int>(index));
    context.runner.runInputFrame(context, {});
    return CommandResult::ok();
}

CommandResult echo(ScenarioContext& context, const ScenarioLine& line) {
    context.out << line.args[0] << '\n';
    return CommandResult::ok();
}

// repeat N "LINE" ["LINE"...]: the quoted lines, in order, N times over.
CommandResult repeat(ScenarioContext& context, const ScenarioLine& line) {
    double times = 0;
    if (!parseNumber(line.args[0], times) || times < 0 || times > 1e6 ||
        times != std::floor(times)) {
        return CommandResult::badLine("repeat needs a whole number from 0 to 1000000");
    }
    // The body is parsed once, before any round, so a quoted text with a parse error stops the
    // command before anything runs, even with a count of 0. Command names and argument counts are
    // not checked here but when execute() reaches the line.
    std::vector<ScenarioLine> body;
    for (std::size_t i = 1; i < line.args.size(); ++i) {
        ParseResult parsed = parseScenario(line.args[i]);
        if (!parsed.error.empty() || parsed.lines.size() != 1) {
            return CommandResult::badLine("repeat takes one script line per quoted text");
        }
        // Without nesting, the work is bounded by the count times the quoted lines, at most 63 of
        // them by the command table.
        if (parsed.lines.front().command == "repeat") {
            return CommandResult::badLine("repeat cannot hold another repeat");
        }
        body.push_back(std::move(parsed.lines.front()));
        // Each quoted text was parsed as a script of its own; it takes the number of the repeat
        // line so that messages point at the real script.
        body.back().number = line.number;
    }
    for (long round = 0; round < static_cast<long>(times); ++round) {
        for (const ScenarioLine& inner : body) {
            CommandResult result = context.runner.execute(context, inner);
            if (result.outcome != Outcome::Ok) {
                // The outcome is passed on unchanged, so a bad line stays distinct from a failed
                // check. Rounds are counted from 1 in the message: a failure on the third pass
                // reads round 3.
                result.message = "round " + std::to_string(round + 1) + ": " + result.message;
                return result;
            }
        }
    }
    return CommandResult::ok();
}

}  // namespace

// Writes one JSON object per line, with further keys only for the components an object has.
// Inactive objects are skipped, so active is true in every line printed.
void dumpObjects(const Engine& engine, std::ostream& out) {
    for (const Object* object : engine.objects()) {
        if (!object->activeInHierarchy()) {
            continue;
        }
        nlohmann::json line = {{"name", object->name()}, {"active", true}};
        if (auto* label = object->get<TextLabel>()) {
            line["text"] = label->text();
            line["color"] = colorJson(label->color());
            line["drawn"] = label->drawn();
        }
        if (auto* field = object->get<TextInput>()) {
            line["text"] = field->text();
        }
        if (auto* button = object->get<Button>()) {
            line["interactable"] = button->interactable();
            line["dimmed"] = button->dimmed();
        }
        if (auto* fill = object->get<FillImage>()) {
            line["fill"] = fill->fill();
        }
        if (auto* sound = object->get<Sound>()) {
            line["playing"] = sound->playing();
            line["plays"] = sound->plays();
        }
        // Text that is not valid UTF-8 would make dump() throw by default; the replace handler
        // writes U+FFFD in its place. An indent of -1 keeps the object on one line.
        out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
}

std::vector<ScenarioCommand> engineCommands() {
    return {
        {"load", 1, 1, "load SCREEN-INDEX", load},
        {"press", 1, 1, "press NAME", press},
        {"type", 2, 2, "type NAME \"TEXT\"", type},
        {"back", 0, 0, "back", back},
        {"step", 1, 1, "step SECONDS", step},
        {"advance", 1, 1, "advance SECONDS", advance},
        {"frames", 1, 1, "frames N", frames},
        {"wait-requests", 0, 1, "wait-requests [LIMIT-SECONDS]", waitRequests},
        {"screenshot", 1, 1, "screenshot FILE.png", screenshot},
        {"view", 2, 2, "view WIDTH HEIGHT", view},
        {"dump", 0, 0, "dump", dump},
        {"expect", 3, 3,
         "expect NAME text|color|active|drawn|interactable|dimmed|fill|playing|plays|exists VALUE",
         expectProperty},
        {"expect-screen", 1, 1, "expect-screen INDEX", expectScreen},
        {"expect-count", 2, 2, "expect-count NAME N", expectCount},
        {"expect-log", 1, 1, "expect-log \"LINE\"", expectLog},
        {"echo", 1, 1, "echo \"TEXT\"", echo},
        {"repeat", 2, 64, "repeat N \"LINE\" [\"LINE\"...]", repeat},
    };
}

ScenarioRunner::ScenarioRunner(Engine& engine, FrameDriver& driver, std::ostream& out,
                               std::vector<ScenarioCommand> commands)
    : engine_(engine),
      driver_(driver),
      out_(out),
      commands_(std::move(commands)),
      log_(engine.log()) {}

void ScenarioRunner::runInputFrame(ScenarioContext& context, FrameInput input) {
    context.driver.frame(0, input);
}

// Runs one line, from run() or from repeat. An unknown name or a wrong argument count comes back
// as a bad line before the command is called; past that, the command's own result is returned.
CommandResult ScenarioRunner::execute(ScenarioContext& context, const ScenarioLine& line) {
    const ScenarioCommand* command = nullptr;
    for (const auto& candidate : commands_) {
        // The first row with the name wins, so an added command cannot replace an earlier one of
        // the same name.
        if (candidate.name == line.command) {
            command = &candidate;
            break;
        }
    }
    if (command == nullptr) {
        return CommandResult::badLine("unknown command \"" + line.command + "\"");
    }
    const auto argc = static_cast<int>(line.args.size());
    if (argc < command->minArgs || argc > command->maxArgs) {
        return CommandResult::badLine("usage: " + command->usage);
    }
    return command->run(context, line);
}

// Returns 0 when every line passes, 1 when a line fails and 2 when the script itself is wrong.
// Parsing comes first, so a parse error stops the script before any command runs, while an unknown
// command or a wrong argument count shows only when its line is reached. The first line that is
// not Ok ends the run.
int ScenarioRunner::run(std::string_view script, std::string_view scriptName) {
    ParseResult parsed = parseScenario(script);
    if (!parsed.error.empty()) {
        out_ << scriptName << ":" << parsed.errorLine << ": bad line: " << parsed.error << '\n';
        return 2;
    }
    ScenarioContext context{engine_, driver_, out_, log_, *this};
    for (const ScenarioLine& line : parsed.lines) {
        const CommandResult result = execute(context, line);
        if (result.outcome == Outcome::BadLine) {
            out_ << scriptName << ":" << line.number << ": bad line: " << result.message << '\n';
            return 2;
        }
        if (result.outcome == Outcome::Failed) {
            out_ << scriptName << ":" << line.number << ": failed: " << result.message << '\n';
            return 1;
        }
    }
    out_ << scriptName << ": passed, " << parsed.lines.size() << " lines\n";
    return 0;
}

}  // namespace velora::platform::scenario
