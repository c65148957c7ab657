#include "quiz-server/storage/postgres/pg_board_listener.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "quiz-server/storage/postgres/pg_connection.h"

namespace velora::quiz_server {
namespace {

// How soon a lost connection is tried again.
constexpr int kReconnectMs = 100;

}  // namespace

PgBoardListener::PgBoardListener(std::string url)
    : url_(std::move(url)), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    thread_ = std::thread([this] { listen(); });
}

PgBoardListener::~PgBoardListener() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
    thread_.join();
    ::close(wake_);
}

std::uint64_t PgBoardListener::generation() {
    if (!listening_) {
        return ++generation_;
    }
    return generation_;
}

void PgBoardListener::listen() {
    bool warned = false;
    for (;;) {
        std::unique_ptr<PgConnection> connection;
        try {
            connection = std::make_unique<PgConnection>(url_);
            connection->exec("LISTEN velora_boards");
            listening_ = true;
            // Whatever changed while nobody listened.
            ++generation_;
            warned = false;
        } catch (const PgError& e) {
            connection.reset();
            if (!warned) {
                std::fprintf(stderr, "quiz-server: board notifications: %s\n", e.what());
                warned = true;
            }
        }
        pollfd waits[2] = {{wake_, POLLIN, 0}, {connection ? connection->socket() : -1, POLLIN, 0}};
        for (;;) {
            if (::poll(waits, 2, connection ? -1 : kReconnectMs) < 0) {
                continue;
            }
            if (waits[0].revents != 0) {
                listening_ = false;
                return;
            }
            if (!connection) {
                break;
            }
            if (waits[1].revents != 0) {
                const int notifications = connection->takeNotifications();
                if (notifications < 0) {
                    listening_ = false;
                    ++generation_;
                    break;
                }
                if (notifications > 0) {
                    ++generation_;
                }
            }
        }
    }
}

}  // namespace velora::quiz_server
