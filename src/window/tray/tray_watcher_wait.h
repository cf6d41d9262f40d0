#pragma once

#include <QObject>
#include <chrono>
#include <functional>

namespace vantor::ui {

/// Calls `ready` (once, on `context`'s thread) when the panel's StatusNotifierWatcher is on the
/// session bus with a host registered, with true, or when `limit` has passed without that, with
/// false. Qt asks about the tray once per process and keeps that answer, so a program started
/// at login, before the panel, must not ask too early. With no session bus `ready` runs at once.
void whenTrayWatcherReady(QObject* context, std::chrono::milliseconds limit,
                          std::function<void(bool watcherPresent)> ready);

/// Whether the panel's watcher and host are there now: then Qt exports the tray item and its
/// menu over D-Bus, where the panel draws the menu from the labels it is sent.
bool trayWatcherPresent();

}  // namespace vantor::ui
