#pragma once

#include "support/temp_home.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantor::test {

/// What one run of vantorctl printed and returned.
struct CliOutcome {
    int exitCode = -1;
    QString out;
    QString err;
};

/// Runs the real vantorctl with HOME set to `home`, `input` on standard input (a pipe, never a
/// terminal) and `arguments`. CODEX_HOME is unset unless `codexHome` gives it a value.
CliOutcome runVantorctl(const TempHome& home, const QStringList& arguments,
                        const QByteArray& input = {},
                        const std::optional<QString>& codexHome = std::nullopt);

/// Adds a key node named `name` (a made-up key of the tests) and returns its id.
QString addKeyNode(const TempHome& home, const QString& name);

/// As runVantorctl, with PATH set to `path`.
CliOutcome runVantorctlOnPath(const TempHome& home, const QStringList& arguments,
                              const QString& path);

}  // namespace vantor::test
