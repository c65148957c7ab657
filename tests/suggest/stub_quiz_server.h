#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace velora::suggest::testing {

inline constexpr const char* kSecretKey = "velorasinyalkz";

// One request as the server saw it: the target exactly as sent, and the
// query decoded the way a PHP script reads it ("+" as a blank, %xx as bytes).
struct SeenRequest {
    std::string path;
    std::string target;
    std::multimap<std::string, std::string> params;

    std::string param(const std::string& key) const;
    // The keys in the order they appear in the target.
    std::vector<std::string> keys() const;
};

struct Reply {
    int status = 200;
    std::string body;
};

// The three scripts of screen 4 on a loopback port, answering from queues
// that the test fills. A fetch with an empty queue answers "{}", a vote
// "ok!". The suggestion script checks the signature over the decoded
// correct answer and answers 403 when it does not match.
class StubQuizServer {
  public:
    StubQuizServer();
    ~StubQuizServer();
    StubQuizServer(const StubQuizServer&) = delete;
    StubQuizServer& operator=(const StubQuizServer&) = delete;

    std::string baseUrl() const;

    void queueFetch(Reply reply);
    void queueVote(Reply reply);
    void setSuggestionStatus(int status);

    // Fetches wait for release() before they answer.
    void holdFetches();
    void release();

    // Closes the port: every later request fails to connect.
    void stop();

    std::vector<SeenRequest> seen(const std::string& script) const;

  private:
    void handle(const httplib::Request& request, httplib::Response& response);
    Reply fetchReply(std::unique_lock<std::mutex>& lock);
    Reply suggestionReply(const SeenRequest& seen) const;

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool holding_ = false;
    bool stopping_ = false;
    std::deque<Reply> fetches_;
    std::deque<Reply> votes_;
    int suggestionStatus_ = 200;
    std::vector<SeenRequest> seen_;
};

}  // namespace velora::suggest::testing
