#include "quiz-server/routes/health_route.h"

#include <exception>
#include <string_view>

#include "protocol/endpoints.h"
#include "quiz-server/http/reply.h"

namespace velora::quiz_server {
namespace {

// The reason on one short line of printable text, whatever the database said.
std::string oneLine(std::string_view reason) {
    constexpr std::size_t kMaxReason = 200;
    std::string line;
    for (const char c : reason.substr(0, kMaxReason)) {
        const auto byte = static_cast<unsigned char>(c);
        line += byte < 0x20 || byte == 0x7f ? ' ' : c;
    }
    return line;
}

}  // namespace

std::optional<std::string> HealthCheck::check() {
    try {
        // The cheapest read there is: one board entry.
        storage_.board(protocol::kApp, 1);
    } catch (...) {
        return std::string("database unavailable");
    }
    try {
        storage_.commitNothing();
    } catch (const std::exception& e) {
        return "writes failing: " + oneLine(e.what());
    } catch (...) {
        return std::string("writes failing");
    }
    return std::nullopt;
}

void HealthCheck::handle(HttpReply& res) {
    std::shared_future<std::optional<std::string>> outcome;
    std::promise<std::optional<std::string>> mine;
    bool runsHere = false;
    {
        std::lock_guard lock(mutex_);
        if (!isRunning_) {
            running_ = mine.get_future().share();
            isRunning_ = true;
            runsHere = true;
        }
        outcome = running_;
    }
    if (runsHere) {
        mine.set_value(check());
        std::lock_guard lock(mutex_);
        isRunning_ = false;
    }
    if (const auto& failure = outcome.get()) {
        return replyText(res, 503, *failure);
    }
    replyText(res, 200, "ok");
}

}  // namespace velora::quiz_server
