// The history index on a generated Codex history (bench/make_history), in three measurements
// that bench/run_history_bench.sh runs one after the other:
//
//   history_bench index [--runs N] HOME WORK
//       Indexing from nothing (an empty cache folder below WORK each run) against `cat` of the
//       same rollout files to /dev/null, alternating run by run on a warm page cache: the
//       medians of wall and CPU time and their ratio.
//   history_bench read HOME CACHE
//       One reading with the cache folder CACHE, as it stands: what it read.
//   history_bench unchanged [--runs N] HOME
//       `vantorctl usage --json` with nothing changed since its last run against a bare Qt Core
//       program, both started the same way, alternating: the medians and their ratio.
//
// HOME is never the real home: the programs get HOME and XDG_CACHE_HOME (HOME/.cache) below it.
#include "engine/history/session_history.h"
#include "engine/store/store.h"
#include "quiet_spawn.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace Qt::Literals::StringLiterals;
using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double cpuSeconds(const rusage& usage) {
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double millisecondsSince(Clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// This process's environment with HOME and XDG_CACHE_HOME below `home`.
std::vector<std::string> environmentFor(const std::string& home) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "XDG_CACHE_HOME=", 15) != 0) {
            env.emplace_back(*e);
        }
    }
    env.push_back("HOME=" + home);
    env.push_back("XDG_CACHE_HOME=" + home + "/.cache");
    return env;
}

struct Run {
    double ms = 0;
    double cpuMs = 0;
    bool ok = false;
};

