#include "app/startup_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace velora::app {
namespace {

// A home whose default settings file holds `defaults`, with one more file
// beside it, for the length of a test.
struct SettingsHome {
    velora::testing::TempDir folder{"velora-settings"};
    // Empty when the variable was not set, which the destructor must tell apart from a variable
    // set to an empty text.
    std::optional<std::string> savedXdg;

    explicit SettingsHome(const std::string& defaults) {
        if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) {
            // Copied into a string, because setenv may invalidate the pointer that getenv
            // returned.
            savedXdg = xdg;
        }
        // Changes the whole process, so it has to be set before readStartupSettings runs and put
        // back afterwards.
        setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
        std::filesystem::create_directories(folder.path() / "velora");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(folder.path() / "velora" / "velora.conf") << defaults;
        std::ofstream(file("extra.conf")) << "mute = 1\ncolour = blue\n";
        std::ofstream(file("ca.pem")) << "-----BEGIN CERTIFICATE-----\n";
    }
    // Runs before the members are destroyed, so the variable stops pointing at the folder before
    // the folder goes.
    ~SettingsHome() {
        if (savedXdg) {
            setenv("XDG_CONFIG_HOME", savedXdg->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }
    std::string file(const char* name) const { return (folder.path() / name).string(); }
};

TEST(StartupSettings, AValueNamedOnTheCommandLineMustBeUsableButTheFilesMayHaveBadLines) {
    SettingsHome home("server_url = ftp://x/\nmute = maybe\n");
    struct Case {
        const char* what;
        Options options;
        std::string error;
        std::size_t warnings;
    };
    const std::string kNoServer =
        ": not an http:// or https:// address with a host, a port up to 65535 and a path "
        "ending in /";
    Options missingConfig;
    missingConfig.configFiles = {home.file("extra.conf"), home.file("none.conf")};
    Options badUrl;
    badUrl.serverUrl = "ftp://x";
    Options emptyUrl;
    emptyUrl.serverUrl = "";
    Options noHost;
    noHost.serverUrl = "https:///";
    Options missingCa;
    missingCa.caFile = home.file("none.pem");
    Options good;
    good.configFiles = {home.file("extra.conf")};
    good.serverUrl = "https://quiz.example/dorvak/";
    good.caFile = home.file("ca.pem");
    const Case cases[] = {
        {"a --config file that is not there", missingConfig,
         "cannot read the settings file " + home.file("none.conf") + " (--config)", 0},
        {"a --server-url that is no server", badUrl, "--server-url \"ftp://x\"" + kNoServer, 0},
        {"an empty --server-url", emptyUrl, "--server-url \"\"" + kNoServer, 0},
        {"a --server-url without a host", noHost, "--server-url \"https:///\"" + kNoServer, 0},
        {"a --ca-file that is not there", missingCa,
         "cannot read the certificate file " + home.file("none.pem") + " (--ca-file)", 0},
        // Two bad lines of the default file, one of extra.conf, and the two
        // keys that are not set.
        {"bad lines in the files", good, "", 5},
    };
    for (const Case& c : cases) {
        const StartupSettings settings = readStartupSettings(c.options);
        EXPECT_EQ(settings.error, c.error) << c.what;
        if (c.error.empty()) {
            EXPECT_EQ(settings.warnings.size(), c.warnings) << c.what;
        }
    }
    const StartupSettings settings = readStartupSettings(good);
    EXPECT_EQ(settings.config.serverUrl, "https://quiz.example/dorvak/");
    EXPECT_TRUE(settings.config.mute) << "extra.conf's good line is taken";
    EXPECT_EQ(settings.warnings.front().find(home.file("velora/velora.conf") + ":1: "), 0u)
        << settings.warnings.front();
}

}  // namespace
}  // namespace velora::app
