/*
 * Runs an action in a forked copy of the process, so that one that hangs can be killed without
 * stopping the test. The result comes back through a pipe.
 */
#include "support/child_run.h"

#include <sys/wait.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <csignal>
#include <exception>
#include <thread>

namespace vantor::test {

std::optional<ChildOutcome> runInChild(const std::function<QString()>& action,
                                       std::chrono::milliseconds limit) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return ChildOutcome{true, QStringLiteral("pipe failed")};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The first byte tells the outcome: "0" for a result, "1" for an exception's message. The
        // child leaves by _exit, which skips exit handlers inherited from the test process.
        QByteArray report;
        try {
            report = "0" + action().toUtf8();
        } catch (const std::exception& error) {
            report = QByteArray("1") + error.what();
        }
        // One write may take just part of the report.
        for (qsizetype done = 0; done < report.size();) {
            const ssize_t n =
                ::write(channel[1], report.constData() + done, size_t(report.size() - done));
            if (n <= 0) {
                break;
            }
            done += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    // WNOHANG returns 0 while the child runs, which leaves room to check the limit.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (clock.elapsed() > limit.count()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ::close(channel[0]);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    QByteArray report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, n);
    }
    ::close(channel[0]);
    // A crash before the write leaves nothing to read.
    if (report.isEmpty()) {
        return ChildOutcome{true, QStringLiteral("the child ended without a report")};
    }
    return ChildOutcome{report.front() == '1', QString::fromUtf8(report.mid(1))};
}

}  // namespace vantor::test
