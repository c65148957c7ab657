#include "protocol/community_app.h"

namespace velora::protocol {

std::string communityAppOf(std::string_view app) {
    return std::string(app).append(kCommunityAppSuffix);
}

std::optional<std::string_view> questionsAppOf(std::string_view app) {
    if (app.size() <= kCommunityAppSuffix.size() || !app.ends_with(kCommunityAppSuffix)) {
        return std::nullopt;
    }
    return app.substr(0, app.size() - kCommunityAppSuffix.size());
}

}  // namespace velora::protocol
