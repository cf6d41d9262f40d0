#pragma once

#include <QString>
#include <QStringList>

namespace TarnAPI {

/// Runs "generate" or "edit" with the arguments after the command; returns the output path.
QString imageCommand(const QString& command, const QStringList& arguments);

}  // namespace TarnAPI
