#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "quiz-server/http_message.h"

namespace velora::quiz_server {

// One line per request: UTC time, client address, method, path, status, body
// size. The query is left out on purpose: it carries signatures and names.
class AccessLog {
  public:
    // Appends to the file, creating it readable by the owner only.
    explicit AccessLog(const std::filesystem::path& file);
    // Writes to a stream this object does not own, such as stderr.
    explicit AccessLog(std::FILE* stream);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    void write(const HttpRequest& req, const HttpReply& res);

  private:
    std::mutex mutex_;
    std::FILE* stream_;
    bool owned_;
};

}  // namespace velora::quiz_server
