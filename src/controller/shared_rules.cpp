/*
 * Static rules and lookups offered on the controller class, each forwarding to the engine, the
 * settings type, the node or the platform layer. None touches controller state, so no instance is
 * needed.
 */
#include "controller/switcher_service.h"
#include "engine/backups/backup_manager.h"
#include "engine/switcher_core.h"
#include "platform/application_resources.h"

namespace vantor {

bool SwitcherService::validHTTPS(const QString& text) {
    return SwitcherCore::validHTTPS(text);
}

bool SwitcherService::validURL(const QString& text) {
    return TarnServiceSettings::validURL(text);
}

// Default-constructed without calling load(), so saved settings play no part.
TarnServiceSettings SwitcherService::defaultServiceSettings() {
    return TarnServiceSettings();
}

QString SwitcherService::officialHome() {
    return TarnServiceSettings::officialHome();
}

int SwitcherService::backupKeep() {
    return BackupManager::keep;
}

// Passes no third value, so the choice rests on the items and includeLegacy.
QList<BackupItem> SwitcherService::cleanupCandidates(const QList<BackupItem>& items,
                                                     bool includeLegacy) {
    return BackupManager::candidates(items, includeLegacy, std::nullopt);
}

bool SwitcherService::builtin(const Node& node) {
    return node.builtin();
}

std::optional<QString> SwitcherService::applicationIcon() {
    return platform::applicationIcon();
}

}  // namespace vantor
