#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vantor {

/// The home folder from its two sources: `homeVariable` (HOME) when it is an absolute path,
/// otherwise `passwordEntry` (the user's home in the password database) when that is absolute;
/// fails with the user's message when neither is, so that nothing below "/" is ever used.
QString resolveHomeFolder(const std::optional<QByteArray>& homeVariable,
                          const std::optional<QByteArray>& passwordEntry);

/// The user's home folder, resolved from this process's HOME and the password database.
QString homeFolder();

}  // namespace vantor
