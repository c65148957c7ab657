#include "platform/log.h"

#include <algorithm>
#include <memory>

namespace velora::platform {

Log::Log() = default;

Log::~Log() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void Log::line(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (stderr_) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (file_ != nullptr) {
        std::fwrite(text.data(), 1, text.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    }
    for (const auto& sink : sinks_) {
        sink(text);
    }
}

void Log::setStderr(bool enabled) {
    std::lock_guard lock(mutex_);
    stderr_ = enabled;
}

bool Log::openFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    file_ = file;
    return true;
}

void Log::addSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

LogCapture::LogCapture() : shared_(std::make_shared<Shared>()) {}

LogCapture::LogCapture(Log& log) : LogCapture() {
    log.addSink(sink());
}

Log::Sink LogCapture::sink() const {
    return [shared = shared_](std::string_view line) {
        std::lock_guard lock(shared->mutex);
        shared->lines.emplace_back(line);
    };
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->lines;
}

bool LogCapture::contains(std::string_view line) const {
    std::lock_guard lock(shared_->mutex);
    return std::find(shared_->lines.begin(), shared_->lines.end(), line) != shared_->lines.end();
}

}  // namespace velora::platform
