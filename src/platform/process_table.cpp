/*
 * Reads a user's processes from a proc file system. findAny() walks the numbered folders, read()
 * turns each into a UserProcess, and the visitor decides whether to stop; processes() is the same
 * walk with a visitor that never stops. Processes may end during the walk, so one whose status
 * can't be read is passed over, while failure to list the root itself throws. The two readProc
 * functions also serve callers that need further files from a process's folder.
 */
#include "platform/process_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <QFile>
#include <cerrno>
#include <climits>
#include <memory>
#include <system_error>

namespace vantor::platform {
namespace {

// The real user id: the first number of the "Uid:" line.
std::optional<uid_t> realUid(const QByteArray& status) {
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith("Uid:")) {
            // simplified() turns the tabs into single blanks, so "Uid:\t1000\t1001" gives the
            // fields 1000 and 1001, and the first is taken.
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

// The colon is part of the match, so a longer field name with the same beginning is not taken. A
// missing field gives an empty value.
QByteArray statusField(const QByteArray& status, const QByteArray& field) {
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(QByteArray(field + ':'))) {
            return line.mid(field.size() + 1).trimmed();
        }
    }
    return {};
}

// The kernel marks a replaced or removed program with " (deleted)".
std::optional<QByteArray> executable(const QByteArray& folder) {
    auto target = readProcLink(folder + "/exe");
    if (target && target->endsWith(" (deleted)")) {
        // sizeof also counts the terminating zero, hence the 1 less: ten characters are cut.
        target->chop(int(sizeof(" (deleted)") - 1));
    }
    return target;
}

QByteArrayList argumentVector(const QByteArray& cmdline) {
    // Each argument ends with a zero byte, so "codex\0exec\0" splits into "codex", "exec" and an
    // empty rest. Only that one rest is removed; an empty argument before it stays, which keeps
    // the positions right.
    QByteArrayList arguments = cmdline.split('\0');
    if (!arguments.isEmpty() && arguments.last().isEmpty()) {
        arguments.removeLast();
    }
    return arguments;
}

// Only names made up of digits are processes; others in the root, such as "self" or "meminfo",
// give nothing.
std::optional<pid_t> processId(const char* name) {
    if (*name == '\0') {
        return std::nullopt;
    }
    long long pid = 0;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || pid > INT_MAX / 10) {
            return std::nullopt;
        }
        pid = pid * 10 + (*c - '0');
    }
    return pid_t(pid);
}

}  // namespace

std::optional<QByteArray> readProcFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    QByteArray data;
    char buffer[8192];
    // Files in /proc report no useful size, so the file is read in pieces until read() gives 0.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before it gave data; trying again loses nothing.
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

std::optional<QByteArray> readProcLink(const QByteArray& path) {
    char buffer[PATH_MAX + 1];
    const ssize_t n = ::readlink(path.constData(), buffer, PATH_MAX);
    if (n < 0) {
        return std::nullopt;
    }
    // readlink() writes no terminating zero, so the length must be passed on.
    return QByteArray(buffer, n);
}

// The executable's file name is preferred because the kernel cuts the status name to 15 characters
// and a process can change it. The status name serves when the exe link can't be read.
QByteArray UserProcess::programName() const {
    if (executable) {
        return executable->mid(executable->lastIndexOf('/') + 1);
    }
    return name;
}

ProcessTable::ProcessTable(QString procRoot, uid_t uid)
    : procRoot_(std::move(procRoot)), uid_(uid) {}

std::optional<UserProcess> ProcessTable::read(const QByteArray& folder, pid_t pid) const {
    const auto status = readProcFile(folder + "/status");
    // A missing user id compares unequal to `uid_`, so such a process is left out. State "Z" is a
    // zombie: it has ended and only waits for its parent to collect it.
    if (!status || realUid(*status) != uid_ || statusField(*status, "State").startsWith('Z')) {
        return std::nullopt;
    }
    UserProcess process;
    process.pid = pid;
    process.folder = folder;
    process.executable = executable(folder);
    process.name = statusField(*status, "Name");
    // An unreadable command line gives an empty argument list and does not drop the process.
    process.arguments = argumentVector(readProcFile(folder + "/cmdline").value_or(QByteArray()));
    return process;
}

// Stops at the first process for which `visit` returns true, so a visitor that gathers facts must
// return false to see the rest. Throws std::system_error when the root can't be opened or listed,
// so that failure is not mistaken for "none found".
bool ProcessTable::findAny(const std::function<bool(const UserProcess&)>& visit) const {
    const QByteArray root = QFile::encodeName(procRoot_);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(root.constData()), ::closedir);
    if (!dir) {
        throw std::system_error(errno, std::generic_category(), root.toStdString());
    }
    for (;;) {
        // readdir() returns null both at the end and on an error; only errno tells them apart, so
        // it must be cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) {
                throw std::system_error(errno, std::generic_category(), root.toStdString());
            }
            return false;
        }
        const auto pid = processId(entry->d_name);
        if (!pid) {
            continue;
        }
        const auto process = read(root + '/' + entry->d_name, *pid);
        if (process && visit(*process)) {
            return true;
        }
    }
}

// The visitor returns false each time, so the walk reaches the end and collects every process that
// read() accepts.
QList<UserProcess> ProcessTable::processes() const {
    QList<UserProcess> all;
    findAny([&all](const UserProcess& process) {
        all.append(process);
        return false;
    });
    return all;
}

}  // namespace vantor::platform
