#pragma once

#include <string>
#include <vector>

#include "platform/http/http_client.h"

namespace velora::community {

// Requests nobody waits on: a finished game's answers, sent as its screen
// goes. They are kept here, beside the screens, until they complete; their
// outcome is not read, so a failure is dropped and never tried again.
class Outbox {
  public:
    explicit Outbox(platform::HttpClient& http) : http_(http) {}

    void send(std::string url);
    // From now on nothing is sent: the game is being taken down.
    void close() { closed_ = true; }

  private:
    platform::HttpClient& http_;
    std::vector<platform::HttpRequest> pending_;
    bool closed_ = false;
};

}  // namespace velora::community
