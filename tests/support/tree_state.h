#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vantor::test {

struct TreeStateOptions {
    bool modes = false;   ///< each entry starts with its octal mode and a space
    QStringList skipped;  ///< relative paths left out, with everything below them
};

/// Every entry below `root` (hidden ones included, links not followed): relative path to the
/// file's bytes, "<folder>" or "<link>" plus the link's target. Two equal states mean that
/// nothing below `root` changed.
QMap<QString, QByteArray> treeState(const QString& root, const TreeStateOptions& options = {});

}  // namespace vantor::test
