#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/loopback_server.h"

namespace velora::testing {

// The quiz server's scripts, as the double tells them apart.
enum class Script { Display, AddScore, Suggest, Fetch, Vote, Unknown };

// One request as the double saw it: the target exactly as sent, and the
// query decoded the way a PHP script reads it ("+" as a blank, %xx as bytes).
struct SeenRequest {
    Script script = Script::Unknown;
    std::string path;
    std::string target;
    std::multimap<std::string, std::string> params;

    // The value of the key, "<missing>" when absent.
    std::string param(const std::string& key) const;
    // The keys in the order they appear in the target.
    std::vector<std::string> keys() const;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    // How long the server takes over it, each reply on its own thread.
    std::chrono::milliseconds delay{0};
    // Sent in pieces of this many bytes with `pause` before each (0: at once),
    // and without end when `endless` (the body over and over, no length).
    std::size_t slice = 0;
    std::chrono::milliseconds pause{0};
    bool endless = false;
};

// A stand-in for the quiz server on a loopback port under "/dorvak/", for
// the game's tests. Each script answers from a queue of one-off replies the
// test fills, then from its standing reply: a board of one entry, a place
// of 7, "ok" to a suggestion, "{}" to a fetch and "ok!" to a vote. The
// signed scripts check their signature with the key and answer 403 when it
// does not match, as the real server does. Replies can be held back until
// the test lets them go, and the port can be closed and opened again.
class QuizServerDouble {
  public:
    explicit QuizServerDouble(std::string secretKey);
    ~QuizServerDouble();
    QuizServerDouble(const QuizServerDouble&) = delete;
    QuizServerDouble& operator=(const QuizServerDouble&) = delete;

    // "http://127.0.0.1:<port>/dorvak/", the same across restarts.
    std::string baseUrl() const;

    void queue(Script script, Reply reply);
    void setStanding(Script script, Reply reply);

    // Replies of the script (of every script without one) wait until
    // release(), stop() or the double's end.
    void hold(Script script);
    void hold();
    void release();
    // Requests held back right now.
    int held() const;

    // Closes the port: connections are refused until start().
    void stop();
    void start();

    std::vector<SeenRequest> seen(Script script) const;
    // Requests to one file ("kontrol.php" holds two scripts), in order.
    std::vector<SeenRequest> seen(std::string_view file) const;
    std::vector<SeenRequest> seen() const;
    // The targets of every request received, in order.
    std::vector<std::string> targets() const;

    // Body bytes of sliced replies sent so far.
    std::size_t slicedBytesSent() const { return slicedSent_; }
    // Waits (a guard of 30 s) until a client closed a sliced reply before it
    // was all sent; false if none did.
    bool cutByClient() const;

  private:
    void serve(const httplib::Request& request, httplib::Response& response);
    Reply replyTo(const SeenRequest& request, std::unique_lock<std::mutex>& lock);
    bool signatureHolds(const SeenRequest& request) const;
    void sendSliced(const Reply& reply, httplib::Response& response);

    const std::string secretKey_;
    LoopbackServer server_{LoopbackServer::Tls::Off, LoopbackServer::KeepAlive::Off};

    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<Script, std::deque<Reply>> queued_;
    std::map<Script, Reply> standing_;
    std::vector<Script> holding_;
    bool holdingAll_ = false;
    bool stopping_ = false;
    int held_ = 0;
    std::vector<SeenRequest> seen_;
    std::atomic<std::size_t> slicedSent_{0};
    std::atomic<bool> cut_{false};
};

}  // namespace velora::testing
