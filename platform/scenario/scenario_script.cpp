/*
 * Cuts a script into lines and each line into words. parseScenario splits the text at line feeds,
 * counts and filters the lines, and hands each remaining one to splitWords; the first word becomes
 * the command and the rest its arguments. Parsing ends at the first problem, so the result then
 * holds the lines read before it along with the error text and its line number.
 */
#include "platform/scenario/scenario_script.h"

namespace velora::platform::scenario {
namespace {

// The carriage return counts as a blank, so CRLF line ends leave nothing behind on the last word.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits one line into words; returns an error text, empty on success.
std::string splitWords(std::string_view line, std::vector<std::string>& words) {
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i])) {
            ++i;
        }
        if (i >= line.size()) {
            return {};
        }
        // A word is pushed even when it is empty, so a pair of quotes with nothing between them
        // gives an empty argument.
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // Escapes exist only inside quotes; in a bare word a backslash is an ordinary
                // character.
                if (c == '\\') {
                    if (i >= line.size()) {
                        return "a backslash ends the line";
                    }
                    const char e = line[i++];
                    if (e == 'n') {
                        word += '\n';
                    } else if (e == '"' || e == '\\') {
                        word += e;
                    } else {
                        return std::string("unknown escape \\") + e;
                    }
                    continue;
                }
                word += c;
            }
            if (!closed) {
                return "a quoted text is not closed";
            }
            // Without this check "a"b would pass as two words, a and b.
            if (i < line.size() && !isBlank(line[i])) {
                return "a quoted text must be followed by a blank";
            }
        } else {
            while (i < line.size() && !isBlank(line[i])) {
                if (line[i] == '"') {
                    return "a quote inside a word";
                }
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
}

}  // namespace

ParseResult parseScenario(std::string_view script) {
    ParseResult result;
    int number = 0;
    std::size_t start = 0;
    while (start <= script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) {
            end = script.size();
        }
        const std::string_view line = script.substr(start, end - start);
        // Skipped lines count as well, so the number matches the line's place in the script.
        ++number;
        start = end + 1;

        std::size_t first = 0;
        while (first < line.size() && isBlank(line[first])) {
            ++first;
        }
        // Only a leading # starts a comment: echo a # b passes a, # and b as arguments.
        if (first == line.size() || line[first] == '#') {
            if (end == script.size()) {
                break;
            }
            continue;
        }
        if (line.find('\0') != std::string_view::npos) {
            result.error = "the line holds a NUL byte";
            result.errorLine = number;
            return result;
        }
        std::vector<std::string> words;
        if (std::string error = splitWords(line, words); !error.empty()) {
            result.error = std::move(error);
            result.errorLine = number;
            return result;
        }
        ScenarioLine parsed;
        parsed.number = number;
        // front() needs at least one word, which the blank-line check above guarantees.
        parsed.command = std::move(words.front());
        parsed.args.assign(std::make_move_iterator(words.begin() + 1),
                           std::make_move_iterator(words.end()));
        result.lines.push_back(std::move(parsed));
        if (end == script.size()) {
            break;
        }
    }
    return result;
}

}  // namespace velora::platform::scenario
