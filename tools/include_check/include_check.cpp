// Checks every quoted #include of the tree against the rooms and the edges
// between them that docs/architecture.md draws, so a boundary the drawing
// shows is one the code keeps: an include the rules do not allow, a file in
// no room, a rule nothing uses and a cycle between rooms are each reported
// with where they are, and any of them fails the check.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kRulesDocument = "docs/architecture.md";
constexpr const char* kRulesFence = "```rules";

struct Rules {
    // Room (a folder, with its trailing slash) to the rooms it may include;
    // "*" lets a room include anything.
    std::map<std::string, std::set<std::string>> allowed;
    std::map<std::string, int> lineOf;
};

struct Problems {
    int count = 0;
    std::ostream& report() {
        ++count;
        return std::cerr;
    }
};

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

// Each line of the block is a room, then the rooms it may include, or "-"
// for none.
std::optional<Rules> readRules(const fs::path& root, Problems& problems) {
    std::ifstream doc(root / kRulesDocument);
    if (!doc) {
        problems.report() << kRulesDocument << ": cannot be read\n";
        return std::nullopt;
    }
    Rules rules;
    bool inBlock = false;
    bool found = false;
    int number = 0;
    for (std::string line; std::getline(doc, line);) {
        ++number;
        if (!inBlock) {
            inBlock = found = line == kRulesFence;
            continue;
        }
        if (line.starts_with("```")) {
            break;
        }
        const std::vector<std::string> parts = words(line);
        if (parts.empty()) {
            continue;
        }
        const std::string& room = parts.front();
        if (!room.ends_with('/') || rules.allowed.contains(room)) {
            problems.report() << kRulesDocument << ':' << number << ": \"" << room
                              << "\" is not a new room (a folder ending in /)\n";
            continue;
        }
        rules.lineOf[room] = number;
        std::set<std::string>& targets = rules.allowed[room];
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] != "-") {
                targets.insert(parts[i]);
            }
        }
    }
    if (!found) {
        problems.report() << kRulesDocument << ": no " << kRulesFence << " block\n";
        return std::nullopt;
    }
    for (const auto& [room, targets] : rules.allowed) {
        for (const std::string& target : targets) {
            if (target != "*" && !rules.allowed.contains(target)) {
                problems.report() << kRulesDocument << ':' << rules.lineOf[room] << ": " << room
                                  << " names " << target << ", which is no room\n";
            }
        }
    }
    return rules;
}

// The innermost room that holds `path` (relative to the root).
std::optional<std::string> roomOf(const Rules& rules, const std::string& path) {
    std::optional<std::string> best;
    for (const auto& [room, targets] : rules.allowed) {
        if (path.starts_with(room) && (!best || room.size() > best->size())) {
            best = room;
        }
    }
    return best;
}

bool isSource(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".cpp";
}

bool skipped(const fs::path& relative) {
    const std::string first = relative.begin()->string();
    return first.starts_with('.') || first.starts_with("build") || first == "node_modules" ||
           std::any_of(relative.begin(), relative.end(),
                       [](const fs::path& part) { return part == "node_modules"; });
}

std::vector<std::string> sourceFiles(const fs::path& root) {
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        if (it->is_directory() && skipped(relative)) {
            it.disable_recursion_pending();
        } else if (it->is_regular_file() && isSource(relative)) {
            files.push_back(relative.generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Where an include names a file of the tree: from the root, as the project
// writes them, or beside the including file.
std::optional<std::string> resolve(const fs::path& root, const std::string& from,
                                   const std::string& named) {
    if (fs::is_regular_file(root / named)) {
        return fs::path(named).lexically_normal().generic_string();
    }
    const fs::path beside = (fs::path(from).parent_path() / named).lexically_normal();
    if (fs::is_regular_file(root / beside)) {
        return beside.generic_string();
    }
    return std::nullopt;
}

std::string list(const std::set<std::string>& rooms) {
    if (rooms.empty()) {
        return "nothing else";
    }
    std::string out;
    for (const std::string& room : rooms) {
        out += (out.empty() ? "" : " ") + room;
    }
    return out;
}

// A cycle of rooms, first room repeated last, or none.
std::vector<std::string> findCycle(const Rules& rules) {
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    auto visit = [&](auto&& self, const std::string& room) -> bool {
        state[room] = 1;
        path.push_back(room);
        for (const std::string& next : rules.allowed.at(room)) {
            if (next == "*" || !rules.allowed.contains(next)) {
                continue;
            }
            if (state[next] == 1) {
                cycle.assign(std::find(path.begin(), path.end(), next), path.end());
                cycle.push_back(next);
                return true;
            }
            if (state[next] == 0 && self(self, next)) {
                return true;
            }
        }
        path.pop_back();
        state[room] = 2;
        return false;
    };
    for (const auto& [room, targets] : rules.allowed) {
        if (state[room] == 0 && visit(visit, room)) {
            break;
        }
    }
    return cycle;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: include_check SOURCE_ROOT\n";
        return 2;
    }
    const fs::path root = argv[1];
    Problems problems;
    const std::optional<Rules> rules = readRules(root, problems);
    if (!rules) {
        return 1;
    }
    if (const std::vector<std::string> cycle = findCycle(*rules); !cycle.empty()) {
        std::string shown;
        for (const std::string& room : cycle) {
            shown += (shown.empty() ? "" : " -> ") + room;
        }
        problems.report() << kRulesDocument << ": the rooms include each other: " << shown << '\n';
    }

    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::set<std::pair<std::string, std::string>> used;
    std::set<std::string> occupied;
    const std::vector<std::string> files = sourceFiles(root);
    for (const std::string& file : files) {
        const std::optional<std::string> room = roomOf(*rules, file);
        if (!room) {
            problems.report() << file << ": in no room of the " << kRulesFence << " block in "
                              << kRulesDocument << '\n';
            continue;
        }
        occupied.insert(*room);
        const std::set<std::string>& allowed = rules->allowed.at(*room);
        std::ifstream in(root / file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            std::smatch match;
            if (!std::regex_search(line, match, include)) {
                continue;
            }
            const std::optional<std::string> target = resolve(root, file, match[1]);
            if (!target) {
                continue;  // a system or generated header
            }
            const std::optional<std::string> targetRoom = roomOf(*rules, *target);
            if (!targetRoom || *targetRoom == *room) {
                continue;
            }
            if (allowed.contains("*")) {
                used.emplace(*room, "*");
            } else if (allowed.contains(*targetRoom)) {
                used.emplace(*room, *targetRoom);
            } else {
                problems.report() << file << ':' << number << ": " << line << "\n    " << *room
                                  << " may not include " << *targetRoom << " (it may include "
                                  << list(allowed) << ")\n";
            }
        }
    }
    for (const auto& [room, targets] : rules->allowed) {
        if (!occupied.contains(room)) {
            problems.report() << kRulesDocument << ':' << rules->lineOf.at(room) << ": " << room
                              << " holds no source file\n";
        }
        for (const std::string& target : targets) {
            if (!used.contains({room, target})) {
                problems.report() << kRulesDocument << ':' << rules->lineOf.at(room)
                                  << ": no file of " << room << " includes " << target
                                  << ": drop it, so the drawing stays the graph\n";
            }
        }
    }
    if (problems.count > 0) {
        std::cerr << problems.count << " problem(s) with the include graph\n";
        return 1;
    }
    std::cout << files.size() << " files in " << occupied.size()
              << " rooms keep the include graph of " << kRulesDocument << '\n';
    return 0;
}
