#include <iostream>
#include <string>
#include <vector>

#include "app/desktop/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const velora::app::ParsedOptions parsed = velora::app::parseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "velora: " << parsed.error << "\n\n" << velora::app::usageText();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << velora::app::usageText();
        return 0;
    }
    if (parsed.options.version) {
        std::cout << "velora " << velora::app::kVersion << '\n';
        return 0;
    }
    return velora::app::runGame(parsed.options);
}
