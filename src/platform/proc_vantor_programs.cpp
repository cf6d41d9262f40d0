#include "platform/vantor_programs.h"

#include <dirent.h>
#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <climits>
#include <memory>
#include <optional>
#include <system_error>

namespace vantor::platform {
namespace {

// A process may end at any moment; a read that fails then simply finds nothing.
std::optional<QByteArray> readStatus(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

QByteArray field(const QByteArray& status, const QByteArray& name) {
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(QByteArray(name + ':'))) {
            return line.mid(name.size() + 1).trimmed();
        }
    }
    return {};
}

bool isVantorName(const QByteArray& name) {
    return name == "vantor" || name == "vantorctl";
}

bool isVantorProcess(const QByteArray& folder, uid_t uid) {
    const auto status = readStatus(QFile::decodeName(folder + "/status"));
    if (!status) {
        return false;
    }
    bool ok = false;
    const uid_t owner = uid_t(field(*status, "Uid").split('\t').value(0).toULongLong(&ok));
    if (!ok || owner != uid || field(*status, "State").startsWith('Z')) {
        return false;
    }
    char target[PATH_MAX + 1];
    const ssize_t n = ::readlink(QByteArray(folder + "/exe").constData(), target, PATH_MAX);
    if (n < 0) {
        return isVantorName(field(*status, "Name"));
    }
    QByteArray program(target, n);
    if (program.endsWith(" (deleted)")) {
        program.chop(int(sizeof(" (deleted)") - 1));
    }
    return isVantorName(program.mid(program.lastIndexOf('/') + 1));
}

}  // namespace

bool otherVantorProgramRuns(const QString& procRoot, uid_t uid, pid_t self) {
    const QByteArray root = QFile::encodeName(procRoot);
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
        bool number = false;
        const qlonglong pid = QByteArray(entry->d_name).toLongLong(&number);
        if (number && pid > 0 && pid != self && isVantorProcess(root + '/' + entry->d_name, uid)) {
            return true;
        }
    }
}

}  // namespace vantor::platform
