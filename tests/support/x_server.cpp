#include "support/x_server.h"

#include "support/process_end.h"

#include <QFile>

namespace vantor::test {

using namespace Qt::Literals::StringLiterals;

int freeDisplayNumber() {
    for (int n = 90; n < 400; ++n) {
        if (!QFile::exists(u"/tmp/.X11-unix/X"_s + QString::number(n)) &&
            !QFile::exists(u"/tmp/.X"_s + QString::number(n) + u"-lock"_s)) {
            return n;
        }
    }
    return -1;
}

XServer::XServer() {
    // Xvfb picks a free display itself and writes its number once it listens, so servers that
    // other programs start at the same moment never take the same one.
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s,
                              u"-nolisten"_s, u"tcp"_s});
    if (!server_.waitForStarted(10000)) {
        return;
    }
    while (!server_.canReadLine() && server_.waitForReadyRead(20000)) {
    }
    bool number = false;
    const int display = QString::fromUtf8(server_.readLine()).trimmed().toInt(&number);
    if (number) {
        display_ = u":"_s + QString::number(display);
        started_ = true;
    }
}

XServer::~XServer() {
    endProcess(server_);
}

void XServer::addTo(QProcessEnvironment& environment) const {
    // As an X session has it: the program chooses its platform from these.
    environment.insert(u"DISPLAY"_s, display_);
    environment.insert(u"XDG_SESSION_TYPE"_s, u"x11"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
}

}  // namespace vantor::test
