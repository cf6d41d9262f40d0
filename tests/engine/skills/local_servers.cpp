/*
 * Gives network tests real endpoints on the loopback address: a git daemon run as a child process,
 * and a small HTTP listener run on its own thread. Each constructor returns once its server can
 * take connections, or records a test failure, so a test can use base() straight away. The HTTP
 * stub shares its stop flag and connection count with its thread through atomics.
 */
#include "local_servers.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QStringList>
#include <vector>

namespace vantor::test {
namespace {

// Port and address are stored in network byte order. Port 0 leaves the choice of port to the
// kernel at bind time.
sockaddr_in loopback(quint16 port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool accepts(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// Binds port 0 so that the kernel picks a port, then reads the number back with getsockname. The
// socket is closed before returning, because the caller's own server has to bind that number.
quint16 freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

GitDaemon::GitDaemon(const QString& root) : port_(freePort()) {
    process_.setProgram(QStringLiteral("/usr/bin/git"));
    process_.setArguments({QStringLiteral("daemon"), QStringLiteral("--reuseaddr"),
                           QStringLiteral("--export-all"), QStringLiteral("--listen=127.0.0.1"),
                           QStringLiteral("--port=") + QString::number(port_),
                           QStringLiteral("--base-path=") + root, root});
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    QElapsedTimer clock;
    clock.start();
    // Starting the process does not mean it listens yet, so the loop probes with real connections
    // about every 20 ms. It gives up after 20 seconds, or sooner if the process is no longer
    // running.
    while (!accepts(port_)) {
        if (clock.elapsed() > 20000 || process_.state() == QProcess::NotRunning) {
            ADD_FAILURE() << "git daemon did not start";
            return;
        }
        ::usleep(20000);
    }
}

GitDaemon::~GitDaemon() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString GitDaemon::base() const {
    return QStringLiteral("git://127.0.0.1:") + QString::number(port_) + u'/';
}

HttpStub::HttpStub(Mode mode) : mode_(mode) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "cannot listen on 127.0.0.1";
    }
    port_ = ntohs(address.sin_port);
    // The thread starts last, once the listener and port are set, because serve() reads the
    // listener without a lock.
    thread_ = std::thread([this] { serve(); });
}

// The join must come before the close: serve() polls and accepts on the listener until it sees the
// flag.
HttpStub::~HttpStub() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

QString HttpStub::base() const {
    return QStringLiteral("http://127.0.0.1:") + QString::number(port_) + u'/';
}

void HttpStub::serve() {
    std::vector<int> clients;
    while (!stop_) {
        pollfd poller{listener_, POLLIN, 0};
        // The 50 ms limit lets the loop look at stop_ again even when nobody connects, which keeps
        // the destructor's join short.
        if (::poll(&poller, 1, 50) <= 0) {
            continue;
        }
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        ++connections_;
        if (mode_ == Mode::neverAnswer) {
            clients.push_back(client);  // held open, silent, until the stub goes
            continue;
        }
        // Read the request head, then refuse it for want of credentials.
        std::string request;
        char buffer[4096];
        // The head is collected across reads, so a blank line split between two of them is still
        // found. Two seconds of silence, end of stream or an error ends the wait, and the 401 is
        // then sent anyway.
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd reader{client, POLLIN, 0};
            if (::poll(&reader, 1, 2000) <= 0) {
                break;
            }
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            request.append(buffer, size_t(n));
        }
        const std::string answer =
            "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"private\"\r\n"
            "Content-Length: 0\r\nConnection: close\r\n\r\n";
        if (::write(client, answer.data(), answer.size()) < 0) {
            // the client went away; nothing to do
        }
        ::close(client);
    }
    for (const int client : clients) {
        ::close(client);
    }
}

}  // namespace vantor::test
