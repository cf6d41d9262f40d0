#pragma once

#include "engine/switcher_core.h"
#include "platform/desktop/desktop_services.h"
#include "platform/running_applications.h"
#include "service/quota_types.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace vantor {

class BackupArea;
class ConversationArea;
class NodeArea;
class ServiceArea;
class SkillArea;
class UsageArea;

/// The one object between the window and the engine. It keeps what every tab shares (the
/// busy state, the log, the failure alert, the notice after a switch), runs every action that
/// changes files, one at a time, and reads the local state for its areas: the nodes, the
/// skills, the service and the backups, one per tab. It caches the last reading and the texts
/// of the last operation; every reading and every operation uses a fresh engine. All members
/// are used on the thread that owns the object (the GUI thread); work that touches files runs
/// on worker threads and reports back here.
class SwitcherService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(std::optional<QString> switchNotice READ switchNotice NOTIFY switchNoticeChanged)
    Q_PROPERTY(QString log READ log NOTIFY logChanged)
    Q_PROPERTY(std::optional<QString> error READ error WRITE setError NOTIFY errorChanged)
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

    /// Reads nothing; the application calls refresh() when it starts.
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
    BackupArea& backupArea() { return *backupArea_; }
    const BackupArea& backupArea() const { return *backupArea_; }
    /// Codex's own session logs: usage per node and the plan's limits (the quota tab, the tray).
    UsageArea& usageArea() { return *usageArea_; }
    const UsageArea& usageArea() const { return *usageArea_; }
    /// Codex's conversations and resuming one on its node (the conversations tab).
    ConversationArea& conversationArea() { return *conversationArea_; }
    const ConversationArea& conversationArea() const { return *conversationArea_; }

    // Observable state
    bool busy() const { return busy_; }
    /// The notice after a switch that took effect; it goes when another node is read as the
    /// current one or once Codex was opened.
    const std::optional<QString>& switchNotice() const { return switchNotice_; }
    const QString& log() const { return log_; }
    const std::optional<QString>& error() const { return error_; }
    /// The one field the window writes: absent when the user dismissed the failure alert.
    void setError(const std::optional<QString>& error);
    /// The warning shown under the status panel when CODEX_HOME makes Codex read another folder
    /// than the one Vantor manages; read once, when the controller is made.
    const std::optional<QString>& codexHomeWarning() const { return codexHomeWarning_; }
    /// The line that says a change was interrupted and waits for the next change to settle it;
    /// absent when none waits. Read with the local state.
    const std::optional<QString>& interruptedChange() const { return interruptedChange_; }

    /// The home folder whose ~/.codex and ~/.vantor the controller reads and changes.
    const QString& home() const { return home_; }
    /// Whether this process runs a change or holds a home's lock: what the running window
    /// answers when vantorctl unlock asks whether the lock may be stale.
    bool holdsLock() const;

    // Derived
    /// Asks the platform each time; true when no Codex program of the user runs.
    bool codexClosed() const;
    /// Which kind of Codex program runs, asked each time; "running" when the process list
    /// cannot be read, so that nothing is changed under a Codex that may run.
    platform::CodexState codexState() const;
    /// The application icon among the application's resources, when it is there.
    static std::optional<QString> applicationIcon();

    // Reading
    /// Reads the nodes, the current node and the skills for their areas, and whether a change
    /// waits; a failure empties the lists and raises the failure alert.
    void reload();
    /// The full reading behind the window's first showing and its reload button: the local
    /// state, the service settings and a backup scan. Does nothing while an action runs.
    void refresh();
    /// refresh() without the backup scan: what the window's first frame shows. The scan, which
    /// hashes every backup, follows once the frame is on screen.
    void readLocal();
    /// Runs `work` off this thread unless another action runs; see Done.
    void action(Work work, Done done = {});

    /// Opens Codex; once it has opened, the notice of a switch to the current node goes and the
    /// log says that Codex was opened.
    void openCodex();

Q_SIGNALS:
    void busyChanged();
    void switchNoticeChanged();
    void logChanged();
    void errorChanged();
    void interruptedChangeChanged();
    /// An action has ended (not emitted for refused requests).
    void actionFinished(bool succeeded);
    /// A request to open Codex has completed (successfully or not).
    void codexOpenFinished();

private:
    // The areas run their work through the runner below, with the home folder and the
    // shipped skill of the controller, and write the shared log and notice.
    friend class BackupArea;
    friend class ConversationArea;
    friend class NodeArea;
    friend class ServiceArea;
    friend class SkillArea;

    void setLog(const QString& text);
    void setSwitchNotice(std::optional<QString> notice, std::optional<NodeId> node);
    /// The engine as every reading and operation uses it: over the user's home folder.
    static SwitcherCore engine(const QString& home, const std::optional<QString>& shippedSkill,
                               Notice notice = {});
    /// Makes that engine on any thread: what the areas' work captures, instead of the home
    /// folder and the shipped skill one by one.
    struct EngineMaker {
        QString home;
        std::optional<QString> shippedSkill;
        SwitcherCore operator()(Notice notice = {}) const {
            return engine(home, shippedSkill, std::move(notice));
        }
    };
    EngineMaker engineMaker() const { return {home_, shippedSkill()}; }
    std::optional<QString> shippedSkill() const;
    /// Runs one engine call that needs Codex closed, with the state found now; a refusal
    /// because only Codex's background daemon runs gets the line that names it.
    void actionWithCodexClosed(CodexWork call, Done done);

    Platform platform_;
    QString home_;

    bool busy_ = false;
    std::optional<QString> switchNotice_;
    std::optional<NodeId> noticeNode_;
    QString log_;
    std::optional<QString> error_;
    std::optional<QString> codexHomeWarning_;
    std::optional<QString> interruptedChange_;

    // Last, so that they go first: they refer to the members above.
    std::unique_ptr<NodeArea> nodeArea_;
    std::unique_ptr<SkillArea> skillArea_;
    std::unique_ptr<ServiceArea> serviceArea_;
    std::unique_ptr<BackupArea> backupArea_;
    std::unique_ptr<UsageArea> usageArea_;
    std::unique_ptr<ConversationArea> conversationArea_;
};

}  // namespace vantor
