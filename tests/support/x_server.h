#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace vantor::test {

/// A display number with neither an X socket nor a lock file.
int freeDisplayNumber();

/// A real X server (Xvfb, 1280×1024) on a display number that it finds free, stopped with the
/// object.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    /// Whether its socket is up.
    bool started() const { return started_; }
    /// ":<number>", the DISPLAY of its clients.
    const QString& display() const { return display_; }
    /// Makes `environment` that of an X session on this display: DISPLAY and XDG_SESSION_TYPE,
    /// no Wayland display and no Qt platform chosen.
    void addTo(QProcessEnvironment& environment) const;

private:
    QProcess server_;
    QString display_;
    bool started_ = false;
};

}  // namespace vantor::test
