// Measures BackupManager::inventory() over a store of about 240 MB of verified backups: forty
// node-sized ones of 2 MB and four skill-sized ones of 40 MB. The store is built in a child
// process so that the peak memory reported is the inventory's own.
#include "engine/backups/backup_manager.h"
#include "engine/switcher_core.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

using vantor::BackupKind;
using vantor::BackupManager;
using vantor::BackupStatus;
using vantor::SwitcherCore;

// Times the listing of a backup store made from random files and, for comparison, one in-memory
// hash of a buffer as large as the biggest of them. The first call of store() creates the
// temporary home and forks a child that fills it through the core's snapshot and record calls;
// later calls return the same directory. BM_Inventory opens that home in the parent, so the child
// must have exited with success before the first measured pass.
constexpr qint64 kNodeBytes = 2 * 1000 * 1000;
constexpr qint64 kSkillBytes = 40 * 1000 * 1000;
constexpr int kNodeBackups = 40;
constexpr int kSkillBackups = 4;

// Fills whole chunks of 1 MiB and cuts the last one: 2,000,000 bytes are written as 1,048,576 and
// then 951,424. A file that cannot be opened aborts the process, which store() sees as a failed
// child.
void writeRandomFile(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::abort();
    }
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0; done < size; done += chunk.size()) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(chunk.data()),
                                              chunk.size() / 4);
        file.write(chunk.constData(), std::min<qint64>(chunk.size(), size - done));
    }
}

void buildStore(const QString& home) {
    const SwitcherCore core(home);
    const BackupManager manager = core.backupParts();
    const QString source = home + QStringLiteral("/source");
    const auto backup = [&](const QString& label, BackupKind kind, qint64 size) {
        // The one source path is overwritten before each snapshot, so backups with the same label
        // still differ in content.
        writeRandomFile(source, size);
        const QString folder = core.snapshot({{label, source}});
        manager.record(folder, kind, BackupStatus::success);
    };
    for (int i = 0; i < kNodeBackups; ++i) {
        backup(QStringLiteral("live"), BackupKind::node, kNodeBytes);
    }
    for (int i = 0; i < kSkillBackups; ++i) {
        backup(QStringLiteral("skill"), BackupKind::skill, kSkillBytes);
    }
    QFile::remove(source);
}

// The directory is made before the fork so that both processes share its path. The child leaves
// through _exit, which runs no static destructors; a normal exit would delete the directory under
// the parent.
QTemporaryDir& store() {
    static QTemporaryDir dir;
    static const bool built = [] {
        const pid_t child = ::fork();
        if (child == 0) {
            buildStore(dir.path());
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }();
    if (!built) {
        std::abort();
    }
    return dir;
}

void BM_Inventory(benchmark::State& state) {
    const QString home = store().path();
    const SwitcherCore core(home);
    const BackupManager manager = core.backupParts();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QList<vantor::BackupItem> items = manager.inventory();
        benchmark::DoNotOptimize(items);
        if (items.size() != kNodeBackups + kSkillBackups || !items.first().valid) {
            state.SkipWithError("store did not verify");
        }
        bytes += kNodeBackups * kNodeBytes + kSkillBackups * kSkillBytes;
    }
    state.SetBytesProcessed(bytes);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so the division yields MiB.
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["largest_file_MB"] = double(kSkillBytes) / 1e6;
}
BENCHMARK(BM_Inventory)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_HashOneSkillFile(benchmark::State& state) {
    const QByteArray data(int(kSkillBytes), 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(SwitcherCore::hash(data));
    }
    state.SetBytesProcessed(state.iterations() * kSkillBytes);
}
BENCHMARK(BM_HashOneSkillFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
