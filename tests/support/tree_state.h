#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace vantor::test {

/// Every entry below `root` (hidden ones included, links not followed): relative path to the
/// file's bytes, "<folder>" or "<link>" plus the link's target. Two equal states mean that
/// nothing below `root` changed.
QMap<QString, QByteArray> treeState(const QString& root);

}  // namespace vantor::test
