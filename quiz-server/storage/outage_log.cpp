#include "quiz-server/storage/outage_log.h"

#include <cstdio>

namespace velora::quiz_server {
namespace {

std::string secondsText(OutageLog::Clock::duration span) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(span).count()) + " s";
}

std::string requestsText(std::uint64_t count, std::string_view more = " ") {
    return std::to_string(count) + std::string(more) + (count == 1 ? "request" : "requests");
}

}  // namespace

OutageLog::OutageLog(Sink sink, Clock::duration interval)
    : sink_(std::move(sink)), interval_(interval) {}

void OutageLog::write(const std::string& line) {
    if (sink_) {
        sink_(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void OutageLog::failed(std::string_view cause, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (!down_.load(std::memory_order_relaxed)) {
        down_.store(true, std::memory_order_relaxed);
        since_ = now;
        lastLine_ = now;
        total_ = 1;
        sinceLastLine_ = 0;
        write("quiz-server: the database is unreachable: " + std::string(cause) +
              " (the requests that fail for it are counted until it is back)");
        return;
    }
    ++total_;
    ++sinceLastLine_;
    if (now - lastLine_ >= interval_) {
        write("quiz-server: the database is still unreachable: " +
              requestsText(sinceLastLine_, " more ") + " failed in " +
              secondsText(now - lastLine_));
        lastLine_ = now;
        sinceLastLine_ = 0;
    }
}

void OutageLog::succeeded(Clock::time_point now) {
    if (!down_.load(std::memory_order_relaxed)) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (!down_.load(std::memory_order_relaxed)) {
        return;
    }
    down_.store(false, std::memory_order_relaxed);
    write("quiz-server: the database is back after " + secondsText(now - since_) + "; " +
          requestsText(total_) + " failed for it");
}

}  // namespace velora::quiz_server
