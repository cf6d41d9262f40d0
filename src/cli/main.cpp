#include "cli/vantorctl_app.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv) {
    // Taken before Qt sees argv: QCoreApplication removes its own options (such as
    // -qmljsdebugger=…) from it, and every argument here is the user's, verbatim.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    // A command matches each pattern a handful of times: compiling the patterns to machine
    // code costs more than the matching it speeds up.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT")) {
        qputenv("QT_ENABLE_REGEXP_JIT", "0");
    }
    QCoreApplication app(argc, argv);
    return vantor::cli::run(arguments);
}
