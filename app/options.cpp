#include "app/options.h"

#include <algorithm>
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
           "  --mute               no sound\n"
           "  --verbose            show every log line, not only warnings and errors\n";
}

namespace {

// A switch sets its field; an option with a value stores it, or returns
// what is wrong with it.
using Apply = std::string (*)(Options& options, const std::string& value);

// The field is a template argument, so each instance is a plain function that the constexpr table
// can point to.
template <bool Options::*Field>
std::string on(Options& options, const std::string&) {
    options.*Field = true;
    return {};
}

// Given twice, the option keeps its last value; configFile below collects them all instead.
template <std::string Options::*Field>
std::string text(Options& options, const std::string& value) {
    options.*Field = value;
    return {};
}

std::string serverUrl(Options& options, const std::string& value) {
    options.serverUrl = value;
    return {};
}

std::string configFile(Options& options, const std::string& value) {
    options.configFiles.push_back(value);
    return {};
}

std::string seed(Options& options, const std::string& value) {
    std::uint64_t seed = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
    // An unsigned from_chars takes no sign and no leading space, and the test of end refuses
    // leftovers: "12" passes, while "-1", "12x", an empty value and a number beyond 64 bits do
    // not.
    if (ec != std::errc() || end != value.data() + value.size()) {
        return "--seed needs a whole number";
    }
    options.seed = seed;
    return {};
}

enum class Takes { Nothing, Value };

struct Option {
    std::string_view name;
    Takes takes;
    Apply apply;
};

constexpr Option kOptions[] = {
    {"--help", Takes::Nothing, on<&Options::help>},
    {"-h", Takes::Nothing, on<&Options::help>},
    {"--version", Takes::Nothing, on<&Options::version>},
    {"--headless", Takes::Nothing, on<&Options::headless>},
    {"--fullscreen", Takes::Nothing, on<&Options::fullscreen>},
    {"--mute", Takes::Nothing, on<&Options::mute>},
    {"--verbose", Takes::Nothing, on<&Options::verbose>},
    {"--config", Takes::Value, configFile},
    {"--server-url", Takes::Value, serverUrl},
    {"--ca-file", Takes::Value, text<&Options::caFile>},
    {"--store", Takes::Value, text<&Options::storeFile>},
    {"--scenario", Takes::Value, text<&Options::scenario>},
    {"--seed", Takes::Value, seed},
};

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    // The walk stops at the first error, which is therefore the one reported; options read before
    // it stay set.
    for (std::size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
        const std::string& arg = args[i];
        const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                         [&arg](const Option& o) { return o.name == arg; });
        if (option == std::end(kOptions)) {
            parsed.error = "unknown option " + arg;
        } else if (option->takes == Takes::Nothing) {
            parsed.error = option->apply(parsed.options, {});
        } else if (i + 1 >= args.size()) {
            parsed.error = arg + " needs a value";
        } else {
            // The next argument is taken as the value whatever it looks like, so "--store --mute"
            // names a file "--mute" and mutes nothing. The increment keeps the loop from reading
            // it again as an option.
            parsed.error = option->apply(parsed.options, args[++i]);
        }
    }
    return parsed;
}

}  // namespace velora::app
