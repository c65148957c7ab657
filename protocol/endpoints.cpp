#include "protocol/endpoints.h"

namespace velora::protocol {
namespace {

// "<base><script>?app=<app>", and "&action=<action>" when there is one.
std::string fixedPart(std::string_view baseUrl, std::string_view script,
                      std::string_view action = {}, std::string_view app = kApp) {
    std::string url(baseUrl);
    url.append(script).append("?").append(kAppKey).append("=").append(app);
    if (!action.empty()) {
        url.append("&").append(kActionKey).append("=").append(action);
    }
    return url;
}

}  // namespace

std::string addScorePrefix(std::string_view baseUrl, std::string_view app) {
    return fixedPart(baseUrl, kAddScoreScript, {}, app) + '&';
}

std::string suggestionPrefix(std::string_view baseUrl) {
    return fixedPart(baseUrl, kSuggestionScript) + '&';
}

std::string fetchPrefix(std::string_view baseUrl) {
    // The key is written here because only its bare value follows; the result ends in
    // "action=getir&devid=".
    return fixedPart(baseUrl, kModerationScript, kFetchAction)
        .append("&")
        .append(kDevIdKey)
        .append("=");
}

std::string votePrefix(std::string_view baseUrl) {
    return fixedPart(baseUrl, kModerationScript, kVoteAction) + '&';
}

std::string displayUrl(std::string_view baseUrl, std::string_view app) {
    return fixedPart(baseUrl, kDisplayScript, {}, app);
}

std::string questionsUrl(std::string_view baseUrl) {
    return fixedPart(baseUrl, kQuestionsScript);
}

std::string reportPrefix(std::string_view baseUrl) {
    return fixedPart(baseUrl, kReportScript) + '&';
}

std::string statsPrefix(std::string_view baseUrl) {
    return fixedPart(baseUrl, kStatsScript) + '&';
}

}  // namespace velora::protocol
