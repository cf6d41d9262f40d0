/*
 * Collects rows of cells, the header being the first, and renders them as aligned text. Rendering
 * takes two passes: one finds the widest cell of each column, the other pads to it. Widths are
 * terminal columns, not string lengths.
 */
#include "cli/text_table.h"

#include <QStringView>
#include <algorithm>

namespace vantor::cli {
namespace {

bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

TextTable::TextTable(QStringList header) { rows_.append(std::move(header)); }

void TextTable::addRow(QStringList cells) { rows_.append(std::move(cells)); }

int TextTable::displayWidth(const QString& text) {
    int width = 0;
    // Decoding to UCS-4 joins surrogate pairs, so U+1F600 is measured once, as 2.
    for (const char32_t c : QStringView(text).toUcs4()) {
        width += isWide(c) ? 2 : 1;
    }
    return width;
}

QString TextTable::render() const {
    QList<int> widths;
    for (const QStringList& row : rows_) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            // Rows may differ in length; a column starts at width 0 when first reached.
            if (widths.size() <= i) {
                widths.append(0);
            }
            widths[i] = std::max(widths[i], displayWidth(row[i]));
        }
    }
    QString out;
    for (const QStringList& row : rows_) {
        QString line;
        for (qsizetype i = 0; i < row.size(); ++i) {
            line += row[i];
            if (i + 1 < row.size()) {
                // In a column of width 6, a cell of width 4 gets 6 - 4 + 2 = 4 spaces.
                line += QString(widths[i] - displayWidth(row[i]) + 2, u' ');
            }
        }
        out += line + u'\n';
    }
    out.chop(1);
    return out;
}

}  // namespace vantor::cli
