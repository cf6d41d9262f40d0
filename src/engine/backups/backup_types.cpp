/*
 * Holds the small rules shared by those who make, record and list backups: which paths a settings
 * backup covers, how its kind follows from the labels, how a record becomes JSON and back, and how
 * results read to the user.
 */
#include "engine/backups/backup_types.h"

#include "base/file_system.h"
#include "base/json_codec.h"
#include "engine/backups/backup_texts.h"

#include <algorithm>

namespace vantor {

// legacyKind() in the inventory recognises node backups by these same labels, so a new label here
// must be added there too.
QList<BackupInput> settingsInputsOf(const HomeLayout& layout) {
    return {{QStringLiteral("live"), layout.liveAuth()},
            {QStringLiteral("live"), layout.liveConfig()},
            {QStringLiteral("profiles"), layout.nodesFolder()},
            {QStringLiteral("active"), layout.activeNode()}};
}

// One skill or receipt input decides for the whole backup, even among settings inputs; an empty
// list counts as "node".
QString backupKindOf(const QList<BackupInput>& inputs) {
    return std::any_of(inputs.begin(), inputs.end(),
                       [](const BackupInput& input) {
                           return input.label == u"skill" || input.label == u"receipt";
                       })
               ? QStringLiteral("skill")
               : QStringLiteral("node");
}

QJsonObject BackupRecord::toJson() const {
    return QJsonObject{{QStringLiteral("kind"), kind},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("createdAt"), json::toReferenceSeconds(createdAt)},
                       {QStringLiteral("manifestHash"), manifestHash}};
}

// Only presence and type are checked here. The caller has to judge the values, as judge() does for
// the kind.
BackupRecord BackupRecord::fromJson(const QJsonObject& object, const QString& source) {
    return BackupRecord{json::requireString(object, QStringLiteral("kind"), source),
                        json::requireString(object, QStringLiteral("status"), source),
                        json::fromReferenceSeconds(
                            json::requireNumber(object, QStringLiteral("createdAt"), source)),
                        json::requireString(object, QStringLiteral("manifestHash"), source)};
}

// judge() finds the status record by this name, so a renamed folder loses its record and is
// treated as a legacy one.
QString BackupItem::id() const {
    return fs::lastComponent(folder);
}

QString BackupItem::label() const {
    if (kind == u"node") {
        return backups::texts::labelNode;
    }
    if (kind == u"skill") {
        return backups::texts::labelSkill;
    }
    return backups::texts::labelOther;
}

// Both parts can appear together: two folders moved and one warning give the moved text with 2,
// then the kept text on a new line. With nothing moved, the warnings still follow.
QString BackupCleanupResult::message() const {
    QString text = moved.isEmpty()
                       ? backups::texts::cleanupNothing
                       : backups::texts::cleanupMoved.arg(QString::number(moved.size()));
    if (!warnings.isEmpty()) {
        text +=
            backups::texts::cleanupKept.arg(warnings.join(backups::texts::cleanupWarningSeparator));
    }
    return text;
}

}  // namespace vantor
