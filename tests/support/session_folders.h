#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace vantor::test {

/// The folders of a desktop session of a test's own, removed with the object: a home folder
/// (HOME) with its configuration folder (XDG_CONFIG_HOME) and a runtime folder (XDG_RUNTIME_DIR,
/// private to the user as the base directory specification wants). This process's own
/// environment is left as it is; the folders reach the programs that the test starts.
class SessionFolders {
public:
    SessionFolders();
    SessionFolders(const SessionFolders&) = delete;
    SessionFolders& operator=(const SessionFolders&) = delete;

    bool valid() const { return home_.isValid() && runtime_.isValid(); }
    const QString& home() const { return homePath_; }
    const QString& configHome() const { return configPath_; }
    const QString& runtimeDir() const { return runtimePath_; }

    /// This process's environment with these folders and without anything that leads to the
    /// real desktop: no display, no session bus, no data folder, no Qt platform chosen.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir home_;
    QTemporaryDir runtime_;
    QString homePath_;
    QString configPath_;
    QString runtimePath_;
};

}  // namespace vantor::test
