#include "window/display_check.h"

#include "window/window_texts.h"

#include <QGuiApplication>
#include <QtGlobal>
#include <cstdio>

namespace vantor::ui {

namespace {

bool fallbackPrepared = false;
QtMessageHandler previousHandler = nullptr;

// While the platform plugin starts, its complaints about an unreachable display are ours to
// report in one line.
void quietPlatformMessages(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    const QByteArray category =
        context.category != nullptr ? QByteArray(context.category) : QByteArray();
    if (category.startsWith("qt.qpa") || type == QtWarningMsg) {
        return;
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

}  // namespace

bool displayConfigured() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void prepareDisplayFallback() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return;  // the user's own choice stands, including offscreen
    }
    QByteArray platforms;
    // Native on a Wayland session, and on a compositor without X11 beside it.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        (qgetenv("XDG_SESSION_TYPE") == "wayland" || qEnvironmentVariableIsEmpty("DISPLAY"))) {
        platforms += "wayland;";
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        platforms += "xcb;";
    }
    platforms += "offscreen";
    qputenv("QT_QPA_PLATFORM", platforms);
    fallbackPrepared = true;
    previousHandler = qInstallMessageHandler(quietPlatformMessages);
}

bool displayReached() {
    if (!fallbackPrepared) {
        return true;
    }
    qInstallMessageHandler(previousHandler);
    // Child processes (the Codex launcher, the browser) choose their own platform.
    qunsetenv("QT_QPA_PLATFORM");
    return QGuiApplication::platformName() != u"offscreen";
}

void reportNoDisplay() {
    std::fprintf(stderr, "%s\n", window_texts::noDisplay.toUtf8().constData());
}

}  // namespace vantor::ui
