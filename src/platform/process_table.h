#pragma once

#include <sys/types.h>
#include <unistd.h>
#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <functional>
#include <optional>

namespace vantor::platform {

/// One live process of the user, as read from its /proc entry.
struct UserProcess {
    pid_t pid = 0;
    /// The process's /proc entry, for further reads such as "cwd" or "cgroup".
    QByteArray folder;
    /// The executable's path, or absent when the kernel hides it (a non-dumpable program such
    /// as Codex's native one, seen by another user than root) or the process just ended.
    std::optional<QByteArray> executable;
    /// The name the kernel keeps for the process: the executable's file name cut to 15 bytes.
    QByteArray name;
    /// The argument vector from /proc/PID/cmdline.
    QByteArrayList arguments;

    /// The executable's file name when it is readable, otherwise the kernel's name.
    QByteArray programName() const;
};

/// The processes of one user in a /proc tree. Shared by every check that asks which of the
/// user's programs run (Codex, Vantor's own programs).
class ProcessTable {
public:
    /// `procRoot` and `uid` exist for tests; the defaults are the system's /proc and the real
    /// user id of this process.
    explicit ProcessTable(QString procRoot = QStringLiteral("/proc"), uid_t uid = ::getuid());

    /// Calls `visit` for each live (not zombie) process of the user, in no particular order,
    /// until it returns true; returns whether one did. A process that ends meanwhile is
    /// skipped. Throws std::system_error when the process list itself cannot be read.
    bool findAny(const std::function<bool(const UserProcess&)>& visit) const;

    /// Every live process of the user; see findAny().
    QList<UserProcess> processes() const;

private:
    std::optional<UserProcess> read(const QByteArray& folder, pid_t pid) const;

    QString procRoot_;
    uid_t uid_;
};

/// The whole content of a small file such as a /proc entry; absent when it cannot be read
/// (a process may end at any moment).
std::optional<QByteArray> readProcFile(const QByteArray& path);

/// The target of a symbolic link; absent when it cannot be read.
std::optional<QByteArray> readProcLink(const QByteArray& path);

}  // namespace vantor::platform
