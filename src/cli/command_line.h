#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantor::cli {

/// The arguments split into words and options. Options may stand anywhere; an option that
/// takes a value consumes the next argument.
struct CommandLine {
    QStringList words;
    QSet<QString> flags;              ///< long names, "-y" and "-h" mapped to "--yes" and "--help"
    QMap<QString, QString> values;    ///< options with a value

    bool has(const QString& flag) const { return flags.contains(flag); }
    std::optional<QString> value(const QString& option) const;
};

/// Thrown for a usage error; the text goes to standard error and the exit status is 2.
struct UsageError {
    QString message;
};

/// Splits `arguments`; unknown options and missing values are usage errors.
CommandLine parseCommandLine(const QStringList& arguments);

/// Whether `option` (a long name) takes a value.
bool takesValue(const QString& option);

/// Fails with a usage error when the line carries an option that `allowed` does not list.
void allowOnly(const CommandLine& line, const QSet<QString>& allowed);

}  // namespace vantor::cli
