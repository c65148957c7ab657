// The ceiling for the quiz server's load figures: a bare epoll HTTP/1.1
// responder that answers every request with the same fixed 200 and does
// nothing else. One thread per allowed core, each with its own listening
// socket on the same port (SO_REUSEPORT) and its own epoll set.
//
//   epoll_responder PORT-FILE   listens on 127.0.0.1, a free port written to PORT-FILE
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::string_view kReply =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 2\r\n\r\nok";

// Port 0 lets the kernel pick a free port, which portOf then reads back. A failed bind or listen
// ends the whole program.
int listenOn(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Both options have to be set before bind. SO_REUSEPORT is what lets every thread's socket
    // bind the same port, with the kernel spreading new connections among them.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        std::perror("epoll_responder: listen");
        std::exit(1);
    }
    return fd;
}

int portOf(int fd) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// Answers each complete request head that has arrived; false once the
// connection is over.
bool answer(int fd, std::string& pending) {
    char buffer[16384];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            return false;
        }
        if (n < 0) {
            // On a non-blocking socket EAGAIN means all that has arrived is read. The connection
            // stays open, and an unfinished head waits in `pending` for the next call.
            return errno == EAGAIN || errno == EINTR;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        std::string replies;
        // A request is taken to end at its blank line. If one read brings two and a half heads,
        // two replies go out in a single write and the half stays in `pending`.
        for (auto end = pending.find("\r\n\r\n"); end != std::string::npos;
             end = pending.find("\r\n\r\n")) {
            pending.erase(0, end + 4);
            replies.append(kReply);
        }
        if (!replies.empty() && ::write(fd, replies.data(), replies.size()) < 0) {
            return false;
        }
    }
}

// Runs one thread's loop and does not return. The epoll set and the `pending` map belong to this
// thread alone, so no locking is needed.
void serve(int listener) {
    const int poller = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener;
    ::epoll_ctl(poller, EPOLL_CTL_ADD, listener, &event);
    std::unordered_map<int, std::string> pending;
    epoll_event ready[256];
    while (true) {
        const int count = ::epoll_wait(poller, ready, 256, -1);
        for (int i = 0; i < count; ++i) {
            const int fd = ready[i].data.fd;
            if (fd != listener) {
                if (!answer(fd, pending[fd])) {
                    // Erased before the close, since the kernel may give the same number to the
                    // next client, which must not inherit old bytes. Closing also takes the socket
                    // out of the epoll set.
                    pending.erase(fd);
                    ::close(fd);
                }
                continue;
            }
            // Accepts until the non-blocking listener has no more to give, as one event can stand
            // for several waiting clients.
            for (int client; (client = ::accept4(listener, nullptr, nullptr,
                                                 SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
                const int on = 1;
                ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                epoll_event added{};
                added.events = EPOLLIN;
                added.data.fd = client;
                ::epoll_ctl(poller, EPOLL_CTL_ADD, client, &added);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: epoll_responder PORT-FILE\n");
        return 2;
    }
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    ::sched_getaffinity(0, sizeof cpus, &cpus);
    const int threads = std::max(1, CPU_COUNT(&cpus));
    // The first socket fixes the port and the others join it. All are listening before the port
    // file appears, so whoever reads it can connect at once.
    std::vector<int> listeners{listenOn(0)};
    const int port = portOf(listeners[0]);
    for (int i = 1; i < threads; ++i) {
        listeners.push_back(listenOn(port));
    }
    const std::string portFile = argv[1];
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // rename then shows a waiting reader the complete file or none.
    std::ofstream(portFile + ".tmp") << port << '\n';
    std::rename((portFile + ".tmp").c_str(), portFile.c_str());
    std::vector<std::thread> others;
    for (int i = 1; i < threads; ++i) {
        others.emplace_back(serve, listeners[i]);
    }
    // The main thread serves the first listener, so the loop above starts one thread fewer than
    // there are listeners.
    serve(listeners[0]);
}
