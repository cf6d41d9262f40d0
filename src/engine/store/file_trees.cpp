#include "engine/store/safe_files.h"

#include "engine/store/engine_texts.h"
#include "engine/store/file_system.h"
#include "engine/store/parallel.h"
#include "engine/store/sha256.h"
#include "engine/store/switcher_failure.h"

#include <fts.h>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace vantor {
namespace {

using FtsHandle = std::unique_ptr<FTS, int (*)(FTS*)>;

// Hashing is the cost that grows with backups: both cores share it, each worker holding only
// one read buffer.
QStringList digestAll(const QStringList& paths) {
    QStringList digests(paths.size());
    forEachOnTwoCores(size_t(paths.size()), [&](size_t i) {
        digests[qsizetype(i)] = sha256HexOfFile(paths[qsizetype(i)]);
    });
    return digests;
}

}  // namespace

QStringList SafeFiles::files(const QString& root) const {
    const QString clean = QDir::cleanPath(root);
    rejectLinks(clean);
    if (!fs::exists(clean)) {
        return {};
    }
    const auto st = fs::statPath(clean);
    if (!st) {
        SwitcherFailure::throwSystem(clean, errno);
    }
    if (S_ISREG(st->st_mode)) {
        return {clean};
    }

    QByteArray encoded = fs::encodePath(clean);
    char* const arguments[] = {encoded.data(), nullptr};
    FtsHandle walk(::fts_open(arguments, FTS_PHYSICAL | FTS_COMFOLLOW | FTS_NOCHDIR, nullptr),
                   ::fts_close);
    if (!walk) {
        throw SwitcherFailure(texts::walkCannotStart);
    }
    QStringList found;
    std::optional<QString> walkError;
    errno = 0;
    while (FTSENT* entry = ::fts_read(walk.get())) {
        switch (entry->fts_info) {
            case FTS_SL:
            case FTS_SLNONE:
                if (entry->fts_level > 0) {
                    throw SwitcherFailure(texts::walkHitLink);
                }
                break;
            case FTS_F:
                found.append(QFile::decodeName(entry->fts_path));
                break;
            case FTS_DNR:
            case FTS_ERR:
            case FTS_NS:
                walkError = QFile::decodeName(entry->fts_path) + QStringLiteral(": ") +
                            QString::fromLocal8Bit(std::strerror(entry->fts_errno));
                break;
            default:
                break;  // folders, pipes, sockets, devices
        }
        if (walkError) {
            break;
        }
    }
    if (!walkError && errno != 0) {
        walkError = clean + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    if (walkError) {
        throw SwitcherFailure(*walkError);
    }
    fs::sortByCodePoint(found);
    return found;
}

QString SafeFiles::relative(const QString& file, const QString& root) const {
    QString prefix = fs::resolvedPath(root);
    if (!prefix.endsWith(u'/')) {
        prefix += u'/';
    }
    const QString resolved = fs::resolvedPath(file);
    if (!resolved.startsWith(prefix)) {
        throw SwitcherFailure(texts::outsideSource);
    }
    return resolved.mid(prefix.size());
}

QMap<QString, QString> SafeFiles::hashes(const QString& root) const {
    const QStringList list = files(root);
    QStringList relativePaths;
    relativePaths.reserve(list.size());
    for (const QString& file : list) {
        relativePaths.append(relative(file, root));
    }
    const QStringList digests = digestAll(list);
    QMap<QString, QString> manifest;
    for (qsizetype i = 0; i < list.size(); ++i) {
        manifest.insert(relativePaths[i], digests[i]);
    }
    return manifest;
}

}  // namespace vantor
