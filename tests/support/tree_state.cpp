/*
 * Walks a folder tree and records its entries by relative path in a sorted map, so that two
 * snapshots can be compared directly.
 */
#include "support/tree_state.h"

#include "support/file_builders.h"

#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace vantor::test {

QMap<QString, QByteArray> treeState(const QString& root, const TreeStateOptions& options) {
    QMap<QString, QByteArray> state;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // With root /tmp/a, the path /tmp/a/b/c gives b/c: 6 characters and the slash are cut, so
        // root must not end in a slash.
        const QString key = path.mid(root.size() + 1);
        // The added slash protects siblings: skipping cache drops cache/x but keeps cache2.
        if (std::any_of(options.skipped.begin(), options.skipped.end(), [&](const QString& skip) {
                return key == skip || key.startsWith(skip + u'/');
            })) {
            continue;
        }
        QByteArray entry = options.modes ? QByteArray::number(modeOf(path), 8) + ' ' : QByteArray();
        // Links are tested first, because isDir() follows them and would record a link to a folder
        // as a folder.
        if (info.isSymLink()) {
            entry += QByteArrayLiteral("<link>") + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            entry += QByteArrayLiteral("<folder>");
        } else {
            entry += readBytes(path);
        }
        state.insert(key, entry);
    }
    return state;
}

}  // namespace vantor::test
