/*
 * Hands addresses, Codex, the backup folder and the prompt text to the desktop through the
 * platform's hooks. Failures end in setError, while success is mostly told through the log.
 * Opening Codex answers later through a callback, which also retires the switch notice.
 */
#include "base/file_system.h"
#include "controller/controller_texts.h"
#include "controller/switcher_service.h"
#include "engine/switcher_core.h"

namespace vantor {

namespace texts = controller_texts;

bool SwitcherService::openURL(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    // Both tests must pass: the engine's address rule on the raw text and Qt's strict parsing.
    if (!SwitcherCore::validHTTPS(text) || !url.isValid()) {
        setError(texts::httpsRequired);
        return false;
    }
    // A hook that is not set counts as a browser that failed to start.
    if (openWebPage && openWebPage(url)) {
        return true;
    }
    setError(texts::browserFailed + text);
    return false;
}

void SwitcherService::openQuotaWebsite() {
    assign(quotaError_, std::optional<QString>(), &SwitcherService::quotaErrorChanged);
    if (serviceSettingsError_) {
        assign(quotaError_, serviceSettingsError_, &SwitcherService::quotaErrorChanged);
        return;
    }
    const QString address = serviceSettings_.usageWebsite;
    if (!openURL(address)) {
        return;
    }
    setLog(texts::quotaPage.arg(address));
}

void SwitcherService::openCodex() {
    const auto codex = platform_.desktop.codex;
    // No Codex hook and no Codex found give the same empty result, and so the same message.
    const auto launch = codex ? codex->locate() : std::nullopt;
    if (!launch) {
        setError(texts::codexNotFound);
        return;
    }
    codex->open(*launch, this, [this](std::optional<QString> failure) {
        // The notice is withdrawn only after a successful opening and only while its node is still
        // the current one. If it was shown for "tarn" and the current node is now "personal",
        // notice and log stay as they are.
        if (failure) {
            setError(*failure);
        } else if (noticeNode_ && *noticeNode_ == currentNodeId_) {
            setSwitchNotice(std::nullopt, std::nullopt);
            setLog(log_ + texts::codexOpened);
        }
        Q_EMIT codexOpenFinished();
    });
}

void SwitcherService::openBackupFolder() {
    const QString folder =
        fs::join(engine(home_, shippedSkill()).state(), QStringLiteral("backups"));
    if (!fs::lstatPath(folder)) {
        setError(texts::noBackupFolder);
        return;
    }
    if (platform_.desktop.fileManager) {
        platform_.desktop.fileManager->showFolder(folder);
    }
}

void SwitcherService::copyTarnPrompt() {
    if (platform_.desktop.clipboard) {
        platform_.desktop.clipboard->setText(texts::tarnPrompt);
    }
    setLog(texts::promptCopied);
}

}  // namespace vantor
