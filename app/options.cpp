#include "app/options.h"

#include <charconv>

namespace velora::app {

const char* usageText() {
    return "Usage: velora [options]\n"
           "\n"
           "  --help               show this text\n"
           "  --version            show the version\n"
           "  --config FILE        read settings from FILE after the default file (repeatable)\n"
           "  --server-url URL     quiz server base URL (http:// or https://, ending in /)\n"
           "  --ca-file FILE       also trust the certificate authority in FILE\n"
           "  --store FILE         keep device settings in FILE\n"
           "  --seed N             seed the question draw, to replay a game\n"
           "  --headless           run without a window or sound\n"
           "  --scenario FILE      play a scenario script and exit with its result\n"
           "  --fullscreen         start fullscreen\n"
           "  --mute               no sound\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                parsed.error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--mute") {
            o.mute = true;
        } else if (arg == "--config") {
            std::string file;
            if (!value(file)) {
                break;
            }
            o.configFiles.push_back(std::move(file));
        } else if (arg == "--server-url") {
            if (!value(o.serverUrl)) {
                break;
            }
        } else if (arg == "--ca-file") {
            if (!value(o.caFile)) {
                break;
            }
        } else if (arg == "--store") {
            if (!value(o.storeFile)) {
                break;
            }
        } else if (arg == "--scenario") {
            if (!value(o.scenario)) {
                break;
            }
        } else if (arg == "--seed") {
            std::string text;
            if (!value(text)) {
                break;
            }
            std::uint64_t seed = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
            if (ec != std::errc() || end != text.data() + text.size()) {
                parsed.error = "--seed needs a whole number";
                break;
            }
            o.seed = seed;
        } else {
            parsed.error = "unknown option " + arg;
            break;
        }
    }
    return parsed;
}

}  // namespace velora::app
