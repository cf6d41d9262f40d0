/*
 * Holds the state that the areas share and turns one engine reading into what they show. reload()
 * is the centre: it builds a fresh engine, gathers the nodes, the skills and a pending change,
 * then hands the lists to their areas. readLocal() adds the service settings to that, and
 * refresh() the backup scan. A notice is stored with the node it belongs to, so that reload() and
 * openCodex() can tell whether it still applies.
 */
#include "controller/switcher_service.h"

#include "base/switcher_failure.h"
#include "controller/assign.h"
#include "controller/backup_area.h"
#include "controller/controller_texts.h"
#include "controller/conversation_area.h"
#include "controller/node_area.h"
#include "controller/quota_request.h"
#include "controller/service_area.h"
#include "controller/skill_area.h"
#include "controller/usage_area.h"
#include "engine/guard/guarded_operation.h"
#include "engine/guard/journal_recovery.h"
#include "engine/switcher_core.h"
#include "platform/application_resources.h"
#include "platform/codex_home.h"
#include "platform/desktop/desktop_services.h"

namespace vantor {

namespace texts = controller_texts;

SwitcherService::Platform SwitcherService::Platform::system() {
    return Platform{std::make_shared<platform::ProcRunningApplications>(),
                    platform::DesktopServices::system(),
                    [] { return platform::shippedSkillFolder(); }};
}

SwitcherService::SwitcherService(Platform platform, QString home, QObject* parent)
    : QObject(parent),
      platform_(std::move(platform)),
      home_(std::move(home)),
      log_(texts::initialLog),
      codexHomeWarning_(platform::codexHomeWarning(home_)),
      nodeArea_(std::make_unique<NodeArea>(*this)),
      skillArea_(std::make_unique<SkillArea>(*this, platform_)),
      serviceArea_(std::make_unique<ServiceArea>(*this, platform_)),
      backupArea_(std::make_unique<BackupArea>(*this, platform_)),
      usageArea_(std::make_unique<UsageArea>(*this, platform_)),
      conversationArea_(std::make_unique<ConversationArea>(*this, platform_)) {
    // The areas were built above with a reference to platform_, so one that keeps the reference,
    // as SkillArea does, sees the defaults filled in here. Without a browser the default returns
    // false.
    if (!platform_.openWebPage) {
        platform_.openWebPage = [browser = platform_.desktop.browser](const QUrl& url) {
            return browser && browser->open(url);
        };
    }
    if (!platform_.requestQuota) {
        platform_.requestQuota = requestQuotaThroughModule;
    }
}

// Defined here because the header only forward-declares the areas, and unique_ptr needs their
// complete types to delete them.
SwitcherService::~SwitcherService() = default;

SwitcherCore SwitcherService::engine(const QString& home,
                                     const std::optional<QString>& shippedSkill, Notice notice) {
    return SwitcherCore(home, shippedSkill, {}, {}, std::move(notice));
}

std::optional<QString> SwitcherService::shippedSkill() const {
    return platform_.shippedSkill ? platform_.shippedSkill() : std::nullopt;
}

void SwitcherService::setError(const std::optional<QString>& error) {
    assign(*this, error_, error, &SwitcherService::errorChanged);
}

void SwitcherService::setLog(const QString& text) {
    assign(*this, log_, text, &SwitcherService::logChanged);
}

void SwitcherService::setSwitchNotice(std::optional<QString> notice, std::optional<NodeId> node) {
    noticeNode_ = std::move(node);
    assign(*this, switchNotice_, std::move(notice), &SwitcherService::switchNoticeChanged);
}

void SwitcherService::reload() {
    try {
        // Everything is read into locals before an area sees it, so a throw halfway cannot leave
        // new nodes beside old skills; the catch block empties both.
        const SwitcherCore core = engine(home_, shippedSkill());
        NodeArea::Reading nodes;
        nodes.nodes = core.nodes();
        nodes.currentNodeId = core.current();
        if (nodes.currentNodeId.isUnknown()) {
            nodes.liveService = core.nodeParts().liveService();
        }
        for (const Node& node : std::as_const(nodes.nodes)) {
            if (core.complete(node.id)) {
                nodes.ready.insert(node.id);
            }
        }
        QList<SkillItem> skills = core.skills();
        std::optional<QString> pending = JournalRecovery::pendingLine(core.storeParts());
        nodeArea_->show(std::move(nodes));
        skillArea_->show(std::move(skills));
        // Must follow nodeArea_->show(), which supplies the current node compared here. A notice
        // for node A stays while A is read as current and goes once the reading finds B.
        if (noticeNode_ && *noticeNode_ != nodeArea_->currentNodeId()) {
            setSwitchNotice(std::nullopt, std::nullopt);
        }
        assign(*this, interruptedChange_, std::move(pending),
               &SwitcherService::interruptedChangeChanged);
    } catch (const std::exception& failure) {
        nodeArea_->show({});
        skillArea_->show({});
        setSwitchNotice(std::nullopt, std::nullopt);
        setError(describe(failure));
    }
    // A node added, renamed or removed moves usage between rows; the logs are read only as far
    // as they grew.
    usageArea_->reread();
}

void SwitcherService::refresh() {
    // readLocal() has the same check, but its return would skip only the local part; this one also
    // keeps the backup scan from starting during an action.
    if (busy_) {
        return;
    }
    readLocal();
    backupArea_->refreshBackups();
}

void SwitcherService::readLocal() {
    if (busy_) {
        return;
    }
    reload();
    serviceArea_->reloadServiceSettings();
    // Only the untouched first text is replaced, so a later reading leaves an action's message in
    // the log.
    if (log_ == texts::initialLog) {
        setLog(texts::loadedLog);
    }
}

// busy_ also covers the parts of an action that run without the lock, before it is taken or after
// it is released.
bool SwitcherService::holdsLock() const {
    return busy_ || GuardedOperation::lockHeldByThisProcess();
}

void SwitcherService::openCodex() {
    const auto codex = platform_.desktop.codex;
    // A missing Codex service and a Codex that cannot be located both end in the same error.
    const auto launch = codex ? codex->locate() : std::nullopt;
    if (!launch) {
        setError(texts::codexNotFound);
        return;
    }
    // The current node is compared when the callback runs, not when the request is made, so a
    // notice for another node survives. A failure leaves the notice and the log as they are.
    codex->open(*launch, this, [this](std::optional<QString> failure) {
        if (failure) {
            setError(*failure);
        } else if (noticeNode_ && *noticeNode_ == nodeArea_->currentNodeId()) {
            setSwitchNotice(std::nullopt, std::nullopt);
            // Appended, so the text already in the log stays readable before it.
            setLog(log_ + texts::codexOpened);
        }
        Q_EMIT codexOpenFinished();
    });
}

std::optional<QString> SwitcherService::applicationIcon() {
    return platform::applicationIcon();
}

}  // namespace vantor
