// The scenario script parser: a script that parses is written out again with
// every word quoted and must parse to the same lines; a script that fails
// names a line that exists, and everything before that line parses cleanly to
// the lines already read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/scenario/scenario_script.h"

namespace {

using velora::fuzz::check;
using velora::platform::scenario::ParseResult;
using velora::platform::scenario::ScenarioLine;

// Writes a word so that it stays on one script line: a line feed becomes a backslash and an n, and
// a quote or backslash gains a backslash before it. An empty word comes out as a bare pair of
// quotes, so it still counts as a word.
std::string quoted(const std::string& word) {
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

// The lines again, each on its original line number.
std::string written(const ParseResult& parsed) {
    std::string script;
    int line = 1;
    for (const ScenarioLine& parsedLine : parsed.lines) {
        for (; line < parsedLine.number; ++line) {
            script += '\n';
        }
        script += quoted(parsedLine.command);
        for (const std::string& arg : parsedLine.args) {
            script += ' ';
            script += quoted(arg);
        }
    }
    return script;
}

// Leaves error and errorLine out, so a failed parse can be compared with a clean one of its
// beginning.
bool sameLines(const ParseResult& a, const ParseResult& b) {
    if (a.lines.size() != b.lines.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
        const ScenarioLine& x = a.lines[i];
        const ScenarioLine& y = b.lines[i];
        if (x.number != y.number || x.command != y.command || x.args != y.args) {
            return false;
        }
    }
    return true;
}

// Counts from one, so an empty script has one line and a final line feed opens another.
int lineCount(std::string_view script) {
    int lines = 1;
    for (char c : script) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velora::platform::scenario::parseScenario;
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    const ParseResult parsed = parseScenario(script);

    // Starting at 0 also refuses a first line numbered below 1.
    int previous = 0;
    for (const ScenarioLine& line : parsed.lines) {
        check(line.number > previous, "lines come in script order, each once");
        previous = line.number;
    }
    check(previous <= lineCount(script), "a parsed line exists in the script");

    if (parsed.error.empty()) {
        check(parsed.errorLine == 0, "a script without an error names no error line");
        const ParseResult again = parseScenario(written(parsed));
        check(again.error.empty(), "the lines written out again parse");
        check(sameLines(parsed, again), "the lines written out again read the same");
        return 0;
    }

    check(parsed.errorLine > previous && parsed.errorLine <= lineCount(script),
          "the error names a line of the script after those read");
    std::size_t end = 0;
    for (int line = 1; line < parsed.errorLine; ++line) {
        // Moves to the start of the next line: with errorLine 3 in "a\nb\nc", end goes 0, 2, 4.
        // The check above keeps errorLine within the line count, so a line feed is found each
        // time; otherwise npos + 1 would wrap to 0.
        end = script.find('\n', end) + 1;
    }
    const ParseResult before = parseScenario(script.substr(0, end));
    check(before.error.empty(), "the script before the error line parses");
    // Holds only if a failing parse keeps the lines it had already read.
    check(sameLines(parsed, before), "the script before the error line reads the same lines");
    return 0;
}
