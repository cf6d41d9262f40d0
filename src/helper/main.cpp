#include "tarn_api.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv) {
    // Standard error carries at most the one "Error: " line; Qt's own diagnostics stay out of it.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Taken before Qt sees argv: QCoreApplication removes its debugger options from it, and here
    // every argument is the caller's, verbatim.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    QCoreApplication app(argc, argv);
    return TarnAPI::run(arguments);
}
