#pragma once

#include "support/program_run.h"

#include <QProcessEnvironment>
#include <QString>

namespace TarnAPI::testing {

/// A clean environment for the helper: HOME, PATH and, while a test server runs, the name of
/// its certificate authority; `key` becomes TARN_API_KEY when given.
inline QProcessEnvironment helperEnvironment(const QString& home, const QString& key = {}) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    if (qEnvironmentVariableIsSet("VANTOR_TEST_CA_FILE")) {
        environment.insert(QStringLiteral("VANTOR_TEST_CA_FILE"),
                           qEnvironmentVariable("VANTOR_TEST_CA_FILE"));
    }
    // Sanitizer builds keep their settings in the helper they start.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (qEnvironmentVariableIsSet(name)) {
            environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
        }
    }
    if (!key.isEmpty()) {
        environment.insert(QStringLiteral("TARN_API_KEY"), key);
    }
    return environment;
}

/// Runs the built tarn-api.
inline vantor::test::ProgramResult tarnApi(const QStringList& arguments,
                                           const QProcessEnvironment& environment) {
    return vantor::test::runProgram(QStringLiteral(TARN_API_PATH), arguments, environment);
}

}  // namespace TarnAPI::testing
