#include "quiz-server/board_cache.h"

namespace velora::quiz_server {

std::optional<std::string> BoardCache::find(std::string_view app, std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation == generation_) {
        if (const auto it = texts_.find(app); it != texts_.end()) {
            return it->second;
        }
    }
    return std::nullopt;
}

std::string BoardCache::get(std::string_view app, std::uint64_t generation,
                            const std::function<std::string()>& make) {
    if (auto kept = find(app, generation)) {
        return std::move(*kept);
    }
    std::string text = make();
    std::lock_guard lock(mutex_);
    // Boards of older generations go; one of a generation already passed is
    // given out but not kept.
    if (generation > generation_) {
        texts_.clear();
        generation_ = generation;
    }
    if (generation == generation_) {
        if (texts_.size() >= kMaxApps) {
            texts_.clear();
        }
        texts_.insert_or_assign(std::string(app), text);
    }
    return text;
}

}  // namespace velora::quiz_server
