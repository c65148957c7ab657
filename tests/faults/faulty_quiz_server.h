#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace velora::faults {

// A stand-in for the quiz server on a loopback port that keeps its port when
// it is stopped and started again, answering each script ("display.php",
// "addscore.php") with whatever reply the test sets, and optionally holding
// replies back until the test lets them go.
class FaultyQuizServer {
  public:
    FaultyQuizServer();
    ~FaultyQuizServer();
    FaultyQuizServer(const FaultyQuizServer&) = delete;
    FaultyQuizServer& operator=(const FaultyQuizServer&) = delete;

    // "http://127.0.0.1:<port>/dorvak/", the same across restarts.
    std::string baseUrl() const;

    void reply(const std::string& script, int status, std::string body);

    // Replies wait until release() (or stop()).
    void hold();
    void release();
    // Requests waiting in hold() now.
    int held() const;

    // Closes the port: connections are refused until start(). Each does
    // nothing when the server already is in that state.
    void stop();
    void start();

    // The targets of the requests received, in order.
    std::vector<std::string> targets() const;

  private:
    struct Reply {
        int status = 404;
        std::string body;
    };
    void serve(const httplib::Request& request, httplib::Response& response);

    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> targets_;
    bool holding_ = false;
    int held_ = 0;
    int port_ = 0;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
};

}  // namespace velora::faults
