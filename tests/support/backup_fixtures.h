#pragma once

#include "engine/switcher_core.h"

#include <QDateTime>
#include <QString>

namespace vantor::test {

/// A verified backup folder of one small file under `label`, with a status record of the given
/// kind, status and date (no record when `status` is empty). Returns the folder.
QString makeBackup(const SwitcherCore& core, const QString& label, const QString& status,
                   const QDateTime& createdAt, const QString& kind = QString());

/// A date `minutes` minutes before a fixed moment, so that fixtures sort predictably.
QDateTime minutesAgo(int minutes);

}  // namespace vantor::test
