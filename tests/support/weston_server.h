#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace vantor::test {

/// A real Wayland compositor: weston on its headless backend (1280×1024, drawing nothing) with
/// the desktop shell, under a socket name of its own. Stopped with the object.
class WestonServer {
public:
    /// Listens in `runtimeDir` (the session's XDG_RUNTIME_DIR), or in a private folder of its
    /// own when none is given.
    explicit WestonServer(const QString& runtimeDir = {});
    ~WestonServer();
    WestonServer(const WestonServer&) = delete;
    WestonServer& operator=(const WestonServer&) = delete;

    /// Whether its socket is up.
    bool started() const { return started_; }
    /// The socket's name, the WAYLAND_DISPLAY of its clients.
    const QString& socketName() const { return socketName_; }
    const QString& runtimeDir() const { return runtimeDir_; }
    /// Makes `environment` that of a Wayland session on this compositor: WAYLAND_DISPLAY,
    /// XDG_RUNTIME_DIR and XDG_SESSION_TYPE, no X display and no Qt platform chosen.
    void addTo(QProcessEnvironment& environment) const;
    /// What weston wrote in its log, for a failing test to show.
    QString log() const;

private:
    QTemporaryDir ownRuntime_;
    QString runtimeDir_;
    QString socketName_;
    QProcess server_;
    bool started_ = false;
};

}  // namespace vantor::test
