#pragma once

#include <QString>

namespace vantor {

/// A new folder in the user's temporary folder, named by a prefix and an upper-case UUID,
/// removed with its content when the object goes. Removal failures are
/// ignored: the platform cleans its temporary folder in the end.
///
/// While the object lives it holds a lock on the folder, which the system drops when the
/// process ends in any way; a folder without that lock was left by a process that is gone.
class TemporaryFolder {
public:
    /// Creates the folder (mode 0700); fails with the system's text.
    explicit TemporaryFolder(const QString& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const QString& path() const { return path_; }
    /// Removes the folders named with `prefix` whose creating process is gone (killed before it
    /// could remove them). Folders of running processes stay: two instances may stage at once.
    static void removeAbandoned(const QString& prefix);

private:
    QString path_;
    int lock_ = -1;  ///< the open folder whose lock marks it as in use
};

/// Removes a folder tree, ignoring any failure.
void removeQuietly(const QString& path);

}  // namespace vantor
