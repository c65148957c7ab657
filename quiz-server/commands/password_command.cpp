#include "quiz-server/commands/password_command.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "quiz-server/routes/maintainer_password.h"
#include "text/utf8.h"

namespace velora::quiz_server {
namespace {

// One line of standard input, its line end cut; with `prompt` when it is a
// terminal, whose echo is off while the line is typed.
std::optional<std::string> readLine(const char* prompt) {
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios saved{};
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    if (!got) {
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

}  // namespace

int setPassword(const DataDir& dir) {
    if (!std::filesystem::is_directory(dir.root)) {
        std::fprintf(stderr, "quiz-server: %s is not a data directory\n", dir.root.c_str());
        return 1;
    }
    const auto password = readLine("New maintainer password: ");
    if (!password) {
        std::fputs("quiz-server: no password on standard input\n", stderr);
        return 1;
    }
    if (text::codePointCount(*password) < kMinPasswordLength) {
        std::fprintf(stderr, "quiz-server: the password needs %zu characters or more\n",
                     kMinPasswordLength);
        return 1;
    }
    if (::isatty(STDIN_FILENO) == 1 && readLine("Again: ") != password) {
        std::fputs("quiz-server: the two passwords differ; nothing changed\n", stderr);
        return 1;
    }
    storePassword(dir.maintainerPassword(), *password);
    std::printf("maintainer password set in %s\n", dir.maintainerPassword().c_str());
    return 0;
}

}  // namespace velora::quiz_server
