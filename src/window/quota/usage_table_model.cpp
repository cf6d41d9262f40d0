/*
 * Serves the usage figures to a table view as a flat, read-only model that setRows fills. A row's
 * number doubles as its colour index in the chart, so the caller must pass the rows in the order
 * of the chart's series. Headers and cells align alike: names to the left, figures to the right.
 */
#include "window/quota/usage_table_model.h"

#include "controller/usage_area.h"
#include "window/kit/app_theme.h"
#include "window/quota/usage_chart.h"
#include "window/window_texts.h"

#include <QApplication>
#include <QColor>

namespace vantor::ui {

namespace texts = window_texts;

UsageTableModel::UsageTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void UsageTableModel::setRows(const QList<Row>& rows) {
    if (rows.size() == rows_.size()) {
        // Same rows, new figures: the view keeps its current cell.
        rows_ = rows;
        // An empty table has no cells to announce, and index(0, 0) would be invalid.
        if (!rows_.isEmpty()) {
            // Covers all columns, names included, since an equal count does not mean the same
            // nodes.
            Q_EMIT dataChanged(index(0, 0), index(int(rows_.size()) - 1, columnCount_ - 1));
        }
        return;
    }
    // A changed count resets the model, which makes the view drop its current cell and selection.
    // The rows may only be replaced between the two calls.
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

int UsageTableModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(rows_.size());
}

int UsageTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant UsageTableModel::data(const QModelIndex& index, int role) const {
    // Also turns away an index from before the rows became fewer.
    if (!index.isValid() || index.row() >= rows_.size()) {
        return {};
    }
    const Row& row = rows_.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            switch (index.column()) {
                case name:
                    return row.name;
                case today:
                    return history::texts::tokenCount(row.today);
                case week:
                    return history::texts::tokenCount(row.week);
                case period:
                    return history::texts::tokenCount(row.period);
                default:
                    return {};
            }
        case Qt::DecorationRole:
            if (index.column() == name) {
                // Returned as a colour, which the view paints as a small swatch beside the name.
                return UsageChart::seriesColor(index.row(),
                                               AppTheme::isDark(QApplication::palette()));
            }
            return {};
        case Qt::TextAlignmentRole:
            return index.column() == name ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                          : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant UsageTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Rows carry no headings of their own; the section hides the vertical header.
    if (orientation != Qt::Horizontal) {
        return {};
    }
    // Answered before the test below, which turns away every role but the display one.
    if (role == Qt::TextAlignmentRole) {
        return section == name ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                               : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case name:
            return texts::usageNodeColumn;
        case today:
            return texts::usageTodayColumn;
        case week:
            return texts::usageWeekColumn;
        case period:
            return texts::usagePeriodColumn;
        default:
            return {};
    }
}

}  // namespace vantor::ui
