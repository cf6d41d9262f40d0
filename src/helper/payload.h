#pragma once

#include "options.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace TarnAPI {

/// The image request fields `model`, `prompt`, `size`, `quality` and `n` from the options;
/// fails without a prompt or with an unknown quality.
QJsonObject payload(const Options& options);

/// The multipart/form-data body: one part per payload field in ascending name order, then the
/// image part, then the closing boundary line.
QByteArray multipart(const QJsonObject& payload, const QByteArray& image, const QString& filename,
                     const QString& mime, const QString& boundary);

/// Whether `c` is a space or line break in the helper's sense (category Z, tab, LF to CR, NEL).
bool isBlank(char32_t c);

}  // namespace TarnAPI
