#include "quiz-server/site/html_text.h"

#include "text/utf8.h"

namespace velora::quiz_server {

std::string htmlEscape(std::string_view text) {
    const std::string valid = text::toValidUtf8(text);
    std::string out;
    out.reserve(valid.size());
    for (const char c : valid) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace velora::quiz_server
