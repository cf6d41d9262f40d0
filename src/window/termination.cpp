#include "window/termination.h"

#include "window/first_paint.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace vantor::ui {

namespace {

int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: one byte into the pipe, read on the GUI thread.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

void catchTerminationSignals() {
    if (signalPipe[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

void quitOnTermination(QObject* context, std::function<void()> quit) {
    catchTerminationSignals();
    if (signalPipe[0] < 0) {
        return;
    }
    // A signal caught before now is still waiting in the pipe and quits at once.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [quit = std::move(quit)] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        quit();
    });
}

void quitAfterFirstPaintIfAsked(QWidget* window) {
    if (qgetenv("VANTOR_EXIT_AFTER_FIRST_PAINT") == "1") {
        // Right away, without tearing down: the benchmark's end is the first frame.
        afterFirstPaint(window, [] {
            std::fflush(nullptr);
            std::_Exit(0);
        });
    }
}

}  // namespace vantor::ui
