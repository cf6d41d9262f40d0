#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace vantor::ui {

/// The usage table: one row per node or other service, with its tokens today, in the last 7
/// days and in the last 30; the name carries the row's colour in the chart.
class UsageTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        QString name;
        qint64 today = 0;
        qint64 week = 0;
        qint64 period = 0;
    };
    enum Column { name, today, week, period, columnCount_ };

    explicit UsageTableModel(QObject* parent = nullptr);

    void setRows(const QList<Row>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Row> rows_;
};

}  // namespace vantor::ui
