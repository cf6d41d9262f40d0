#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace vantor::platform {

/// The keys of the [Desktop Entry] group of a desktop entry file's text and their values, both
/// with the blanks around them removed and otherwise as written: a localized key keeps its
/// locale ("Name[de]"), escapes and quotes are left to the reader of the one value. Comments,
/// blank lines and other groups are passed over; of a key given twice the last value counts.
QHash<QString, QString> desktopEntryGroup(const QByteArray& text);

}  // namespace vantor::platform
