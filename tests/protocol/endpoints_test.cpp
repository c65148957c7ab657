#include "protocol/endpoints.h"

#include <gtest/gtest.h>

#include <string>

namespace velora::protocol {
namespace {

// The prefixes as the server reads them; a request's own parameters follow.
TEST(Endpoints, PrefixesCarryTheScriptAndItsFixedParameters) {
    const std::string base = "https://quiz.example/dorvak/";
    const struct {
        std::string prefix;
        const char* expected;
    } cases[] = {
        {addScorePrefix(base), "https://quiz.example/dorvak/addscore.php?app=velora&"},
        {displayUrl(base), "https://quiz.example/dorvak/display.php?app=velora"},
        {suggestionPrefix(base), "https://quiz.example/dorvak/oner.php?app=velora&"},
        {fetchPrefix(base),
         "https://quiz.example/dorvak/kontrol.php?app=velora&action=getir&devid="},
        {votePrefix(base), "https://quiz.example/dorvak/kontrol.php?app=velora&action=gotur&"},
        {addScorePrefix(base, "velora-topluluk"),
         "https://quiz.example/dorvak/addscore.php?app=velora-topluluk&"},
        {displayUrl(base, "velora-topluluk"),
         "https://quiz.example/dorvak/display.php?app=velora-topluluk"},
        {questionsUrl(base), "https://quiz.example/dorvak/questions.php?app=velora"},
        {reportPrefix(base), "https://quiz.example/dorvak/report.php?app=velora&"},
        {statsPrefix(base), "https://quiz.example/dorvak/stats.php?app=velora&"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.prefix, c.expected);
    }
}

}  // namespace
}  // namespace velora::protocol
