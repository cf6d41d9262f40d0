#pragma once

#include <QDir>
#include <QProcessEnvironment>
#include <QString>

namespace TarnAPI {

/// The Tarn Key: a non-empty TARN_API_KEY, else OPENAI_API_KEY of
/// `home`/.vantor/profiles/tarn/auth.json. Returned untrimmed; fails when it is missing or
/// holds a space, line break, control or format character.
QString key(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
            const QString& home = QDir::homePath());

/// Whether `candidate` is usable as a key as it stands.
bool wellFormedKey(const QString& candidate);

}  // namespace TarnAPI
