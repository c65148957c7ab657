#include "quiz-server/access_log.h"

#include <fcntl.h>

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>

namespace velora::quiz_server {
namespace {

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

}  // namespace

AccessLog::AccessLog(const std::filesystem::path& file) : owned_(true) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    stream_ = fd < 0 ? nullptr : ::fdopen(fd, "a");
    if (!stream_) {
        throw std::runtime_error("cannot open access log " + file.string());
    }
}

AccessLog::AccessLog(std::FILE* stream) : stream_(stream), owned_(false) {}

AccessLog::~AccessLog() {
    if (owned_) {
        std::fclose(stream_);
    }
}

void AccessLog::write(const HttpRequest& req, const HttpReply& res) {
    const std::string line = utcTimestamp() + ' ' + printable(req.remoteAddress) + ' ' +
                             printable(req.method) + ' ' + printable(req.path) + ' ' +
                             std::to_string(res.status) + ' ' + std::to_string(res.body.size()) +
                             '\n';
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), stream_);
    std::fflush(stream_);
}

}  // namespace velora::quiz_server
