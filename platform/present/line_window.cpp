#include "platform/present/line_window.h"

#include <algorithm>

#include "platform/present/text_layout.h"

namespace velora::platform::present {
namespace {

constexpr std::size_t kWindowStep = 100;

}  // namespace

bool windowable(const TextStyle& style) {
    return !style.wrap && !style.shrinkToFit && style.valign == VAlign::Top;
}

LineWindow lineWindow(std::string_view text, std::size_t shownFrom) {
    LineWindow window;
    window.text = text;
    window.lineCount = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (window.lineCount <= kMostDrawnLines) {
        return window;
    }
    const std::size_t step = std::min(shownFrom, window.lineCount - 1) / kWindowStep;
    const std::size_t first = step > 0 ? (step - 1) * kWindowStep : 0;
    std::size_t at = 0;
    for (std::size_t line = 0; line < first; ++line) {
        at = text.find('\n', at) + 1;
    }
    window.text = text.substr(at);
    window.firstLine = first;
    return window;
}

}  // namespace velora::platform::present
