/*
 * Hands signals to callbacks on a watcher thread that collects them with sigwait(), so the
 * callbacks run as ordinary code, free of a signal handler's restrictions.
 */
#include "quiz-server/serve_signals.h"

#include <pthread.h>
#include <signal.h>

namespace velora::quiz_server {
namespace {

sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void ServeSignals::blockInThisThread() {
    // Left unblocked, these signals would take their default action and end the process instead of
    // waiting for sigwait().
    const sigset_t set = watchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

ServeSignals::ServeSignals(std::function<void()> onHangup, std::function<void(int)> onStop)
    : onHangup_(std::move(onHangup)), onStop_(std::move(onStop)), watcher_([this] { watch(); }) {}

ServeSignals::~ServeSignals() {
    // Set before the wake-up, or the watcher would take that SIGHUP for a real one and run
    // onHangup_.
    finishing_ = true;
    // Wakes the watcher if it still waits; it then ends without stopping anything.
    pthread_kill(watcher_.native_handle(), SIGHUP);
    watcher_.join();
}

void ServeSignals::watch() {
    const sigset_t set = watchedSignals();
    while (true) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0 || finishing_) {
            return;
        }
        if (signal == SIGHUP) {
            onHangup_();
            continue;
        }
        onStop_(signal);
        return;
    }
}

}  // namespace velora::quiz_server
