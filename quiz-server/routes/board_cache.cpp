#include "quiz-server/routes/board_cache.h"

#include "quiz-server/http/prepared_reply.h"
#include "quiz-server/http/reply.h"

namespace velora::quiz_server {

std::shared_ptr<const PreparedReply> BoardCache::find(std::string_view app,
                                                      std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation == generation_) {
        if (const auto it = replies_.find(app); it != replies_.end()) {
            return it->second;
        }
    }
    return nullptr;
}

std::shared_ptr<const PreparedReply> BoardCache::get(std::string_view app, std::uint64_t generation,
                                                     const std::function<std::string()>& make) {
    return getReply(app, generation, [&] {
        HttpReply reply;
        replyText(reply, 200, make());
        return reply;
    });
}

std::shared_ptr<const PreparedReply> BoardCache::getReply(std::string_view app,
                                                          std::uint64_t generation,
                                                          const std::function<HttpReply()>& make) {
    if (auto kept = find(app, generation)) {
        return kept;
    }
    auto made = prepareReply(make());
    std::lock_guard lock(mutex_);
    // Boards of older generations go; one of a generation already passed is
    // given out but not kept.
    if (generation > generation_) {
        replies_.clear();
        generation_ = generation;
    }
    if (generation == generation_) {
        if (replies_.size() >= kMaxApps) {
            replies_.clear();
        }
        replies_.insert_or_assign(std::string(app), made);
    }
    return made;
}

}  // namespace velora::quiz_server
