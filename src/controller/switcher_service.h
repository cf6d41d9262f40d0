#pragma once

#include "controller/skill_install_state.h"
#include "engine/backups/backup_types.h"
#include "engine/nodes/node.h"
#include "engine/restore/backup_restore.h"
#include "engine/skills/skill_types.h"
#include "engine/switcher_core.h"
#include "platform/desktop/desktop_services.h"
#include "platform/running_applications.h"
#include "service/quota_types.h"
#include "service/tarn_service_settings.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace vantor {

class NodeArea;
class ServiceArea;
class SkillArea;

/// The one object between the window and the engine. It caches the last reading of the local
/// state and the texts of the last operation; every reading and every operation uses a fresh
/// engine. All members are used on the thread that owns the object (the GUI thread); work
/// that touches files runs on worker threads and reports back here.
class SwitcherService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(std::optional<QString> switchNotice READ switchNotice NOTIFY switchNoticeChanged)
    Q_PROPERTY(QString log READ log NOTIFY logChanged)
    Q_PROPERTY(std::optional<QString> error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(QList<vantor::BackupItem> backupItems READ backupItems NOTIFY backupItemsChanged)
    Q_PROPERTY(bool backupScanBusy READ backupScanBusy NOTIFY backupScanBusyChanged)
    Q_PROPERTY(std::optional<QString> backupError READ backupError NOTIFY backupErrorChanged)
    Q_PROPERTY(std::optional<QString> codexHomeWarning READ codexHomeWarning CONSTANT)
    Q_PROPERTY(std::optional<QString> interruptedChange READ interruptedChange NOTIFY
                   interruptedChangeChanged)

public:
    /// Everything the controller asks of the system, and so everything a test replaces;
    /// system() gives the real ones.
    struct Platform {
        std::shared_ptr<platform::RunningApplications> running;
        platform::DesktopServices desktop;
        /// The shipped skill folder among the application's resources, if any.
        std::function<std::optional<QString>()> shippedSkill;
        /// Opens an address in the browser; true when accepted. Left empty, the controller
        /// asks `desktop`'s browser.
        std::function<bool(const QUrl&)> openWebPage = {};
        /// Reads the quota; runs on a worker thread and may throw. Left empty, the controller
        /// asks the quota service.
        std::function<QuotaSnapshot(const QString& home)> requestQuota = {};

        static Platform system();
    };

    /// Background work of an action: returns the message for the log or throws. The lines it
    /// reports through `notice` go into the log before that message.
    using Work = std::function<QString(const Notice& notice)>;
    /// Work that needs Codex closed: `closed` is the finding taken right before it.
    using CodexWork = std::function<QString(bool closed, const Notice& notice)>;
    /// Called on the controller's thread when an action has ended (false when refused or failed).
    using Done = std::function<void(bool)>;
    /// Receives a restore preview: the changes, or why the backup cannot be restored.
    using PreviewDone =
        std::function<void(const QList<RestoreChange>&, const std::optional<QString>&)>;

    /// Reads nothing; the window calls refresh() when it is shown.
    explicit SwitcherService(Platform platform = Platform::system(),
                             QString home = SwitcherCore::defaultHome(), QObject* parent = nullptr);
    ~SwitcherService() override;

    // The areas, one per tab of the window.
    NodeArea& nodeArea() { return *nodeArea_; }
    const NodeArea& nodeArea() const { return *nodeArea_; }
    SkillArea& skillArea() { return *skillArea_; }
    const SkillArea& skillArea() const { return *skillArea_; }
    ServiceArea& serviceArea() { return *serviceArea_; }
    const ServiceArea& serviceArea() const { return *serviceArea_; }

    // Observable state
    bool busy() const { return busy_; }
    const std::optional<QString>& switchNotice() const { return switchNotice_; }
    const QString& log() const { return log_; }
    const std::optional<QString>& error() const { return error_; }
    /// The one field the window writes: absent when the user dismissed the failure alert.
    void setError(const std::optional<QString>& error);
    const QList<BackupItem>& backupItems() const { return backupItems_; }
    bool backupScanBusy() const { return backupScanBusy_; }
    const std::optional<QString>& backupError() const { return backupError_; }
    /// The warning shown under the status panel when CODEX_HOME makes Codex read another folder
    /// than the one Vantor manages; read once, when the controller is made.
    const std::optional<QString>& codexHomeWarning() const { return codexHomeWarning_; }
    /// The line that says a change was interrupted and waits for the next change to settle it;
    /// absent when none waits. Read with the local state.
    const std::optional<QString>& interruptedChange() const { return interruptedChange_; }

    // Derived
    /// Asks the platform each time; true when no Codex program of the user runs.
    bool codexClosed() const;
    /// Which kind of Codex program runs, asked each time; "running" when the process list
    /// cannot be read, so that nothing is changed under a Codex that may run.
    platform::CodexState codexState() const;
    /// What a restore preview says when the current state already equals the backup.
    static QString restoreAlreadyEqual();

    // Rules the windows share with the engine, the service settings and the backups; each
    // calls the one existing rule.
    /// How many verified backups of each kind a cleanup keeps.
    static int backupKeep();
    /// The backups of `items` (newest first) that a cleanup would move to the Trash.
    static QList<BackupItem> cleanupCandidates(const QList<BackupItem>& items, bool includeLegacy);
    /// The application icon among the application's resources, when it is there.
    static std::optional<QString> applicationIcon();

    // Reading
    void reload();
    void refresh();
    /// Runs `work` off this thread unless another action runs; see Done.
    void action(Work work, Done done = {});

    // Operations, one per user action; `done` reports the action's outcome.
    void cleanBackups(bool includeLegacy, const QSet<QString>& approvedIDs, Done done = {});
    /// Restores the backup `id` after backing up the current state.
    void restoreBackup(const QString& id, Done done = {});
    /// Reads, off this thread, what restoring `id` would change; `done` gets the changes and,
    /// when the backup cannot be restored, the reason (no action, no lock, nothing written).
    void previewRestore(const QString& id, PreviewDone done);
    /// Starts a backup scan; `done` runs when this scan has delivered or was overtaken.
    void refreshBackups(std::function<void()> done = {});
    void openCodex();
    void openBackupFolder();

Q_SIGNALS:
    void busyChanged();
    void switchNoticeChanged();
    void logChanged();
    void errorChanged();
    void backupItemsChanged();
    void backupScanBusyChanged();
    void backupErrorChanged();
    void interruptedChangeChanged();
    /// An action has ended (not emitted for refused requests).
    void actionFinished(bool succeeded);
    /// A request to open Codex has completed (successfully or not).
    void codexOpenFinished();

private:
    // The areas run their work through the runner below, with the home folder and the
    // shipped skill of the controller, and write the shared log and notice.
    friend class NodeArea;
    friend class ServiceArea;
    friend class SkillArea;

    void setLog(const QString& text);
    void setSwitchNotice(std::optional<QString> notice, std::optional<QString> node);
    /// The engine as every reading and operation uses it: over the user's home folder.
    static SwitcherCore engine(const QString& home, const std::optional<QString>& shippedSkill,
                               Notice notice = {});
    std::optional<QString> shippedSkill() const;
    /// Runs one engine call that needs Codex closed, with the state found now; a refusal
    /// because only Codex's background daemon runs gets the line that names it.
    void actionWithCodexClosed(CodexWork call, Done done);

    Platform platform_;
    QString home_;

    bool busy_ = false;
    std::optional<QString> switchNotice_;
    std::optional<QString> noticeNode_;
    QString log_;
    std::optional<QString> error_;
    QList<BackupItem> backupItems_;
    bool backupScanBusy_ = false;
    std::optional<QString> backupError_;
    QUuid scanID_;
    std::optional<QString> codexHomeWarning_;
    std::optional<QString> interruptedChange_;

    // Last, so that they go first: they refer to the members above.
    std::unique_ptr<NodeArea> nodeArea_;
    std::unique_ptr<SkillArea> skillArea_;
    std::unique_ptr<ServiceArea> serviceArea_;
};

}  // namespace vantor
