#pragma once

#include "engine/store/home_layout.h"

#include <QList>
#include <QMap>
#include <QString>

namespace vantor {

/// One path that a restore makes exactly as a backup recorded it.
struct RestoreInput {
    QString label;  ///< the backup label, the first component of its manifest keys
    QString path;   ///< absolute
    bool folder;    ///< a whole folder (the node folders, a skill) rather than one file

    /// Whether the manifest key `key` names a file of this input.
    bool holds(const QString& key) const;
};

/// What a backup covers, read from the labels of its manifest: the four settings inputs, the
/// service settings file, or one skill with its receipt. Fails with the user's message for an
/// empty manifest, for labels that fit none of these, and for a skill backup without a name.
QList<RestoreInput> restoreScope(const HomeLayout& layout, const QString& backupFolder,
                                 const QMap<QString, QString>& manifest);

}  // namespace vantor
