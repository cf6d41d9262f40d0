/*
 * Creates and inspects real files for tests. Failures to open or link are reported as GoogleTest
 * failures rather than thrown, so the calling test carries on.
 */
#include "support/file_builders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor::test {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    file.write(bytes);
}

void writeText(const QString& path, const QString& text) { writeFile(path, text.toUtf8()); }

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

void makeFolder(const QString& path) { QDir().mkpath(path); }

// `target` is stored as given and need not exist; a relative one resolves from the link's folder.
// An existing `link` is a failure, not replaced.
void makeSymlink(const QString& target, const QString& link) {
    QDir().mkpath(QFileInfo(link).absolutePath());
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) != 0) {
        ADD_FAILURE() << "cannot link " << link.toStdString();
    }
}

// A dangling link therefore counts as existing.
bool exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return 0;
    }
    // Drops the file type: 0100600 becomes 0600. A missing path gives 0 as well.
    return st.st_mode & 07777;
}

QStringList entries(const QString& folder) {
    // System also lists sockets, FIFOs and broken links, which would otherwise be left out.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot, QDir::Name);
    return names;
}

}  // namespace vantor::test
