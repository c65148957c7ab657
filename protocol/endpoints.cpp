/*
 * Builds the start of each request URL from the server's base address. One helper writes the
 * script and the fixed parameters, and the public functions add whatever ending lets the next
 * parameter follow directly. The base goes in unchanged, so it must already end in a slash.
 */
#include "protocol/endpoints.h"

namespace velora::protocol {
namespace {

// "<base><script>?app=velora", and "&action=<action>" when there is one.
std::string fixedPart(std::string_view baseUrl, std::string_view script,
                      std::string_view action = {}) {
    std::string url(baseUrl);
    url.append(script).append("?").append(kAppKey).append("=").append(kApp);
    if (!action.empty()) {
        url.append("&").append(kActionKey).append("=").append(action);
    }
    return url;
}

}  // namespace

std::string addScorePrefix(std::string_view baseUrl) {
    return fixedPart(baseUrl, kAddScoreScript) + '&';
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

std::string displayUrl(std::string_view baseUrl) {
    return fixedPart(baseUrl, kDisplayScript);
}

}  // namespace velora::protocol
