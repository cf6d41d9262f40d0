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
    QCoreApplication app(argc, argv);
    return vantor::cli::run(arguments);
}
