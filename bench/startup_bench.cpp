// Start-up side by side, in one run: a bare Qt Core program against vantorctl's reading
// commands, and a bare Qt Widgets window with one CJK label against the vantor window (both
// quit after their first paint), alternating run by run so that the machine's load falls on
// both alike. Prints the median wall time of each, the median peak resident memory of the
// windows, and the ratios.
//
//   startup_bench [--runs N] HOME
//
// HOME is the home folder the programs read (bench/run_startup_bench.sh builds a realistic one);
// the window pairs need a display (the script runs them under Xvfb).
#include "quiet_spawn.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr std::chrono::milliseconds kSettle{200};

struct Run {
    double ms = 0;
    long peakKiB = 0;
    bool ok = false;
};

struct Program {
    std::string label;
    std::vector<std::string> argv;
    bool window = false;
};

Run start(const Program& program, const std::string& home) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "HOME=", 5) != 0) {
            env.emplace_back(*e);
        }
    }
    env.push_back("HOME=" + home);
    env.emplace_back("VANTOR_EXIT_AFTER_FIRST_PAINT=1");
    env.emplace_back("VANTOR_APPEARANCE=light");
    // The window would otherwise look for a running Vantor and a panel on the session bus.
    env.emplace_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
    Run run;
    // Each window on a settled display: the X server finishes with the window before first, as
    // it has when a user starts one. The terminal commands leave nothing behind to wait for.
    if (program.window) {
        std::this_thread::sleep_for(kSettle);
    }
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = spawnQuietly(program.argv, env);
    if (pid == 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        return run;
    }
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                 .count();
    run.peakKiB = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs `bare` and `measured` alternately; prints their medians and the ratio.
bool pair(const Program& bare, const Program& measured, const std::string& home, int runs) {
    std::vector<double> bareMs, measuredMs, bareKiB, measuredKiB;
    // One warm-up each: the page cache, not the first start, is what a user meets.
    start(bare, home);
    start(measured, home);
    for (int i = 0; i < runs; ++i) {
        const Run a = start(bare, home);
        const Run b = start(measured, home);
        if (!a.ok || !b.ok) {
            std::fprintf(stderr, "%s did not exit cleanly\n",
                         (!a.ok ? bare : measured).label.c_str());
            return false;
        }
        bareMs.push_back(a.ms);
        measuredMs.push_back(b.ms);
        bareKiB.push_back(double(a.peakKiB));
        measuredKiB.push_back(double(b.peakKiB));
    }
    const double t0 = median(bareMs), t1 = median(measuredMs);
    std::printf("  %-28s %7.1f ms   %-24s %7.1f ms   ratio %.2f\n", bare.label.c_str(), t0,
                measured.label.c_str(), t1, t1 / t0);
    if (measured.window) {
        const double m0 = median(bareKiB), m1 = median(measuredKiB);
        std::printf("  %-28s %7.1f MB   %-24s %7.1f MB   ratio %.2f\n", "  peak RSS", m0 / 1024,
                    "", m1 / 1024, m1 / m0);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    std::string home;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else {
            home = argv[i];
        }
    }
    if (home.empty() || runs < 1) {
        std::fprintf(stderr, "usage: startup_bench [--runs N] HOME\n");
        return 2;
    }
    const Program bareCore{"bare Qt Core", {BARE_QT_PROGRAM}};
    const std::string ctl = VANTORCTL_PROGRAM;
    std::printf("Medians of %d alternating runs each:\n", runs);
    bool ok = pair(bareCore, {"vantorctl status", {ctl, "status"}}, home, runs) &&
              pair(bareCore, {"vantorctl backups --json", {ctl, "backups", "--json"}}, home,
                   runs) &&
              pair(bareCore, {"vantorctl current", {ctl, "current"}}, home, runs);
    if (ok && std::getenv("DISPLAY") != nullptr) {
        ok = pair({"bare CJK window", {BARE_WINDOW_PROGRAM}, true},
                  {"vantor (first frame)", {VANTOR_PROGRAM}, true}, home, runs);
    } else if (ok) {
        std::printf("  (no DISPLAY: the window pair is left out)\n");
    }
    return ok ? 0 : 1;
}
