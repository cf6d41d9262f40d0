#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vantor::cli {

/// Columns for a terminal: wide (East Asian) characters count as two columns.
class TextTable {
public:
    explicit TextTable(QStringList header);
    void addRow(QStringList cells);
    /// The rows, each cell padded to its column's width, two spaces apart, one line each.
    QString render() const;

    static int displayWidth(const QString& text);

private:
    QList<QStringList> rows_;
};

}  // namespace vantor::cli
