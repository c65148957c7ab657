#include "app/startup_settings.h"

#include "text/file_text.h"

namespace velora::app {
namespace {

// Applies one settings file; false when it cannot be read.
bool applyFile(const std::string& path, StartupSettings& settings) {
    const std::optional<std::string> content = text::readFileText(path);
    if (!content) {
        return false;
    }
    for (const ConfigProblem& problem : applyConfigText(*content, settings.config)) {
        settings.warnings.push_back(path + ":" + std::to_string(problem.line) + ": " +
                                    problem.message + ", skipped");
    }
    return true;
}

}  // namespace

StartupSettings readStartupSettings(const Options& options) {
    StartupSettings settings;
    applyFile(defaultConfigPath().string(), settings);
    for (const std::string& path : options.configFiles) {
        if (!applyFile(path, settings)) {
            settings.error = "cannot read the settings file " + path + " (--config)";
            return settings;
        }
    }
    if (options.serverUrl && !validServerUrl(*options.serverUrl)) {
        settings.error = "--server-url \"" + *options.serverUrl +
                         "\": not an http:// or https:// address with a host, a port up to "
                         "65535 and a path ending in /";
        return settings;
    }
    if (!options.caFile.empty() && !text::readFileText(options.caFile)) {
        settings.error = "cannot read the certificate file " + options.caFile + " (--ca-file)";
        return settings;
    }
    Config& config = settings.config;
    if (options.serverUrl) {
        config.serverUrl = *options.serverUrl;
    }
    if (!options.caFile.empty()) {
        config.caFile = options.caFile;
    }
    if (!options.storeFile.empty()) {
        config.storePath = options.storeFile;
    }
    config.mute = config.mute || options.mute;
    config.fullscreen = config.fullscreen || options.fullscreen;
    addMissingKeyWarnings(settings);
    return settings;
}

// Appends without looking for earlier copies, so a second call on the same settings would repeat
// the warnings.
void addMissingKeyWarnings(StartupSettings& settings) {
    if (settings.config.adAppKey.empty()) {
        settings.warnings.emplace_back("No ad_app_key is set: no advertisement will load");
    }
    if (settings.config.secretKey.empty()) {
        settings.warnings.emplace_back(
            "No secret_key is set: the quiz server will refuse scores and suggestions");
    }
}

}  // namespace velora::app
