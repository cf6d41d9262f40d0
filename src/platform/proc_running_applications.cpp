#include "platform/running_applications.h"

#include <dirent.h>
#include <fcntl.h>
#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>

namespace vantor::platform {
namespace {

const QByteArray kLauncherScript = QByteArrayLiteral("@openai/codex/bin/codex.js");
const QByteArray kDesktopEntry = QByteArrayLiteral("com.openai.codex");

// A process may end at any moment: every read below simply reports nothing then.
std::optional<QByteArray> readSmallFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    QByteArray data;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        data.append(buffer, n);
    }
    ::close(fd);
    return data;
}

std::optional<QByteArray> readLink(const QByteArray& path) {
    char buffer[PATH_MAX + 1];
    const ssize_t n = ::readlink(path.constData(), buffer, PATH_MAX);
    if (n < 0) {
        return std::nullopt;
    }
    return QByteArray(buffer, n);
}

QByteArray fileName(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// The real user id: the first number of the "Uid:" line.
std::optional<uid_t> realUid(const QByteArray& status) {
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith("Uid:")) {
            const QByteArrayList fields = line.mid(4).simplified().split(' ');
            bool ok = false;
            const qulonglong uid = fields.value(0).toULongLong(&ok);
            if (ok) {
                return uid_t(uid);
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// One field of /proc/PID/status, such as "Name" (the file name the process was started as,
// cut to 15 bytes) or "State".
QByteArray statusField(const QByteArray& status, const QByteArray& field) {
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(QByteArray(field + ':'))) {
            return line.mid(field.size() + 1).trimmed();
        }
    }
    return {};
}

// The executable's path; the kernel marks a replaced or removed program with " (deleted)".
std::optional<QByteArray> executable(const QByteArray& folder) {
    auto target = readLink(folder + "/exe");
    if (target && target->endsWith(" (deleted)")) {
        target->chop(int(sizeof(" (deleted)") - 1));
    }
    return target;
}

// The launcher is usually started through a link such as /usr/bin/codex, which the script
// argument then names; resolve it against the process's working folder.
bool runsLauncherScript(const QByteArray& folder) {
    const auto cmdline = readSmallFile(folder + "/cmdline");
    if (!cmdline) {
        return false;
    }
    QByteArrayList arguments = cmdline->split('\0');
    if (!arguments.isEmpty() && arguments.last().isEmpty()) {
        arguments.removeLast();
    }
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        if (argument.isEmpty() || argument.startsWith('-')) {
            continue;
        }
        if (argument.endsWith(kLauncherScript)) {
            return true;
        }
        QByteArray candidate = argument;
        if (!candidate.startsWith('/')) {
            const auto cwd = readLink(folder + "/cwd");
            if (!cwd) {
                continue;
            }
            candidate = *cwd + '/' + candidate;
        }
        std::unique_ptr<char, decltype(&::free)> real(::realpath(candidate.constData(), nullptr),
                                                      ::free);
        if (real && QByteArray(real.get()).endsWith(kLauncherScript)) {
            return true;
        }
    }
    return false;
}

// Desktop launchers start applications in units named like app-gnome-com.openai.codex-1234.scope.
bool inCodexDesktopUnit(const QByteArray& folder) {
    const auto cgroup = readSmallFile(folder + "/cgroup");
    if (!cgroup) {
        return false;
    }
    for (const QByteArray& line : cgroup->split('\n')) {
        const qsizetype first = line.indexOf(':');
        const qsizetype second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0) {
            continue;
        }
        for (const QByteArray& component : line.mid(second + 1).split('/')) {
            if (component.startsWith("app-") && component.contains(kDesktopEntry)) {
                return true;
            }
        }
    }
    return false;
}

bool isProcessId(const char* name) {
    if (*name == '\0') {
        return false;
    }
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

ProcRunningApplications::ProcRunningApplications(QString procRoot, uid_t uid)
    : procRoot_(std::move(procRoot)), uid_(uid) {}

bool ProcRunningApplications::isCodexRunning() const {
    const QByteArray root = QFile::encodeName(procRoot_);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(root.constData()), ::closedir);
    if (!dir) {
        throw std::system_error(errno, std::generic_category(), root.toStdString());
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) {
                throw std::system_error(errno, std::generic_category(), root.toStdString());
            }
            return false;
        }
        if (isProcessId(entry->d_name) &&
            isCodexProcess(QFile::decodeName(root + '/' + entry->d_name))) {
            return true;
        }
    }
}

bool ProcRunningApplications::isCodexProcess(const QString& path) const {
    const QByteArray folder = QFile::encodeName(path);
    const auto status = readSmallFile(folder + "/status");
    if (!status || realUid(*status) != uid_) {
        return false;
    }
    if (const auto program = executable(folder)) {
        const QByteArray name = fileName(*program);
        if (name == "codex") {
            return true;
        }
        if ((name == "node" || name == "nodejs") && runsLauncherScript(folder)) {
            return true;
        }
    } else if (statusField(*status, "Name") == "codex" &&
               !statusField(*status, "State").startsWith('Z')) {
        // Codex's native program makes itself non-dumpable, which hides its exe link even
        // from its own user; its status stays readable. A zombie has no exe link either, but
        // has ended.
        return true;
    }
    return inCodexDesktopUnit(folder);
}

}  // namespace vantor::platform
