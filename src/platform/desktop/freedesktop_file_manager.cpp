/*
 * Shows a folder through the session bus without blocking the caller, and falls back to xdg-open.
 * The fallback is used at once when there is no bus, or later from the watcher when the call
 * fails. If xdg-open is not found either, nothing happens.
 */
#include "platform/desktop/freedesktop_file_manager.h"

#include "platform/desktop/process_launch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStandardPaths>
#include <QUrl>

namespace vantor::platform {
namespace {

void openWithOpener(const QString& path) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        startDetached(opener, {path});
    }
}

}  // namespace

void FreedesktopFileManager::showFolder(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openWithOpener(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // Never wait on the event loop's thread: the answer arrives later.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    // The handler runs after showFolder has returned, so it holds its own copy of the path; the
    // watcher has no parent and must delete itself.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher* w) {
        if (w->isError()) {
            openWithOpener(path);
        }
        w->deleteLater();
    });
}

}  // namespace vantor::platform
