/*
 * Checks the command line reader: which argument lists are refused and with what message, and
 * which field each accepted option sets.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace velora::app {
namespace {

TEST(Options, CommandLinesAreReadOrRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // An empty error means the list was accepted. No arguments at all is valid, and so is a
    // repeated --config.
    const Case cases[] = {
        {{}, ""},
        {{"--headless", "--scenario", "a.scn", "--seed", "12"}, ""},
        {{"--config", "a.conf", "--config", "b.conf"}, ""},
        {{"--scenario"}, "--scenario needs a value"},
        {{"--seed", "12x"}, "--seed needs a whole number"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        // The first problem is the one told.
        {{"--seed", "x", "--frobnicate"}, "--seed needs a whole number"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseOptions(c.args).error, c.error) << ::testing::PrintToString(c.args);
    }
}

TEST(Options, ValuesLandInTheirFields) {
    const Options o =
        parseOptions({"--headless", "--mute", "--fullscreen", "--server-url", "https://q.example/",
                      "--ca-file", "ca.pem", "--store", "st", "--scenario", "s.scn", "--seed",
                      "18446744073709551615", "--config", "a", "--config", "b", "-h", "--version"})
            .options;
    EXPECT_TRUE(o.headless && o.mute && o.fullscreen && o.help && o.version);
    EXPECT_EQ(o.serverUrl, "https://q.example/");
    EXPECT_EQ(o.caFile, "ca.pem");
    EXPECT_EQ(o.storeFile, "st");
    EXPECT_EQ(o.scenario, "s.scn");
    // The largest 64-bit unsigned value, 2 to the power 64 minus 1, has to come through without
    // overflow or loss.
    EXPECT_EQ(o.seed, 18446744073709551615u);
    // Repeated --config options add up in the order given; the last does not replace the first.
    EXPECT_EQ(o.configFiles, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace velora::app
