#pragma once

#include "support/temp_home.h"

#include <QByteArray>
#include <QMap>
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

/// How one run of vantorctl differs from the usual one: HOME the test's home, no CODEX_HOME,
/// XDG_DATA_HOME or XDG_CACHE_HOME, standard input a pipe (never a terminal), the test's own
/// PATH and working folder, the vantorctl that was built.
struct VantorctlRun {
    QByteArray input{};
    std::optional<QString> codexHome{};
    QString path{};                      ///< PATH; empty keeps the test's own
    QString folder{};                    ///< the working folder; empty keeps the test's own
    QMap<QString, QString> variables{};  ///< further environment variables
    QString program{};                   ///< another copy of vantorctl; empty for the one built
    /// Only HOME, PATH and `variables`, as a desktop session starts a program, instead of the
    /// test's own environment.
    bool bareEnvironment{};
};

/// The one way the tests run the real vantorctl.
CliOutcome runVantorctl(const TempHome& home, const QStringList& arguments,
                        const VantorctlRun& how);
/// The usual run, with `input` on standard input and CODEX_HOME set to `codexHome` if given.
CliOutcome runVantorctl(const TempHome& home, const QStringList& arguments,
                        const QByteArray& input = {},
                        const std::optional<QString>& codexHome = std::nullopt);

/// Adds a key node named `name` (a made-up key of the tests) and returns its id.
QString addKeyNode(const TempHome& home, const QString& name);

}  // namespace vantor::test
