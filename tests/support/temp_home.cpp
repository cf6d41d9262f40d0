/*
 * Redirects the process environment to a temporary folder for an object's lifetime. The
 * constructor saves the old values before overwriting them, and the destructor puts saved values
 * back and then readies the tree for deletion. The environment is shared by the whole process, so
 * overlapping objects must end in reverse order.
 */
#include "support/temp_home.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vantor::test {

TempHome::TempHome() : dir_(QDir::tempPath() + QStringLiteral("/vantor-home-XXXXXX")) {
    if (!dir_.isValid()) {
        ADD_FAILURE() << "cannot create a temporary home folder";
    }
    // Resolved while the folder exists, since canonicalFilePath() returns an empty string for a
    // missing path.
    path_ = QFileInfo(dir_.path()).canonicalFilePath();
    savedHome_ = qgetenv("HOME");
    hadDataHome_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    savedDataHome_ = qgetenv("XDG_DATA_HOME");
    // qgetenv() gives an empty array for both an unset and an empty variable; the flag tells them
    // apart.
    hadConfigHome_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    hadCacheHome_ = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    savedCacheHome_ = qgetenv("XDG_CACHE_HOME");
    qputenv("HOME", QFile::encodeName(path_));
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CACHE_HOME");
}

// dir_ deletes the folder only after this body has run, so the permissions set here come first.
TempHome::~TempHome() {
    qputenv("HOME", savedHome_);
    if (hadDataHome_) {
        qputenv("XDG_DATA_HOME", savedDataHome_);
    }
    if (hadConfigHome_) {
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
    if (hadCacheHome_) {
        qputenv("XDG_CACHE_HOME", savedCacheHome_);
    }
    // Test fixtures may leave read-only folders behind; make them removable.
    QDirIterator it(path_, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // The iterator lists only what lies below path_, so the top folder is handled separately.
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    while (it.hasNext()) {
        const QString folder = it.next();
        // Changing permissions through a link would alter its target, which may lie outside this
        // home.
        if (!QFileInfo(folder).isSymLink()) {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        }
    }
}

QString TempHome::operator/(const QString& relative) const { return path_ + u'/' + relative; }

}  // namespace vantor::test
