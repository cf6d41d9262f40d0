// Start-up of the vantor window against a bare Qt Widgets window: wall time from starting
// the program to its first painted frame (both quit right after it) and the peak resident
// memory of the process. Needs a display (bench/run_window_bench.sh starts Xvfb).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable, so no header is relied on for it.
extern char** environ;

namespace {

// The result of one start. A failed spawn or wait leaves ok false, and the numbers then carry no
// meaning.
struct Run {
    double seconds = 0;
    long peakKiB = 0;
    bool ok = false;
};

Run start(const std::string& program, const std::string& home) {
    std::vector<std::string> env;
    // The inherited HOME is dropped, not just followed by a second one, because a lookup could
    // return the first match. The "=" in the prefix keeps variables whose names merely begin with
    // HOME.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        if (entry.rfind("HOME=", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back("HOME=" + home);
    env.push_back("VANTOR_EXIT_AFTER_FIRST_PAINT=1");
    env.push_back("VANTOR_APPEARANCE=light");
    std::vector<char*> envp;
    for (std::string& entry : env) {
        // These pointers lead into the strings of env, so env must not grow or change from here
        // until the spawn.
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};

    Run run;
    // The clock runs from before the spawn until the process was reaped, so loading and exit count
    // too.
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the resource usage of this child, not a maximum over all earlier children. Linux
    // reports ru_maxrss in KiB.
    if (wait4(pid, &status, 0, &usage) != pid) {
        return run;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    run.peakKiB = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void measure(benchmark::State& state, const char* program) {
    char folder[] = "/tmp/vantor-bench-home-XXXXXX";
    const std::string home = mkdtemp(folder);
    long peak = 0;
    // The home folder is shared by these iterations: the first run finds it empty, later ones find
    // what earlier runs left.
    for (auto _ : state) {
        const Run run = start(program, home);
        if (!run.ok) {
            state.SkipWithError("the program did not exit cleanly after its first paint");
            break;
        }
        // Takes effect through UseManualTime() at the registrations below.
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakKiB);
    }
    state.counters["peak_rss_KiB"] = double(peak);
    std::filesystem::remove_all(home);
}

void BM_VantorWindow(benchmark::State& state) {
    measure(state, VANTOR_PROGRAM);
}
void BM_BareWindow(benchmark::State& state) {
    measure(state, BARE_WINDOW_PROGRAM);
}

}  // namespace

BENCHMARK(BM_BareWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3);
BENCHMARK(BM_VantorWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3);

BENCHMARK_MAIN();
