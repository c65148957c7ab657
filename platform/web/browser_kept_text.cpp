#include "platform/web/browser_kept_text.h"

#include <cstdlib>

#include "platform/web/browser_calls.h"

namespace velora::platform::web {

std::optional<std::string> BrowserKeptText::read(std::size_t maxBytes) const {
    int refused = 0;
    char* text = vw_storage_get(entry_.c_str(), &refused);
    if (refused != 0 || text == nullptr) {
        return std::nullopt;
    }
    std::string content(text);
    std::free(text);
    if (content.size() > maxBytes) {
        return std::nullopt;
    }
    return content;
}

void BrowserKeptText::write(const std::string& text) {
    vw_storage_set(entry_.c_str(), text.c_str());
}

}  // namespace velora::platform::web
