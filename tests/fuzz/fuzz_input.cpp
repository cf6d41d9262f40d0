/*
 * Gives entry points that read files a place on disk: content is written below one scratch folder,
 * made on first use and shared by the whole process. Writing to the same relative path again
 * replaces what was there.
 */
#include "fuzz/fuzz_input.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

namespace vantor::fuzz {

QString scratch() {
    // Memory-backed when the system has it: libFuzzer runs the entry point millions of times.
    static QTemporaryDir* folder = [] {
        const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm")
                                 : QDir::tempPath();
        auto* dir = new QTemporaryDir(base + QStringLiteral("/vantor-fuzz-XXXXXX"));
        if (!dir->isValid()) {
            std::abort();
        }
        return dir;
    }();
    return folder->path();
}

QString putFile(const QString& relative, const QByteArray& content) {
    const QString path = scratch() + u'/' + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write counts as a failure too, since a truncated file would test something other
    // than the input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size()) {
        std::abort();
    }
    return path;
}

}  // namespace vantor::fuzz
