#include "codex/terminal_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <vector>

namespace vantor::test {
namespace {

struct Answer {
    QByteArray query;
    QByteArray reply;
};

// What a plain terminal emulator replies; a full-screen program waits for some of these
// before it draws anything.
const std::vector<Answer>& answers() {
    static const std::vector<Answer> list{
        {QByteArrayLiteral("\x1b[6n"), QByteArrayLiteral("\x1b[1;1R")},
        {QByteArrayLiteral("\x1b[c"), QByteArrayLiteral("\x1b[?62;22c")},
        {QByteArrayLiteral("\x1b]10;?"), QByteArrayLiteral("\x1b]10;rgb:ffff/ffff/ffff\x1b\\")},
        {QByteArrayLiteral("\x1b]11;?"), QByteArrayLiteral("\x1b]11;rgb:0000/0000/0000\x1b\\")},
        {QByteArrayLiteral("\x1b[?u"), QByteArrayLiteral("\x1b[?0u")},
    };
    return list;
}

void writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            return;
        }
        done += n;
    }
}

}  // namespace

TerminalSession::TerminalSession(const QString& program, const QStringList& arguments,
                                 const QProcessEnvironment& environment,
                                 const QString& workingFolder) {
    // Everything the child needs is prepared before fork: it may only call exec afterwards.
    std::vector<QByteArray> argv{QFile::encodeName(program)};
    for (const QString& argument : arguments) {
        argv.push_back(argument.toUtf8());
    }
    std::vector<char*> argp;
    for (QByteArray& argument : argv) {
        argp.push_back(argument.data());
    }
    argp.push_back(nullptr);
    std::vector<QByteArray> env;
    for (const QString& entry : environment.toStringList()) {
        env.push_back(entry.toUtf8());
    }
    std::vector<char*> envp;
    for (QByteArray& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    const QByteArray folder = QFile::encodeName(workingFolder);
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 120;

    pid_ = ::forkpty(&terminal_, nullptr, nullptr, &size);
    if (pid_ == 0) {
        if (::chdir(folder.constData()) == 0) {
            ::execve(argp[0], argp.data(), envp.data());
        }
        ::_exit(127);
    }
    if (pid_ > 0) {
        reader_ = std::thread([this] { pump(); });
    }
}

TerminalSession::~TerminalSession() {
    if (pid_ > 0) {
        // The group outlives its leader while a member runs, so its id cannot have been reused.
        ::kill(-pid_, SIGKILL);
        if (!reaped_) {
            ::waitpid(pid_, nullptr, 0);
        }
    }
    stopping_ = true;
    if (reader_.joinable()) {
        reader_.join();
    }
    if (terminal_ >= 0) {
        ::close(terminal_);
    }
}

void TerminalSession::type(const QByteArray& keys) {
    writeAll(terminal_, keys);
}

bool TerminalSession::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!reaped_) {
        const pid_t done = ::waitpid(pid_, nullptr, WNOHANG);
        if (done == pid_ || done < 0) {
            reaped_ = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

QByteArray TerminalSession::shown() const {
    const std::lock_guard lock(mutex_);
    return shown_;
}

void TerminalSession::pump() {
    QByteArray carried;
    char buffer[16384];
    while (!stopping_) {
        pollfd entry{terminal_, POLLIN, 0};
        if (::poll(&entry, 1, 100) <= 0) {
            continue;
        }
        const ssize_t n = ::read(terminal_, buffer, sizeof buffer);
        if (n <= 0) {
            // Every writer has closed the terminal (or it broke): nothing more will come.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        const QByteArray fresh(buffer, n);
        {
            const std::lock_guard lock(mutex_);
            shown_ += fresh;
        }
        answerQueries(carried, fresh);
        carried = QByteArray(carried + fresh).right(16);
    }
}

void TerminalSession::answerQueries(const QByteArray& carried, const QByteArray& fresh) {
    // A query may arrive split across reads; count only matches that end in the new bytes.
    const QByteArray text = QByteArray(carried + fresh);
    for (const Answer& answer : answers()) {
        for (qsizetype at = text.indexOf(answer.query); at >= 0;
             at = text.indexOf(answer.query, at + 1)) {
            if (at + answer.query.size() > carried.size()) {
                writeAll(terminal_, answer.reply);
            }
        }
    }
}

}  // namespace vantor::test
