#include "quiz-server/log/access_log.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

namespace velora::quiz_server {
namespace {

constexpr auto kWriteInterval = std::chrono::milliseconds(20);
// Written out early past this, so a flood of requests cannot pile lines up.
constexpr std::size_t kWriteAtBytes = 64 * 1024;

// Readable by the file's group, as Debian's logs are by adm; a log made
// here gets that whatever the process's umask (the service's is 0077), one
// already there keeps the mode it was given.
std::FILE* openAppending(const std::filesystem::path& file) {
    constexpr mode_t kLogMode = 0640;
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, kLogMode);
    if (fd >= 0) {
        ::fchmod(fd, kLogMode);
    } else if (errno == EEXIST) {
        fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    }
    return fd < 0 ? nullptr : ::fdopen(fd, "a");
}

std::FILE* openOrThrow(const std::filesystem::path& file) {
    std::FILE* stream = openAppending(file);
    if (!stream) {
        throw std::runtime_error("cannot open access log " + file.string() + ": " +
                                 std::strerror(errno));
    }
    return stream;
}

}  // namespace

AccessLog::AccessLog(const std::filesystem::path& file, AccessLogFormat format)
    : AccessLog(openOrThrow(file), file, format) {}

AccessLog::AccessLog(std::FILE* stream, AccessLogFormat format)
    : AccessLog(stream, std::nullopt, format) {}

AccessLog::AccessLog(std::FILE* stream, std::optional<std::filesystem::path> file,
                     AccessLogFormat format)
    : file_(std::move(file)), format_(format), stream_(stream), writer_([this] { writeOut(); }) {}

AccessLog::~AccessLog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
    if (file_) {
        std::fclose(stream_);
    }
}

void AccessLog::reopen() {
    {
        std::lock_guard lock(mutex_);
        reopenRequested_ = true;
    }
    wake_.notify_one();
}

// The old file is kept when the new one cannot be opened: a full disk or a
// wrong permission must not lose the lines.
void AccessLog::reopenFile() {
    if (!file_) {
        return;
    }
    std::FILE* fresh = openAppending(*file_);
    if (!fresh) {
        std::fprintf(stderr, "quiz-server: cannot reopen access log %s: %s\n", file_->c_str(),
                     std::strerror(errno));
        return;
    }
    std::fclose(stream_);
    stream_ = fresh;
}

void AccessLog::writeOut() {
    std::string lines;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait_for(lock, kWriteInterval, [this] {
            return stopping_ || reopenRequested_ || pending_.size() >= kWriteAtBytes;
        });
        lines.swap(pending_);
        const bool last = stopping_;
        const bool reopening = std::exchange(reopenRequested_, false);
        lock.unlock();
        if (!lines.empty()) {
            std::fwrite(lines.data(), 1, lines.size(), stream_);
            std::fflush(stream_);
            lines.clear();
        }
        if (reopening) {
            reopenFile();
        }
        if (last) {
            return;
        }
        lock.lock();
    }
}

void AccessLog::write(const HttpRequest& req, const HttpReply& res) {
    // Made outside the lock, in a buffer each thread keeps, so lines cost no
    // allocation and threads do not wait on each other's formatting.
    thread_local std::string line;
    line.clear();
    appendAccessLogLine(line, format_, req, res, std::chrono::system_clock::now(),
                        std::chrono::steady_clock::now());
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
