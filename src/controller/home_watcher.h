#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace vantor {

class SwitcherService;

/// Keeps the controller's reading current while something else changes the files: vantorctl,
/// Codex's own login, another program. It watches the folders ~/.codex and ~/.vantor (their
/// files are replaced by rename, which a watch on a file would lose), and the home folder
/// while one of them does not exist yet; every guarded change takes and drops the lock in
/// ~/.vantor, so each one is seen. A burst of changes becomes one reading, taken once the
/// controller's own action has ended.
class HomeWatcher : public QObject {
    Q_OBJECT
public:
    explicit HomeWatcher(SwitcherService& service, QObject* parent = nullptr);

private:
    void watchFolders();
    void changed();
    void settle();

    SwitcherService& service_;
    QFileSystemWatcher watcher_;
    QTimer quiet_;
    bool waitingForAction_ = false;
};

}  // namespace vantor
