#pragma once

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "quiz-server/http_message.h"

namespace velora::quiz_server {

// One line per request: UTC time, client address, method, path, status, body
// size. The query is left out on purpose: it carries signatures and names.
//
// Lines are gathered in memory and written out by a thread of its own every
// few milliseconds, so answering a request never waits for the file; a
// process killed outright loses at most that last moment's lines.
class AccessLog {
  public:
    // Appends to the file, creating it readable by the owner only.
    explicit AccessLog(const std::filesystem::path& file);
    // Writes to a stream this object does not own, such as stderr.
    explicit AccessLog(std::FILE* stream);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    // Never blocks on the file; safe from any thread.
    void write(const HttpRequest& req, const HttpReply& res);

  private:
    void writeOut();

    std::FILE* stream_;
    bool owned_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace velora::quiz_server
