#include "support/weston_server.h"

#include "support/event_loop.h"
#include "support/process_end.h"

#include <QCoreApplication>
#include <QFile>
#include <QUuid>

namespace vantor::test {

using namespace Qt::Literals::StringLiterals;

WestonServer::WestonServer(const QString& runtimeDir)
    : runtimeDir_(runtimeDir.isEmpty() ? ownRuntime_.path() : runtimeDir),
      socketName_(u"vantor-weston-"_s + QString::number(QCoreApplication::applicationPid()) + u'-' +
                  QUuid::createUuid().toString(QUuid::Id128).left(8)) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir_);
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"WAYLAND_SOCKET"_s}) {
        env.remove(name);  // else weston would nest in that display
    }
    server_.setProcessEnvironment(env);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setStandardErrorFile(QProcess::nullDevice());
    // The desktop shell: under the kiosk shell, weston 10 leaves a Qt window's frame callbacks
    // unanswered once it made the window full screen, and Qt then takes the window for hidden.
    // A weston.ini of its own: no screen blanking, no on-screen keyboard, no panel; no Xwayland.
    const QString base = runtimeDir_ + u'/' + socketName_;
    QFile config(base + u".ini"_s);
    if (config.open(QIODevice::WriteOnly)) {
        config.write(
            "[core]\nidle-time=0\n\n[input-method]\npath=\n\n[shell]\npanel-position=none\n");
        config.close();
    }
    server_.start(u"weston"_s, {u"--backend=headless-backend.so"_s, u"--shell=desktop-shell.so"_s,
                                u"--socket="_s + socketName_, u"--width=1280"_s, u"--height=1024"_s,
                                u"--idle-time=0"_s, u"--config="_s + base + u".ini"_s,
                                u"--log="_s + base + u".log"_s});
    const QString socket = base;
    started_ =
        server_.waitForStarted(10000) &&
        waitUntil([&] { return QFile::exists(socket) || server_.state() == QProcess::NotRunning; },
                  20000) &&
        server_.state() == QProcess::Running;
}

WestonServer::~WestonServer() {
    endProcess(server_);
    QFile::remove(runtimeDir_ + u'/' + socketName_ + u".log"_s);
    QFile::remove(runtimeDir_ + u'/' + socketName_ + u".ini"_s);
}

void WestonServer::addTo(QProcessEnvironment& environment) const {
    // As a Wayland session has it: the program chooses its platform from these.
    environment.insert(u"WAYLAND_DISPLAY"_s, socketName_);
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir_);
    environment.insert(u"XDG_SESSION_TYPE"_s, u"wayland"_s);
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
}

QString WestonServer::log() const {
    QFile file(runtimeDir_ + u'/' + socketName_ + u".log"_s);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace vantor::test
