#include "platform/autostart.h"

#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "platform/desktop_entry_group.h"
#include "platform/platform_texts.h"

#include <sys/stat.h>
#include <QDir>
#include <QSaveFile>
#include <cerrno>
#include <optional>

namespace vantor::platform {
namespace {

using namespace Qt::Literals::StringLiterals;

// The key that marks an entry as Vantor's own; no other program writes it.
const QString kOwnerKey = u"X-Vantor-Autostart"_s;
// Vantor's entry is a few hundred bytes; a larger file is not Vantor's.
constexpr qint64 kEntryLimit = 64 * 1024;

QByteArray entryText(const QString& applicationId) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vantor\n"
           "Exec=vantor --tray\n"
           "TryExec=vantor\n"
           "Icon=" +
           applicationId.toUtf8() +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n" +
           kOwnerKey.toUtf8() + "=true\n";
}

// The state of the entry at `path`; nothing when there is no entry.
std::optional<AutostartState> entryAt(const QString& path) {
    struct stat st {};
    if (::lstat(fs::encodePath(path).constData(), &st) != 0) {
        // ENOTDIR: the autostart folder is a file, so there is no entry below it.
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        SwitcherFailure::throwSystem(path, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return AutostartState::foreign;
    }
    const fs::RegularFile file = fs::readRegularFile(path, kEntryLimit, false);
    if (file.refusal != fs::RegularFile::Refusal::none) {
        return AutostartState::foreign;
    }
    const QHash<QString, QString> keys = desktopEntryGroup(file.data);
    if (keys.value(kOwnerKey) != u"true") {
        return AutostartState::foreign;
    }
    // Hidden=true is the rules' way to turn an entry off; GNOME's startup settings write
    // X-GNOME-Autostart-enabled=false instead, and GNOME then does not start the entry either.
    if (keys.value(u"Hidden"_s) == u"true" ||
        keys.value(u"X-GNOME-Autostart-enabled"_s) == u"false") {
        return AutostartState::off;
    }
    return AutostartState::on;
}

// Refuses a change to an entry Vantor did not write; otherwise whether there is an entry.
bool ownEntryAt(const QString& path) {
    const std::optional<AutostartState> state = entryAt(path);
    if (state == AutostartState::foreign) {
        throw SwitcherFailure(platform_texts::autostartForeign.arg(path));
    }
    return state.has_value();
}

// Creates `folder` and its missing parents with mode 0700, as the base directory rules ask.
void makeFolders(const QString& folder) {
    const QByteArray encoded = fs::encodePath(folder);
    if (::mkdir(encoded.constData(), 0700) == 0) {
        return;
    }
    if (errno == ENOENT && folder != u'/') {
        makeFolders(QDir::cleanPath(folder + u"/.."_s));
        if (::mkdir(encoded.constData(), 0700) == 0 || errno == EEXIST) {
            return;
        }
    }
    if (errno == EEXIST) {
        if (fs::isDirectory(folder)) {
            return;
        }
        errno = ENOTDIR;
    }
    SwitcherFailure::throwSystem(folder, errno);
}

}  // namespace

QString autostartPath(const QString& applicationId) {
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(configHome)) {
        configHome = QDir::homePath() + u"/.config"_s;
    }
    return QDir::cleanPath(configHome + u"/autostart/"_s + applicationId + u".desktop"_s);
}

AutostartState autostartState(const QString& applicationId) {
    return entryAt(autostartPath(applicationId)).value_or(AutostartState::off);
}

void turnAutostartOn(const QString& applicationId) {
    const QString path = autostartPath(applicationId);
    // A link at the path is foreign, so QSaveFile, which follows links, never meets one here.
    ownEntryAt(path);
    const QString folder = QDir::cleanPath(path + u"/.."_s);
    makeFolders(folder);
    QSaveFile file(path);
    const QByteArray text = entryText(applicationId);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !file.commit()) {
        throw SwitcherFailure(path + u": "_s + file.errorString());
    }
    fs::syncFolder(folder);
}

void turnAutostartOff(const QString& applicationId) {
    const QString path = autostartPath(applicationId);
    if (!ownEntryAt(path)) {
        return;
    }
    fs::removeFileIfPresent(path);
    fs::syncFolder(QDir::cleanPath(path + u"/.."_s));
}

}  // namespace vantor::platform