Run spawnAndWait(const std::vector<std::string>& words, const std::vector<std::string>& env) {
    Run run;
    const auto begin = Clock::now();
    const pid_t pid = spawnQuietly(words, env);
    if (pid == 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        return run;
    }
    run.ms = millisecondsSince(begin);
    run.cpuMs = cpuSeconds(usage) * 1000;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The rollout files the index reads, as `cat` gets them.
std::vector<std::string> rolloutFiles(const QString& home, qint64* bytes) {
    std::vector<std::string> files;
    *bytes = 0;
    for (const QString& root : {u"/.codex/sessions"_s, u"/.codex/archived_sessions"_s}) {
        QDirIterator it(home + root, {u"rollout-*.jsonl"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.push_back(QFile::encodeName(it.next()).toStdString());
            *bytes += it.fileInfo().size();
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

Run indexOnce(const QString& home, const QString& cacheFolder, vantor::history::ReadStats* stats) {
    const vantor::Store store(home);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto begin = Clock::now();
    const vantor::history::HistorySnapshot snapshot =
        vantor::history::SessionHistory(store, cacheFolder).read(stats);
    Run run;
    run.ms = millisecondsSince(begin);
    getrusage(RUSAGE_SELF, &after);
    run.cpuMs = (cpuSeconds(after) - cpuSeconds(before)) * 1000;
    run.ok = !snapshot.conversations.isEmpty();
    return run;
}

void printStats(const vantor::history::ReadStats& stats) {
    std::printf(
        "  files seen %lld, files read %lld, bytes read %lld, cache used %s, cache "
        "written %s\n",
        static_cast<long long>(stats.filesSeen), static_cast<long long>(stats.filesRead),
        static_cast<long long>(stats.bytesRead), stats.cacheUsed ? "yes" : "no",
        stats.cacheWritten ? "yes" : "no");
}

int index(const QString& home, const QString& work, int runs) {
    qint64 bytes = 0;
    std::vector<std::string> cat{"cat"};
    for (std::string& file : rolloutFiles(home, &bytes)) {
        cat.push_back(std::move(file));
    }
    std::printf("Index from nothing: %zu rollout files, %.1f MB, medians of %d alternating runs\n",
                cat.size() - 1, double(bytes) / 1e6, runs);
    const std::vector<std::string> env = environmentFor(home.toStdString());
    std::vector<double> catMs, catCpu, indexMs, indexCpu;
    vantor::history::ReadStats stats;
    // One warm-up each: the page cache holds the history, as it does once a user's Codex
    // wrote it.
    for (int i = -1; i < runs; ++i) {
        const Run a = spawnAndWait(cat, env);
        QTemporaryDir cache(work + u"/cache-XXXXXX"_s);
        stats = {};
        const Run b = indexOnce(home, cache.path(), &stats);
        if (!a.ok || !b.ok) {
            std::fprintf(stderr, "%s failed\n", !a.ok ? "cat" : "the index");
            return 1;
        }
        if (i >= 0) {
            catMs.push_back(a.ms);
            catCpu.push_back(a.cpuMs);
            indexMs.push_back(b.ms);
            indexCpu.push_back(b.cpuMs);
        }
    }
    const double c = median(catMs), x = median(indexMs);
    std::printf("  cat to /dev/null        %8.1f ms wall  %8.1f ms CPU\n", c, median(catCpu));
    std::printf("  index, empty cache      %8.1f ms wall  %8.1f ms CPU\n", x, median(indexCpu));
    std::printf("  ratio (wall)            %8.2f          %8.2f (CPU)\n", x / c,
                median(indexCpu) / median(catCpu));
    printStats(stats);
    return 0;
}

int read(const QString& home, const QString& cacheFolder) {
    vantor::history::ReadStats stats;
    const Run run = indexOnce(home, cacheFolder, &stats);
    std::printf("One reading: %.1f ms wall, %.1f ms CPU\n", run.ms, run.cpuMs);
    printStats(stats);
    return run.ok ? 0 : 1;
}

int unchanged(const QString& home, int runs) {
    const std::vector<std::string> env = environmentFor(home.toStdString());
    const std::vector<std::string> bare{BARE_QT_PROGRAM};
    const std::vector<std::string> usage{VANTORCTL_PROGRAM, "usage", "--json"};
    std::vector<double> bareMs, usageMs;
    // The warm-up also brings the cache up to date: what follows changes nothing.
    for (int i = -1; i < runs; ++i) {
        const Run a = spawnAndWait(bare, env);
        const Run b = spawnAndWait(usage, env);
        if (!a.ok || !b.ok) {
            std::fprintf(stderr, "%s did not exit cleanly\n",
                         !a.ok ? "bare_qt" : "vantorctl usage --json");
            return 1;
        }
        if (i >= 0) {
            bareMs.push_back(a.ms);
            usageMs.push_back(b.ms);
        }
    }
    const double t0 = median(bareMs), t1 = median(usageMs);
    std::printf("Nothing changed: medians of %d alternating runs\n", runs);
    std::printf("  bare Qt Core            %8.1f ms\n", t0);
    std::printf("  vantorctl usage --json  %8.1f ms   ratio %.2f\n", t1, t1 / t0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    QStringList words = QCoreApplication::arguments().mid(1);
    int runs = 7;
    const qsizetype at = words.indexOf(u"--runs"_s);
    if (at >= 0 && at + 1 < words.size()) {
        runs = words[at + 1].toInt();
        words.remove(at, 2);
    }
    const QString mode = words.value(0);
    if (runs >= 1 && mode == u"index"_s && words.size() == 3) {
        return index(QDir(words[1]).absolutePath(), QDir(words[2]).absolutePath(), runs);
    }
    if (mode == u"read"_s && words.size() == 3) {
        return read(QDir(words[1]).absolutePath(), QDir(words[2]).absolutePath());
    }
    if (runs >= 1 && mode == u"unchanged"_s && words.size() == 2) {
        return unchanged(QDir(words[1]).absolutePath(), runs);
    }
    std::fprintf(stderr,
                 "usage: history_bench index [--runs N] HOME WORK\n"
                 "       history_bench read HOME CACHE\n"
                 "       history_bench unchanged [--runs N] HOME\n");
    return 2;
}
