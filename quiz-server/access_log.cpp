#include "quiz-server/access_log.h"

#include <fcntl.h>

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>

namespace velora::quiz_server {
namespace {

constexpr auto kWriteInterval = std::chrono::milliseconds(20);
// Written out early past this, so a flood of requests cannot pile lines up.
constexpr std::size_t kWriteAtBytes = 64 * 1024;

// A decoded path may hold line ends or other control bytes; they must not be
// able to forge a log line.
std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == ' ') {
            c = '?';
        }
    }
    return out;
}

std::string utcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[40];
    const std::size_t used = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(buffer + used, sizeof buffer - used, ".%03dZ", static_cast<int>(millis));
    return buffer;
}

std::FILE* openAppending(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    std::FILE* stream = fd < 0 ? nullptr : ::fdopen(fd, "a");
    if (!stream) {
        throw std::runtime_error("cannot open access log " + file.string());
    }
    return stream;
}

}  // namespace

AccessLog::AccessLog(const std::filesystem::path& file) : AccessLog(openAppending(file)) {
    owned_ = true;
}

AccessLog::AccessLog(std::FILE* stream)
    : stream_(stream), owned_(false), writer_([this] { writeOut(); }) {}

AccessLog::~AccessLog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
    if (owned_) {
        std::fclose(stream_);
    }
}

void AccessLog::writeOut() {
    std::string lines;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait_for(lock, kWriteInterval,
                       [this] { return stopping_ || pending_.size() >= kWriteAtBytes; });
        lines.swap(pending_);
        const bool last = stopping_;
        lock.unlock();
        if (!lines.empty()) {
            std::fwrite(lines.data(), 1, lines.size(), stream_);
            std::fflush(stream_);
            lines.clear();
        }
        if (last) {
            return;
        }
        lock.lock();
    }
}

void AccessLog::write(const HttpRequest& req, const HttpReply& res) {
    const std::string line = utcTimestamp() + ' ' + printable(req.remoteAddress) + ' ' +
                             printable(req.method) + ' ' + printable(req.path) + ' ' +
                             std::to_string(res.status) + ' ' + std::to_string(res.body.size()) +
                             '\n';
    bool full = false;
    {
        std::lock_guard lock(mutex_);
        pending_ += line;
        full = pending_.size() >= kWriteAtBytes;
    }
    if (full) {
        wake_.notify_one();
    }
}

}  // namespace velora::quiz_server
