#include "engine/store/safe_files.h"

#include "base/file_system.h"
#include "base/parallel.h"
#include "base/sha256.h"
#include "base/switcher_failure.h"
#include "base/tree_walk.h"
#include "engine/store/store_texts.h"

#include <QDir>
#include <cerrno>

namespace vantor {
namespace {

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

    QStringList found;
    fs::TreeWalk how;
    how.followRoot = true;
    how.cannotStart = store::texts::walkCannotStart;
    fs::walkTree(clean, how, [&](const fs::TreeEntry& entry) {
        switch (entry.kind) {
            case fs::TreeEntry::Kind::link:
                if (entry.level > 0) {
                    throw SwitcherFailure(store::texts::walkHitLink);
                }
                break;
            case fs::TreeEntry::Kind::file:
                found.append(entry.path);
                break;
            case fs::TreeEntry::Kind::unreadable:
                entry.fail();
            default:
                break;  // folders, pipes, sockets, devices
        }
        return fs::TreeStep::enter;
    });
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
        throw SwitcherFailure(store::texts::outsideSource);
    }
    return resolved.mid(prefix.size());
}

QList<SafeFiles::WalkedFile> SafeFiles::walk(const QString& root) const {
    const QStringList list = files(root);
    // The walk refuses links inside and names every file below the root as given, so the
    // relative path is the rest of the name; resolving each file again cost a readlink for
    // every component of every path.
    const QString clean = QDir::cleanPath(root);
    const QString prefix = clean.endsWith(u'/') ? clean : clean + u'/';
    QList<WalkedFile> walked;
    walked.reserve(list.size());
    for (const QString& file : list) {
        if (file == clean) {
            walked.append(WalkedFile{file, fs::lastComponent(file)});
        } else {
            walked.append(WalkedFile{
                file, file.startsWith(prefix) ? file.mid(prefix.size()) : relative(file, root)});
        }
    }
    return walked;
}

QMap<QString, QString> SafeFiles::hashes(const QString& root) const {
    const QStringList list = files(root);
    QStringList relativePaths;
    relativePaths.reserve(list.size());
    const QString clean = QDir::cleanPath(root);
    const QString prefix = clean.endsWith(u'/') ? clean : clean + u'/';
    for (const QString& file : list) {
        // As walk(), but a file as root keeps the old answer of relative().
        relativePaths.append(file.startsWith(prefix) ? file.mid(prefix.size())
                                                     : relative(file, root));
    }
    const QStringList digests = digestAll(list);
    QMap<QString, QString> manifest;
    for (qsizetype i = 0; i < list.size(); ++i) {
        manifest.insert(relativePaths[i], digests[i]);
    }
    return manifest;
}

}  // namespace vantor
