#include "tarn_api.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    // Standard error carries at most the one "Error: " line; Qt's own diagnostics stay out of it.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QCoreApplication app(argc, argv);
    return TarnAPI::run(QCoreApplication::arguments().mid(1));
}
