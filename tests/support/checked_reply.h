#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include <httplib.h>

namespace velora::testing {

// An HTTP client's result that a test may read as a reply only when there is
// one. Reading it without (a refused connection, a read timeout on a loaded
// machine) throws, which ends the test with a failure that names the request
// and the client's error, where a bare result would be read through null.
class CheckedReply {
  public:
    CheckedReply(httplib::Result result, std::string request)
        : result_(std::move(result)), request_(std::move(request)) {}

    explicit operator bool() const { return static_cast<bool>(result_); }
    httplib::Error error() const { return result_.error(); }
    const httplib::Response& operator*() const { return reply(); }
    const httplib::Response* operator->() const { return &reply(); }

  private:
    const httplib::Response& reply() const {
        if (!result_) {
            throw std::runtime_error("no reply to " + request_ + ": " +
                                     httplib::to_string(result_.error()));
        }
        return *result_;
    }

    httplib::Result result_;
    std::string request_;
};

// `client.Get(target)`, checked.
inline CheckedReply checkedGet(httplib::Client& client, const std::string& target,
                               const httplib::Headers& headers = {}) {
    return {client.Get(target, headers), "GET " + target};
}

}  // namespace velora::testing
