#include "platform/sdl/recent_layouts.h"

#include <algorithm>
#include <functional>

namespace velora::platform::sdl {
namespace {

// What a kept layout holds: its text once as the key and once in its lines.
std::size_t bytesOf(const present::TextBlock& block, std::size_t textBytes) {
    std::size_t bytes = textBytes;
    for (const std::string& line : block.lines) {
        bytes += line.size();
    }
    return bytes;
}

}  // namespace

std::size_t RecentLayouts::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<std::string_view>{}(key.text);
    for (const int part : {key.width, key.height, key.pixelSize, key.smallestPixelSize,
                           (key.bold ? 1 : 0) | (key.wrap ? 2 : 0) | (key.balance ? 4 : 0)}) {
        hash = hash * 1000003 ^ std::hash<int>{}(part);
    }
    return hash;
}

const present::TextBlock& RecentLayouts::fit(std::string_view text, const LayoutBox& box,
                                             present::TextMeasure& measure) {
    Key key{std::string(text),
            box.width,
            box.height,
            box.pixelSize,
            box.options.smallestPixelSize,
            box.options.bold,
            box.options.wrap,
            box.options.balance};
    ++uses_;
    if (auto it = kept_.find(key); it != kept_.end()) {
        it->second.lastUse = uses_;
        return it->second.block;
    }
    ++made_;
    present::TextBlock block =
        present::fitText(text, box.width, box.height, box.pixelSize, box.options, measure);
    const std::size_t bytes = bytesOf(block, text.size());
    makeRoomFor(bytes);
    keptBytes_ += bytes;
    auto [it, added] = kept_.emplace(std::move(key), Kept{std::move(block), bytes, uses_});
    return it->second.block;
}

void RecentLayouts::makeRoomFor(std::size_t bytes) {
    while (!kept_.empty() && (kept_.size() >= kMostKept || keptBytes_ + bytes > kMostKeptBytes)) {
        const auto oldest = std::min_element(
            kept_.begin(), kept_.end(),
            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        keptBytes_ -= oldest->second.bytes;
        kept_.erase(oldest);
    }
}

}  // namespace velora::platform::sdl
