#include "cli/terminal_io.h"

#include "base/descriptor.h"
#include "cli/cli_texts.h"
#include "cli/command_line.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace vantor::cli {
namespace {

// Reads one byte at a time so that nothing after the line break is consumed. End of input or a
// read error also ends the line, so an empty result can mean an empty line or no input.
std::string readLine() {
    std::string line;
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1) {
        if (c == '\n') {
            break;
        }
        line.push_back(c);
    }
    return line;
}

// The terminal as it was before echo went off, for a signal that ends the program while a
// key is being typed: the user's shell must not be left without echo.
termios terminalBeforeKey{};
volatile std::sig_atomic_t echoIsOff = 0;
constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restoreEchoAndEnd(int signal) {
    if (echoIsOff != 0) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &terminalBeforeKey);
    }
    // With the default action back, raising the signal again ends the program by that signal, so
    // the shell sees the true cause.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void printOut(const QString& text) { writeAll(STDOUT_FILENO, text.toUtf8()); }
void printErr(const QString& text) { writeAll(STDERR_FILENO, text.toUtf8()); }

bool inputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

void confirmOrRefuse(const QString& question, bool assumeYes) {
    if (assumeYes) {
        return;
    }
    if (!inputIsTerminal()) {
        throw UsageError{texts::confirmationNeedsTerminal};
    }
    printErr(question + texts::confirmSuffix);
    const QString answer = QString::fromUtf8(readLine()).trimmed().toLower();
    // " YES " is accepted after trimming and lowering; an empty line or end of input counts as a
    // refusal.
    if (answer != u"y" && answer != u"yes") {
        throw UsageError{texts::confirmationDeclined};
    }
}

QString readSecretLine(const QString& prompt) {
    const bool terminal = inputIsTerminal();
    termios saved{};
    bool echoOff = false;
    bool guarded = false;
    std::array<struct sigaction, kEndingSignals.size()> previous{};
    if (terminal) {
        // Echo goes off before the prompt shows: a key typed or pasted as soon as the prompt
        // appears must never reach the screen.
        if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
            // Stored before the handlers are installed and echoIsOff is set, because the handler
            // restores from this copy.
            terminalBeforeKey = saved;
            struct sigaction restore {};
            restore.sa_handler = restoreEchoAndEnd;
            sigemptyset(&restore.sa_mask);
            for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
                ::sigaction(kEndingSignals[i], &restore, &previous[i]);
            }
            guarded = true;
            termios quiet = saved;
            // Only echo is cleared; the other local flags, line editing among them, stay as they
            // were.
            quiet.c_lflag &= tcflag_t(~ECHO);
            echoOff = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
            echoIsOff = echoOff ? 1 : 0;
        }
        printErr(prompt);
    }
    std::string line = readLine();
    if (echoOff) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // Cleared only after the terminal is restored: a signal arriving between the two steps
        // merely restores it twice, while the reverse order could leave echo off.
        echoIsOff = 0;
        printErr(QStringLiteral("\n"));
    }
    if (guarded) {
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
            ::sigaction(kEndingSignals[i], &previous[i], nullptr);
        }
    }
    // readLine() cuts at the line feed only, so input with CRLF endings still carries the carriage
    // return.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    QString text = QString::fromUtf8(line);
    std::fill(line.begin(), line.end(), '\0');
    return text;
}

}  // namespace vantor::cli
