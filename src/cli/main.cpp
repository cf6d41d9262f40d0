#include "cli/vantorctl_app.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return vantor::cli::run(QCoreApplication::arguments().mid(1));
}
