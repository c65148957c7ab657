#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scenario/frame_driver.h"
#include "platform/scenario/scenario_script.h"

namespace velora::platform::scenario {

class ScenarioRunner;

// What a command works with.
struct ScenarioContext {
    Engine& engine;
    FrameDriver& driver;
    std::ostream& out;
    LogCapture& log;
    ScenarioRunner& runner;
    double step = 1.0 / 60.0;
};

enum class Outcome { Ok, Failed, BadLine };

struct CommandResult {
    Outcome outcome = Outcome::Ok;
    std::string message;

    static CommandResult ok() { return {}; }
    static CommandResult failed(std::string why) { return {Outcome::Failed, std::move(why)}; }
    static CommandResult badLine(std::string why) { return {Outcome::BadLine, std::move(why)}; }
};

struct ScenarioCommand {
    std::string name;
    int minArgs = 0;
    int maxArgs = 0;
    std::string usage;
    std::function<CommandResult(ScenarioContext&, const ScenarioLine&)> run;
};

// Plays a script against an engine. Commands come from one table, given by
// whoever builds the runner (the app adds the game's own to the engine's).
// Exit codes: 0 all lines passed, 1 an expectation failed, 2 a bad line.
class ScenarioRunner {
  public:
    ScenarioRunner(Engine& engine, FrameDriver& driver, std::ostream& out,
                   std::vector<ScenarioCommand> commands);

    int run(std::string_view script, std::string_view scriptName);

    // Runs one parsed line through the command table.
    CommandResult execute(ScenarioContext& context, const ScenarioLine& line);

    const std::vector<ScenarioCommand>& commands() const { return commands_; }

    // Input for commands: each runs exactly one frame of zero length, so the
    // clock only moves through `advance` and `frames`.
    void runInputFrame(ScenarioContext& context, FrameInput input);

  private:
    Engine& engine_;
    FrameDriver& driver_;
    std::ostream& out_;
    std::vector<ScenarioCommand> commands_;
    LogCapture log_;
};

// The engine-level commands: load, press, type, back, step, advance, frames,
// wait-requests, screenshot, dump, expect, expect-screen, expect-count,
// expect-log, echo, repeat.
std::vector<ScenarioCommand> engineCommands();

// One JSON line per live, active object: its name, flags and widget state.
void dumpObjects(const Engine& engine, std::ostream& out);

}  // namespace velora::platform::scenario
