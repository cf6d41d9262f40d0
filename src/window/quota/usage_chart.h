#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

namespace vantor::ui {

/// Tokens per local day as stacked bars, one bar per day and one colour per row, with a legend
/// above and the day's figures in a tooltip when the pointer rests on a bar. The accessible
/// description states every row's total and its busiest day, so the figures reach a screen
/// reader without the pointer.
class UsageChart : public QWidget {
    Q_OBJECT
public:
    /// One row of the stack: a node or another service, with its tokens per day.
    struct Series {
        QString name;
        QList<qint64> days;  ///< one per date, oldest first
    };

    explicit UsageChart(QWidget* parent = nullptr);

    /// Shows `series` over `dates`; the first series sits at the bottom of each bar.
    void setData(const QList<QDate>& dates, const QList<Series>& series);

    /// The colour of the row at `index`, chosen to stand apart on the light or the dark
    /// window; the table's swatches use the same.
    static QColor seriesColor(qsizetype index, bool dark);

    /// The tooltip of the day at `index`: its date, then each row's tokens (and their sum when
    /// there are several rows).
    QString dayText(qsizetype index) const;
    /// The day under `point`, or -1.
    qsizetype dayAt(const QPoint& point) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Where the parts go at the widget's current width.
    struct Geometry {
        QList<QRectF> legend;  ///< one swatch-and-name box per series
        QRectF plot;           ///< the bars' area, without the axis labels
        qreal slot = 0;        ///< the width one day takes
        qint64 top = 0;        ///< the value at the top of the plot
        qint64 step = 0;       ///< the distance between grid lines
    };
    Geometry layoutFor(int width) const;
    QString legendName(qsizetype index) const;
    QString describe() const;

    QList<QDate> dates_;
    QList<Series> series_;
    QList<qint64> totals_;  ///< the height of each day's bar
    Geometry geometry_;
    qsizetype hovered_ = -1;
};

}  // namespace vantor::ui
