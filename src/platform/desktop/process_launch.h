#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vantor::platform {

/// Starts a program detached from this process, with standard input from the null device, in
/// `folder` (the home folder when empty). Returns the platform's error text when it could not
/// be started.
std::optional<QString> startDetached(const QString& program, const QStringList& arguments,
                                     const QString& folder = {});

}  // namespace vantor::platform
