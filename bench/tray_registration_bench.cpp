// Start-up of a tray item: the time from starting a program to the tray watcher receiving its
// RegisterStatusNotifierItem, for the bare Qt Widgets tray (bare_tray) and for a command (by
// default `vantor --tray`), in alternating runs inside one private desktop session (temporary
// folders, a session bus with the watcher, Xvfb). Each program is ended with SIGTERM once it
// registered. Prints the medians and their ratio.
//
//   tray_registration_bench [--runs N] [--baseline PROGRAM] [COMMAND [ARGUMENT...]]
#include "quiet_spawn.h"
#include "support/session_bus.h"
#include "support/session_folders.h"
#include "support/status_notifier_watcher.h"
#include "support/x_server.h"

#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;
using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kSettle{200};

struct Command {
    std::vector<std::string> words;
    std::string text() const {
        std::string joined;
        for (const std::string& word : words) {
            joined += (joined.empty() ? "" : " ") + word;
        }
        return joined;
    }
};

// Waits for `pid` to end, with SIGKILL after ten seconds.
void reap(pid_t pid) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class Session {
public:
    Session() : bus_(folders_.environment()), watcher_(bus_.connect(u"watcher"_s)) {
        QProcessEnvironment env = folders_.environment();
        bus_.addTo(env);
        x_.addTo(env);
        for (const QString& entry : env.toStringList()) {
            environment_.push_back(entry.toStdString());
        }
    }

    bool ready() const {
        return folders_.valid() && bus_.running() && x_.started() && watcher_.serving();
    }

    // Milliseconds from exec to the registration; nothing when it did not register within a
    // minute or did not start.
    std::optional<double> run(const Command& command) {
        const qsizetype before = watcher_.registrations().size();
        // Each start on a settled session: the bus daemon, the X server and the watcher finish
        // with the program before first, as they have when a user starts one.
        settle();
        const Clock::time_point start = Clock::now();
        pid_t pid = spawnQuietly(command.words, environment_);
        if (pid == 0) {
            return std::nullopt;
        }

        // The watcher takes the call on this thread: run the loop until it did.
        QEventLoop loop;
        const auto registered = [&] { return watcher_.registrations().size() > before; };
        QObject::connect(&watcher_,
                         &vantor::test::StatusNotifierWatcher::StatusNotifierItemRegistered, &loop,
                         [&] {
                             if (registered()) {
                                 loop.quit();
                             }
                         });
        QTimer ended;
        QObject::connect(&ended, &QTimer::timeout, &loop, [&] {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                loop.quit();
            }
        });
        ended.start(100);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (!registered()) {
            loop.exec();
        }
        if (pid != 0) {
            ::kill(pid, SIGTERM);
            reap(pid);
        }
        if (!registered()) {
            return std::nullopt;
        }
        const Clock::time_point at = watcher_.registrations().at(before).receivedAt;
        return std::chrono::duration<double, std::milli>(at - start).count();
    }

private:
    // Runs this thread's loop for a moment: the watcher takes the last program's leaving now,
    // not during the next measurement.
    static void settle() {
        QEventLoop pause;
        QTimer::singleShot(kSettle, &pause, &QEventLoop::quit);
        pause.exec();
    }

    vantor::test::SessionFolders folders_;
    vantor::test::SessionBus bus_;
    vantor::test::XServer x_;
    vantor::test::StatusNotifierWatcher watcher_;
    std::vector<std::string> environment_;
};

struct Figures {
    double median = 0;
    double low = 0;
    double high = 0;
};

Figures figures(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    return {median, times.front(), times.back()};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 15;
    Command baseline{{BARE_TRAY_PROGRAM}};
    Command measured;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (measured.words.empty() && word == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (measured.words.empty() && word == "--baseline" && i + 1 < argc) {
            baseline.words = {argv[++i]};
        } else {
            measured.words.push_back(word);
        }
    }
    if (measured.words.empty()) {
        measured.words = {VANTOR_PROGRAM, "--tray"};
    }

    Session session;
    if (!session.ready()) {
        std::fprintf(stderr, "cannot set up the session (dbus-daemon, Xvfb)\n");
        return 1;
    }
    // One run of each first, so that both start with their files in the page cache.
    std::vector<double> times[2];
    const Command* commands[2] = {&baseline, &measured};
    for (int round = -1; round < runs; ++round) {
        for (int which = 0; which < 2; ++which) {
            const std::optional<double> ms = session.run(*commands[which]);
            if (!ms) {
                std::fprintf(stderr, "%s did not register a tray item\n",
                             commands[which]->text().c_str());
                return 1;
            }
            if (round >= 0) {
                times[which].push_back(*ms);
            }
        }
    }

    std::printf("Exec to RegisterStatusNotifierItem, %d runs each (median, min-max):\n", runs);
    for (int which = 0; which < 2; ++which) {
        const Figures f = figures(times[which]);
        std::printf("  %-50s %8.1f ms  (%.1f-%.1f)\n", commands[which]->text().c_str(), f.median,
                    f.low, f.high);
    }
    std::printf("  ratio (command / baseline)                         %8.2f\n",
                figures(times[1]).median / figures(times[0]).median);
    return 0;
}
