// quiz-server/log: the access log, its lines and the thread that writes them.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "quiz-server/http/http_message.h"
#include "quiz-server/log/access_log_line.h"

namespace velora::quiz_server {

// One line per request (access_log_line.h has its forms).
//
// Lines are gathered in memory and written out by a thread of its own every
// few milliseconds, so answering a request never waits for the file; a
// process killed outright loses at most that last moment's lines.
class AccessLog {
  public:
    // Appends to the file, creating it readable by the owner only.
    explicit AccessLog(const std::filesystem::path& file,
                       AccessLogFormat format = AccessLogFormat::Simple);
    // Writes to a stream this object does not own, such as stderr.
    explicit AccessLog(std::FILE* stream, AccessLogFormat format = AccessLogFormat::Simple);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    // Never blocks on the file; safe from any thread.
    void write(const HttpRequest& req, const HttpReply& res);

    // Lines from now on go to a file opened anew under the same name, so a log
    // rotation that renamed the old one takes effect; the lines gathered so
    // far still go to the old one. Safe from any thread; a log on a stream
    // stays as it is.
    void reopen();

  private:
    AccessLog(std::FILE* stream, std::optional<std::filesystem::path> file, AccessLogFormat format);
    void writeOut();
    void reopenFile();

    const std::optional<std::filesystem::path> file_;
    const AccessLogFormat format_;
    // Touched by the writer thread only, once it runs.
    std::FILE* stream_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;
    bool reopenRequested_ = false;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace velora::quiz_server
