#include "support/tree_state.h"

#include "support/file_builders.h"

#include <QDirIterator>
#include <QFileInfo>

namespace vantor::test {

QMap<QString, QByteArray> treeState(const QString& root) {
    QMap<QString, QByteArray> state;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString key = path.mid(root.size() + 1);
        if (info.isSymLink()) {
            state.insert(key,
                         QByteArrayLiteral("<link>") + QFile::encodeName(info.symLinkTarget()));
        } else if (info.isDir()) {
            state.insert(key, QByteArrayLiteral("<folder>"));
        } else {
            state.insert(key, readBytes(path));
        }
    }
    return state;
}

}  // namespace vantor::test
