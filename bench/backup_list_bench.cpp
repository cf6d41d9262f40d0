// The backups tab with 500 entries, measured on the main thread: a finished scan delivering
// them (model reset, layout, entry widgets for the rows on screen, one paint), scrolling
// through the list a page at a time, and for comparison the same list as one widget per entry.
// With 100 skills besides: the main window's first paint (not waiting for the backup scan) and
// switching to the backups tab after the scan.
#include "controller/backup_area.h"
#include "controller/switcher_service.h"
#include "engine/backups/backup_manager.h"
#include "engine/switcher_core.h"
#include "window/backups/backup_entry_widget.h"
#include "window/backups/backup_list_model.h"
#include "window/backups/backup_list_view.h"
#include "window/backups/backup_view.h"
#include "window/main_window.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

using namespace vantor;

constexpr int kEntries = 500;

/// A home with 500 verified successful backups (four node ones to one skill one), built once.
const QString& homeWithBackups() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const SwitcherCore core(dir.path());
        const BackupManager manager = core.backupParts();
        const QString source = dir.path() + QStringLiteral("/source");
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly)) {
            std::abort();
        }
        file.write("backup fixture\n");
        file.close();
        for (int i = 0; i < kEntries; ++i) {
            const bool node = i % 5 != 0;
            const QString folder =
                core.snapshot({{node ? QStringLiteral("live") : QStringLiteral("skill"), source}});
            manager.record(folder, node ? BackupKind::node : BackupKind::skill,
                           BackupStatus::success,
                           QDateTime::currentDateTimeUtc().addSecs(-60LL * i));
        }
        QFile::remove(source);
        return dir.path();
    }();
    return path;
}

void waitFor(const bool& flag) {
    while (!flag) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

/// The main thread's share of a scan that delivers 500 entries to a visible, empty tab: from
/// the list's arrival to the painted tab. The scan itself runs on a worker and is not counted.
void BM_ScanDeliversToBackupTab(benchmark::State& state) {
    const QString home = homeWithBackups();
    for (auto _ : state) {
        SwitcherService service(SwitcherService::Platform::system(), home);
        QElapsedTimer timer;
        qint64 elapsed = 0;
        // Connected before the view exists, so the clock starts before the view hears of it.
        QObject::connect(&service.backupArea(), &BackupArea::backupItemsChanged, &service,
                         [&timer] { timer.start(); });
        ui::BackupView view(service.backupArea());
        view.resize(712, 330);
        view.show();
        QCoreApplication::processEvents();
        bool done = false;
        service.backupArea().refreshBackups([&] {
            view.repaint();
            elapsed = timer.nsecsElapsed();
            done = true;
        });
        waitFor(done);
        if (service.backupArea().backupItems().size() != kEntries) {
            state.SkipWithError("scan did not list 500 backups");
            return;
        }
        state.SetIterationTime(double(elapsed) / 1e9);
    }
    state.counters["entries"] = kEntries;
}
BENCHMARK(BM_ScanDeliversToBackupTab)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

/// One page of scrolling through 500 entries, with the paint that follows.
void BM_ScrollBackupList(benchmark::State& state) {
    SwitcherService service(SwitcherService::Platform::system(), homeWithBackups());
    bool done = false;
    service.backupArea().refreshBackups([&done] { done = true; });
    waitFor(done);
    ui::BackupView view(service.backupArea());
    view.resize(712, 330);
    view.show();
    QCoreApplication::processEvents();
    auto* list = view.findChild<ui::BackupListView*>();
    QScrollBar* bar = list->verticalScrollBar();
    int maxOpen = 0;
    for (auto _ : state) {
        const int next = bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep();
        bar->setValue(next);
        list->viewport()->repaint();
        maxOpen = std::max(maxOpen, list->openEntries());
    }
    state.counters["entry_widgets"] = maxOpen;
}
BENCHMARK(BM_ScrollBackupList)->Unit(benchmark::kMicrosecond);

/// The alternative not taken: 500 entry widgets in a scrolling column, built and painted.
void BM_WidgetPerEntry(benchmark::State& state) {
    SwitcherService service(SwitcherService::Platform::system(), homeWithBackups());
    bool done = false;
    service.backupArea().refreshBackups([&done] { done = true; });
    waitFor(done);
    const QList<BackupItem> items = service.backupArea().backupItems();
    for (auto _ : state) {
        QScrollArea area;
        area.setWidgetResizable(true);
        area.resize(712, 330);
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        for (const BackupItem& item : items) {
            auto* entry = new ui::BackupEntryWidget(column);
            entry->setEntry(item.label(), ui::BackupListModel::dateText(item.date), item.id(),
                            item.reason);
            layout->addWidget(entry);
        }
        area.setWidget(column);
        area.show();
        area.repaint();
    }
}
BENCHMARK(BM_WidgetPerEntry)->Unit(benchmark::kMillisecond)->Iterations(5);

/// The same home with 100 installed skills besides.
const QString& homeWithBackupsAndSkills() {
    static const QString path = [] {
        const QString home = homeWithBackups();
        for (int i = 0; i < 100; ++i) {
            const QString name = QStringLiteral("skill-%1").arg(i, 3, 10, QLatin1Char('0'));
            const QString folder = home + QStringLiteral("/.agents/skills/") + name;
            QDir().mkpath(folder);
            QFile file(folder + QStringLiteral("/SKILL.md"));
            if (!file.open(QIODevice::WriteOnly)) {
                std::abort();
            }
            file.write("---\nname: " + name.toUtf8() + "\ndescription: d\n---\n");
        }
        return home;
    }();
    return path;
}

/// The main window over 500 backups and 100 skills: from show() to the first paint, which
/// must not wait for the backup scan (counter scan_running_at_paint is 1 when it did not).
void BM_WindowFirstPaint(benchmark::State& state) {
    const QString home = homeWithBackupsAndSkills();
    int scanRunning = 0;
    for (auto _ : state) {
        SwitcherService service(SwitcherService::Platform::system(), home);
        ui::MainWindow window(service);
        QElapsedTimer timer;
        timer.start();
        window.show();  // reads nodes and skills, starts the scan on a worker
        window.repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        scanRunning = service.backupArea().backupScanBusy() ? 1 : 0;
        while (service.backupArea().backupScanBusy()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    state.counters["scan_running_at_paint"] = scanRunning;
}
BENCHMARK(BM_WindowFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

/// After the scan: switching from the node tab to the backups tab, painted, on the main thread.
void BM_SwitchToBackupsTab(benchmark::State& state) {
    const QString home = homeWithBackupsAndSkills();
    SwitcherService service(SwitcherService::Platform::system(), home);
    ui::MainWindow window(service);
    window.show();
    while (service.backupArea().backupScanBusy() || service.backupArea().backupItems().isEmpty()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.tabs()->setCurrentIndex(3);
        window.repaint();
        state.PauseTiming();
        window.tabs()->setCurrentIndex(0);
        window.repaint();
        state.ResumeTiming();
    }
    state.counters["backups"] = double(service.backupArea().backupItems().size());
}
BENCHMARK(BM_SwitchToBackupsTab)->Unit(benchmark::kMillisecond);

}  // namespace
