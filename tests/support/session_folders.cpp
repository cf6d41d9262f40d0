/*
 * Creates a temporary home and a runtime folder, resolves their paths once in the constructor, and
 * has environment() point a filtered copy of this process's variables at them for child programs.
 */
#include "support/session_folders.h"

#include <QDir>
#include <QFileInfo>

namespace vantor::test {

using namespace Qt::Literals::StringLiterals;

// QTemporaryDir makes its folders with mode 0700, as XDG_RUNTIME_DIR must be.
SessionFolders::SessionFolders()
    : home_(QDir::tempPath() + u"/vantor-home-XXXXXX"_s),
      runtime_(QDir::tempPath() + u"/vantor-runtime-XXXXXX"_s) {
    homePath_ = QFileInfo(home_.path()).canonicalFilePath();
    configPath_ = homePath_ + u"/.config"_s;
    QDir().mkpath(configPath_);
    runtimePath_ = QFileInfo(runtime_.path()).canonicalFilePath();
}

QProcessEnvironment SessionFolders::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name :
         {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"XDG_DATA_HOME"_s,
          u"XDG_CACHE_HOME"_s, u"XDG_STATE_HOME"_s, u"XDG_SESSION_TYPE"_s, u"XDG_CURRENT_DESKTOP"_s,
          u"DESKTOP_SESSION"_s, u"AT_SPI_BUS_ADDRESS"_s, u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s,
          u"QT_ACCESSIBILITY"_s}) {
        env.remove(name);
    }
    env.insert(u"HOME"_s, homePath_);
    env.insert(u"XDG_CONFIG_HOME"_s, configPath_);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtimePath_);
    // Set rather than removed: without an address, a D-Bus client may look for a bus by itself,
    // through the runtime folder or X11.
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"disabled:"_s);
    return env;
}

}  // namespace vantor::test
