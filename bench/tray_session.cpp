// Runs a command inside a private desktop session (temporary HOME, XDG_CONFIG_HOME and
// XDG_RUNTIME_DIR, a session bus with a tray watcher, Xvfb) and holds the session while its
// standard input stays open, for scripts that look at a tray program at rest
// (run_idle_poll_check.sh). Once the command's tray item registered it prints
//   registered <seconds since the epoch, to the microsecond> <pid of the registering process>
// When standard input closes it ends that process with SIGTERM (SIGKILL after ten seconds),
// waits for the command and leaves.
//
//   tray_session COMMAND [ARGUMENT...]
#include "support/session_bus.h"
#include "support/session_folders.h"
#include "support/status_notifier_watcher.h"
#include "support/x_server.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList command = QCoreApplication::arguments().mid(1);
    if (command.isEmpty()) {
        std::fprintf(stderr, "usage: tray_session COMMAND [ARGUMENT...]\n");
        return 2;
    }
    vantor::test::SessionFolders folders;
    vantor::test::SessionBus bus(folders.environment());
    vantor::test::XServer x;
    QDBusConnection connection = bus.connect(u"watcher"_s);
    vantor::test::StatusNotifierWatcher watcher(connection);
    if (!folders.valid() || !bus.running() || !x.started() || !watcher.serving()) {
        std::fprintf(stderr, "cannot set up the session (dbus-daemon, Xvfb)\n");
        return 1;
    }
    QProcessEnvironment env = folders.environment();
    bus.addTo(env);
    x.addTo(env);

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(command.takeFirst(), command);
    if (!program.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start the command\n");
        return 1;
    }

    qint64 registeredPid = 0;
    QObject::connect(
        &watcher, &vantor::test::StatusNotifierWatcher::StatusNotifierItemRegistered, &app, [&] {
            if (registeredPid != 0) {
                return;
            }
            const auto registration = watcher.registrations().first();
            const double now =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                    .count();
            const auto pid = connection.interface()->servicePid(registration.sender);
            registeredPid = pid.isValid() ? qint64(pid.value()) : program.processId();
            std::printf("registered %.6f %lld\n", now, registeredPid);
            std::fflush(stdout);
        });
    QObject::connect(&program, &QProcess::finished, &app, [&] {
        std::fprintf(stderr, "the command ended\n");
        QCoreApplication::exit(1);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::exit(0);
        }
    });
    const int result = QCoreApplication::exec();

    program.disconnect();
    if (program.state() != QProcess::NotRunning) {
        ::kill(pid_t(registeredPid != 0 ? registeredPid : program.processId()), SIGTERM);
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished();
        }
    }
    return result;
}
