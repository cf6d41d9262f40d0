#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace TarnAPI {

/// The API base: the service origin followed by "/tarnllmapi/v1".
QString base();

/// Sends `body` (POST, with `type` as Content-Type) or nothing (GET) to `base()` + `path` with
/// the key in the Authorization header, and returns the body of a status-200 answer.
QByteArray send(const QString& path, const QString& key,
                const std::optional<QByteArray>& body = std::nullopt,
                const QString& type = QStringLiteral("application/json"));

/// The message for an API answer other than 200.
QString apiFailure(int status);

}  // namespace TarnAPI
