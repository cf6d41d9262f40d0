/*
 * Converts backup data between its forms: home paths to labelled inputs, records to and from JSON,
 * items and results to the texts a user reads. toJson() and fromJson() share their member names
 * and the date format, so a change to one needs the same change in the other.
 */
#include "engine/backups/backup_types.h"

#include "base/file_system.h"
#include "base/json_codec.h"
#include "engine/backups/backup_texts.h"

#include <algorithm>

namespace vantor {

// legacyKind() tells a folder without a record by these labels alone, so a new label here must
// also be added to its node list.
QList<BackupInput> settingsInputsOf(const HomeLayout& layout) {
    return {{QStringLiteral("live"), layout.liveAuth()},
            {QStringLiteral("live"), layout.liveConfig()},
            {QStringLiteral("profiles"), layout.nodesFolder()},
            {QStringLiteral("active"), layout.activeNode()}};
}

// One skill or receipt label decides for the whole list, and an empty list gives node.
// legacyKind() is stricter and refuses a mix.
BackupKind backupKindOf(const QList<BackupInput>& inputs) {
    return std::any_of(inputs.begin(), inputs.end(),
                       [](const BackupInput& input) {
                           return input.label == u"skill" || input.label == u"receipt";
                       })
               ? BackupKind::skill
               : BackupKind::node;
}

// `unknownStatus` is not written; record() leaves it empty and refuses the unknown status
// beforehand.
QJsonObject BackupRecord::toJson() const {
    return QJsonObject{{QStringLiteral("kind"), toText(kind)},
                       {QStringLiteral("status"), toText(status)},
                       {QStringLiteral("createdAt"), json::toReferenceSeconds(createdAt)},
                       {QStringLiteral("manifestHash"), manifestHash}};
}

BackupRecord BackupRecord::fromJson(const QJsonObject& object, const QString& source) {
    const QString kind = json::requireString(object, QStringLiteral("kind"), source);
    const QString status = json::requireString(object, QStringLiteral("status"), source);
    BackupRecord record;
    record.createdAt = json::fromReferenceSeconds(
        json::requireNumber(object, QStringLiteral("createdAt"), source));
    record.manifestHash = json::requireString(object, QStringLiteral("manifestHash"), source);
    // Judged by the inventory, not refused: a record of another kind lists its folder as
    // unverifiable, and one of another status as written.
    record.kind = fromText<BackupKind>(kind).value_or(BackupKind::other);
    if (const std::optional<BackupStatus> known = fromText<BackupStatus>(status)) {
        record.status = *known;
    } else {
        // `status` keeps its default, unknown. A text such as "paused" is thus listed as "paused",
        // with the status unknown, and is never a cleanup candidate.
        record.unknownStatus = status;
    }
    return record;
}

// The same name with ".json" added is the record's file name, which is how judge() finds it.
QString BackupItem::id() const {
    return fs::lastComponent(folder);
}

QString BackupItem::label() const {
    // The entries follow the order of BackupKind; a new kind needs its label at the matching
    // place.
    static const QString* const labels[] = {&backups::texts::labelNode, &backups::texts::labelSkill,
                                            &backups::texts::labelOther};
    return wordOf(kind, labels);
}

QString BackupItem::statusText() const {
    return unknownStatus.value_or(toText(status));
}

QString BackupCleanupResult::message() const {
    QString text = moved.isEmpty()
                       ? backups::texts::cleanupNothing
                       : backups::texts::cleanupMoved.arg(QString::number(moved.size()));
    if (!warnings.isEmpty()) {
        // The kept text begins with a line break, so two moved folders and one warning give a line
        // with the count 2 and a second line naming the kept one.
        text +=
            backups::texts::cleanupKept.arg(warnings.join(backups::texts::cleanupWarningSeparator));
    }
    return text;
}

}  // namespace vantor
