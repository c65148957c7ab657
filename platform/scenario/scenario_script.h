#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velora::platform::scenario {

// One line of a scenario script: a command word and its arguments. Words are
// separated by blanks; an argument in double quotes may hold blanks, and
// inside quotes \" is a quote, \\ a backslash and \n a line feed.
struct ScenarioLine {
    int number = 0;
    std::string command;
    std::vector<std::string> args;
};

struct ParseResult {
    std::vector<ScenarioLine> lines;
    // Empty when the whole script parsed; otherwise the first problem.
    std::string error;
    int errorLine = 0;
};

// Blank lines and lines starting with "#" are skipped.
ParseResult parseScenario(std::string_view script);

}  // namespace velora::platform::scenario
