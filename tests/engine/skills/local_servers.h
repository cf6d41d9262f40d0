#pragma once

#include <QProcess>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

namespace vantor::test {

/// The real `git daemon` serving every repository below `root` on 127.0.0.1, read-only.
class GitDaemon {
public:
    explicit GitDaemon(const QString& root);
    ~GitDaemon();
    GitDaemon(const GitDaemon&) = delete;
    GitDaemon& operator=(const GitDaemon&) = delete;

    /// "git://127.0.0.1:<port>/"
    QString base() const;

private:
    QProcess process_;
    quint16 port_ = 0;
};

/// A tiny HTTP server on 127.0.0.1 that either asks every request for credentials (status
/// 401) or never answers at all.
class HttpStub {
public:
    enum class Mode { askForCredentials, neverAnswer };
    explicit HttpStub(Mode mode);
    ~HttpStub();
    HttpStub(const HttpStub&) = delete;
    HttpStub& operator=(const HttpStub&) = delete;

    /// "http://127.0.0.1:<port>/"
    QString base() const;
    /// How many connections it has accepted so far.
    int connections() const { return connections_; }

private:
    void serve();

    Mode mode_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

/// A port on 127.0.0.1 that was free a moment ago.
quint16 freePort();

}  // namespace vantor::test
