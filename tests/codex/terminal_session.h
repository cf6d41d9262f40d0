#pragma once

#include <sys/types.h>
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace vantor::test {

/// A program in a pseudo-terminal of 40 rows and 120 columns, answered as a terminal emulator
/// answers the queries that full-screen programs send when they start (cursor position,
/// device attributes, colours, keyboard protocol). Its output is drained on a thread of its
/// own so that it never blocks on a full terminal. The destructor ends the program's whole
/// process group.
class TerminalSession {
public:
    TerminalSession(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment, const QString& workingFolder);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    /// The program's process id; it leads its own session and process group. -1 when it could
    /// not be started.
    pid_t pid() const { return pid_; }
    /// Sends `keys` as typed.
    void type(const QByteArray& keys);
    /// Whether the program has ended, waiting at most `timeout` for it.
    bool waitForExit(std::chrono::milliseconds timeout);
    /// Everything the program has shown so far.
    QByteArray shown() const;

private:
    void pump();
    void answerQueries(const QByteArray& carried, const QByteArray& fresh);

    pid_t pid_ = -1;
    int terminal_ = -1;
    bool reaped_ = false;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    QByteArray shown_;
    std::thread reader_;
};

}  // namespace vantor::test
