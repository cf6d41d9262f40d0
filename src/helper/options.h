#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace TarnAPI {

using Options = QMap<QString, QString>;

/// Reads name-value pairs of the six known options; values are taken verbatim. An unknown or
/// repeated name, or a name without a value, fails.
Options options(const QStringList& arguments);

}  // namespace TarnAPI
