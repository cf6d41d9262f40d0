#include "tarn_api.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return TarnAPI::run(QCoreApplication::arguments().mid(1));
}
