/*
 * Draws token counts as one stacked bar per day and answers which day lies under a point. setData
 * takes the dates and rows, sums each day's total and computes the geometry, which resizeEvent
 * computes again for a new width. Painting, hit testing and the tooltip all read that cached
 * geometry, so what is drawn and what the pointer finds agree. The height hints run the same
 * layout for other widths without touching the cache. The hovered day is an index into the dates,
 * or -1, and a change of it causes a repaint.
 */
#include "window/quota/usage_chart.h"

#include "controller/usage_area.h"
#include "window/kit/app_theme.h"
#include "window/kit/typography.h"
#include "window/window_texts.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <cmath>

namespace vantor::ui {

namespace texts = window_texts;

namespace {

constexpr qreal plotHeight = 150;
constexpr qreal swatchSize = 10;
constexpr qreal legendGap = 16;       // between two legend entries
constexpr qreal legendNameMax = 220;  // longer names are elided; the tooltip has them whole
constexpr qreal labelGap = 6;         // between an axis label and the plot
constexpr int labelEvery = 7;         // days between two date labels, counted back from today

// Steps of 1, 2 or 5 times a power of ten, so that the grid lines fall on round figures.
qint64 roundStep(qreal rough) {
    // Tokens are whole, so the step is never below 1; this also keeps zero away from the
    // logarithm.
    if (rough <= 1) {
        return 1;
    }
    // The largest power of ten not above the rough step. For 30 it is 10; the loop then passes
    // over 10 and 20 and returns 50.
    const qreal power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const qreal factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= rough) {
            return qint64(std::llround(factor * power));
        }
    }
    // Reached only if rounding in the logarithm leaves ten times the power just short of the rough
    // step.
    return qint64(std::llround(10 * power));
}

// The layout measures with this font and paintEvent draws with the widget's own, which the
// constructor sets to the same one. If they differed, names and figures would no longer fit their
// boxes.
QFont labelFont() {
    return textFont(TextStyle::caption);
}

}  // namespace

UsageChart::UsageChart(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events come only while a button is held, and the hovered day would
    // not follow the pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFont(labelFont());
}

QColor UsageChart::seriesColor(qsizetype index, bool dark) {
    // Teal first, the window's own colour; the others differ in hue and stay apart for the
    // common kinds of colour blindness as far as eight colours can. Orange, the colour of the
    // tab's warnings and of a reached limit, comes last. The dark set is lighter, so that each
    // keeps its contrast against the dark background.
    static const std::array<QColor, 8> light{
        QColor(15, 138, 128), QColor(47, 111, 219),  QColor(142, 91, 217), QColor(214, 70, 122),
        QColor(110, 140, 40), QColor(110, 122, 143), QColor(160, 100, 60), QColor(214, 124, 20)};
    static const std::array<QColor, 8> darkSet{
        QColor(79, 209, 193), QColor(110, 161, 255), QColor(181, 140, 255), QColor(255, 122, 168),
        QColor(170, 205, 90), QColor(163, 177, 198), QColor(212, 154, 106), QColor(242, 174, 75)};
    const auto& colours = dark ? darkSet : light;
    // The colours repeat after eight: index 8 gets the teal of index 0 again.
    return colours.at(std::size_t(index) % colours.size());
}

void UsageChart::setData(const QList<QDate>& dates, const QList<Series>& series) {
    dates_ = dates;
    series_ = series;
    // A row shorter than the dates counts as zero for the days it lacks, and days beyond the dates
    // are ignored.
    totals_ = QList<qint64>(dates_.size(), 0);
    for (const Series& row : series_) {
        for (qsizetype day = 0; day < totals_.size() && day < row.days.size(); ++day) {
            totals_[day] += row.days.at(day);
        }
    }
    // The old index may lie past the end of the new dates.
    hovered_ = -1;
    setAccessibleDescription(describe());
    // Computed here because new data need not bring a resize, and the next paint needs the new
    // scale. It comes after the totals, from which the scale is taken.
    geometry_ = layoutFor(width());
    updateGeometry();
    update();
}

// Both the layout and the painting take the name from here, so the measured box fits the drawn
// text.
QString UsageChart::legendName(qsizetype index) const {
    return QFontMetricsF(labelFont())
        .elidedText(series_.at(index).name, Qt::ElideMiddle, legendNameMax);
}

// Works from the data and the given width alone and changes nothing, so it can be asked about
// widths the widget does not have.
UsageChart::Geometry UsageChart::layoutFor(int width) const {
    Geometry g;
    const QFontMetricsF metrics(labelFont());
    const qreal line = std::ceil(metrics.height()) + 4;

    // The legend, wrapped onto as many lines as the width needs.
    qreal x = 0;
    qreal y = 0;
    for (qsizetype i = 0; i < series_.size(); ++i) {
        const qreal itemWidth = swatchSize + 6 + metrics.horizontalAdvance(legendName(i));
        // An entry at the start of a line stays there even if it is wider than the chart, so no
        // line is left empty. With entries 100 wide and a width of 300, the third would start at
        // 232 and end at 332, so it wraps.
        if (x > 0 && x + itemWidth > width) {
            x = 0;
            y += line;
        }
        g.legend.append(QRectF(x, y, itemWidth, line));
        x += itemWidth + legendGap;
    }
    const qreal legendHeight = series_.isEmpty() ? 0 : y + line + 8;

    const qint64 highest =
        totals_.isEmpty() ? 0 : *std::max_element(totals_.begin(), totals_.end());
    // Aims at no more than four steps. A highest day of 120 gives a rough 30 and a step of 50; the
    // top is then rounded up to 150. Without any tokens, step and top are both 1, so nothing
    // divides by zero.
    g.step = roundStep(qreal(std::max<qint64>(highest, 1)) / 4);
    g.top = std::max<qint64>(g.step, (highest + g.step - 1) / g.step * g.step);
    const qreal axisWidth =
        std::ceil(metrics.horizontalAdvance(history::texts::tokenCount(g.top))) + labelGap;
    // Half a label's height above the plot, so that the top figure is not cut.
    const qreal plotTop = legendHeight + std::ceil(metrics.height() / 2);
    // At least 1 wide, even where the axis figures take all the room.
    g.plot = QRectF(axisWidth, plotTop, std::max<qreal>(width - axisWidth, 1), plotHeight);
    g.slot = dates_.isEmpty() ? 0 : g.plot.width() / qreal(dates_.size());
    return g;
}

// The plot's height is constant, so only the wrapping of the legend makes this depend on the
// width. One line for the dates is added below the plot.
int UsageChart::heightForWidth(int width) const {
    const Geometry g = layoutFor(width);
    return int(std::ceil(g.plot.bottom() + labelGap + QFontMetricsF(labelFont()).height()));
}

QSize UsageChart::sizeHint() const {
    const int width = std::max(this->width(), 400);
    return {width, heightForWidth(width)};
}

// The height is taken for the real width once that is above 200. At 200 the legend might wrap onto
// more lines and demand height the chart does not need.
QSize UsageChart::minimumSizeHint() const {
    return {200, heightForWidth(std::max(width(), 200))};
}

void UsageChart::resizeEvent(QResizeEvent* event) {
    // Read before the layout is replaced, to compare with the new one.
    const int before = geometry_.legend.isEmpty() ? 0 : int(geometry_.legend.constLast().bottom());
    geometry_ = layoutFor(width());
    // A legend that wraps differently at the new width changes the height.
    if (!geometry_.legend.isEmpty() && int(geometry_.legend.constLast().bottom()) != before) {
        updateGeometry();
    }
    QWidget::resizeEvent(event);
}

qsizetype UsageChart::dayAt(const QPoint& point) const {
    const QRectF& plot = geometry_.plot;
    // The strip with the date labels counts as part of the day above it, but the legend does not.
    if (dates_.isEmpty() || geometry_.slot <= 0 || point.x() < plot.left() ||
        point.x() >= plot.right() || point.y() < plot.top() || point.y() > height()) {
        return -1;
    }
    // With the plot starting at 40 and a slot of 20, x = 95 gives 2.75 and so day 2. The upper
    // bound catches rounding at the right edge.
    return std::min(qsizetype((point.x() - plot.left()) / geometry_.slot), dates_.size() - 1);
}

// The index must be that of a date on show, such as dayAt returns when it is not -1. A row too
// short for the day reads as 0.
QString UsageChart::dayText(qsizetype index) const {
    QStringList lines{dates_.at(index).toString(texts::chartDay)};
    for (const Series& row : series_) {
        lines.append(
            texts::chartFigure.arg(row.name, history::texts::tokenCount(row.days.value(index))));
    }
    // With a single row the sum would only repeat its figure.
    if (series_.size() > 1) {
        lines.append(
            texts::chartFigure.arg(texts::chartSum, history::texts::tokenCount(totals_.at(index))));
    }
    return lines.join(u'\n');
}

QString UsageChart::describe() const {
    QStringList sentences;
    for (const Series& row : series_) {
        qint64 total = 0;
        qsizetype busiest = -1;
        for (qsizetype day = 0; day < row.days.size() && day < dates_.size(); ++day) {
            total += row.days.at(day);
            // The latest of equally busy days: the one the user most likely remembers.
            if (row.days.at(day) > 0 && (busiest < 0 || row.days.at(day) >= row.days.at(busiest))) {
                busiest = day;
            }
        }
        // A row without tokens has no busiest day and is left out.
        if (busiest < 0) {
            continue;
        }
        sentences.append(
            texts::chartRowSummary.arg(row.name, history::texts::tokenCount(total),
                                       dates_.at(busiest).toString(texts::chartDay),
                                       history::texts::tokenCount(row.days.at(busiest))));
    }
    return sentences.join(u'\n');
}

bool UsageChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const qsizetype day = dayAt(help->pos());
        if (day < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const QRectF& plot = geometry_.plot;
        // Qt hides the tooltip once the pointer leaves this rectangle, so one day's figures do not
        // linger over the next.
        const QRect column(int(plot.left() + geometry_.slot * qreal(day)), 0,
                           int(std::ceil(geometry_.slot)), height());
        // As plain text: a node's name is the user's and may look like markup.
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(dayText(day)), this, column);
        return true;
    }
    return QWidget::event(event);
}

void UsageChart::mouseMoveEvent(QMouseEvent* event) {
    const qsizetype day = dayAt(event->position().toPoint());
    // Repaints only when the pointer crosses into another day, not on each move.
    if (day != hovered_) {
        hovered_ = day;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void UsageChart::leaveEvent(QEvent* event) {
    // No further move event comes once the pointer is outside, so the highlight has to be cleared
    // here.
    if (hovered_ >= 0) {
        hovered_ = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

void UsageChart::paintEvent(QPaintEvent*) {
    // Paints from back to front: the grid and the highlight come before the bars, which therefore
    // cover them.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    const bool dark = AppTheme::isDark(colours);
    const QColor text = colours.color(QPalette::WindowText);
    const QColor secondary = AppTheme::color(Tone::secondary, colours);
    const QFontMetricsF metrics(font());
    const Geometry& g = geometry_;
    const QRectF& plot = g.plot;

    for (qsizetype i = 0; i < g.legend.size(); ++i) {
        const QRectF& box = g.legend.at(i);
        const QRectF swatch(box.left(), box.center().y() - swatchSize / 2, swatchSize, swatchSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(seriesColor(i, dark));
        painter.drawRoundedRect(swatch, 2.5, 2.5);
        painter.setPen(text);
        painter.drawText(box.adjusted(swatchSize + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         legendName(i));
    }

    // Grid lines with their figures; the base line a little stronger.
    for (qint64 value = 0; value <= g.top; value += g.step) {
        const qreal y =
            std::round(plot.bottom() - plot.height() * qreal(value) / qreal(g.top)) + 0.5;
        // The half pixel added to y centres the line on a row of pixels, which keeps it sharp
        // under antialiasing.
        painter.setPen(QPen(AppTheme::withOpacity(text, value == 0 ? 0.35 : 0.12), 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(secondary);
        const QRectF label(0, y - metrics.height() / 2, plot.left() - labelGap, metrics.height());
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                         history::texts::tokenCount(value));
    }

    if (hovered_ >= 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withOpacity(text, dark ? 0.10 : 0.06));
        painter.drawRoundedRect(
            QRectF(plot.left() + g.slot * qreal(hovered_), plot.top(), g.slot, plot.height()), 3,
            3);
    }

    // A bar takes 70% of its slot, between 1 and 18 pixels: a slot of 20 gives 14, a slot of 40
    // gives 18.
    const qreal barWidth = std::min<qreal>(18, std::max<qreal>(g.slot * 0.7, 1));
    const qreal radius = std::min<qreal>(3, barWidth / 3);
    for (qsizetype day = 0; day < dates_.size(); ++day) {
        const qreal left = plot.left() + g.slot * qreal(day) + (g.slot - barWidth) / 2;
        if (totals_.at(day) > 0) {
            // A day with little use still shows: at least a sliver.
            const qreal full =
                std::max<qreal>(plot.height() * qreal(totals_.at(day)) / qreal(g.top), 2);
            const QRectF bar(left, plot.bottom() - full, barWidth, full);
            QPainterPath rounded;
            // The shape reaches one radius below the bar and the clip cuts that off, so only the
            // upper corners are round.
            rounded.addRoundedRect(bar.adjusted(0, 0, 0, radius), radius, radius);
            painter.save();
            painter.setClipRect(bar);
            // Intersecting keeps the rectangle set just before; replacing it would let the rounded
            // foot show below the base line.
            painter.setClipPath(rounded, Qt::IntersectClip);
            painter.setPen(Qt::NoPen);
            qreal bottom = plot.bottom();
            qint64 below = 0;
            for (qsizetype i = 0; i < series_.size(); ++i) {
                const qint64 value = series_.at(i).days.value(day);
                if (value <= 0) {
                    continue;
                }
                below += value;
                // Shares of the drawn height, so the parts fill the bar exactly. In a bar 90 high,
                // 100 and 200 of 300 tokens take 30 and 60; the lower is drawn 29 high to leave
                // the hairline.
                const qreal part = full * qreal(value) / qreal(totals_.at(day));
                // A hairline of the background between two parts, so that neighbours of
                // similar colour stay apart.
                const qreal gap = below < totals_.at(day) && part > 3 ? 1 : 0;
                painter.setBrush(seriesColor(i, dark));
                painter.drawRect(QRectF(left, bottom - part + gap, barWidth, part - gap));
                // Moves by the whole part, hairline included, or the stack would end short of its
                // height.
                bottom -= part;
            }
            // Lifts the clip, which would otherwise cut away the date label below.
            painter.restore();
        }
        // Dates every week, counted back from today so that today has one.
        if ((dates_.size() - 1 - day) % labelEvery == 0) {
            // With 30 dates the labels fall on indices 29, 22, 15, 8 and 1, whether or not those
            // days have a bar.
            painter.setPen(secondary);
            const QString label = dates_.at(day).toString(texts::chartAxisDay);
            const qreal labelWidth = metrics.horizontalAdvance(label);
            const qreal centre = left + barWidth / 2;
            // Centred under the bar, then pushed inwards where it would pass the plot's left end
            // or the widget's right edge.
            const qreal x =
                std::clamp(centre - labelWidth / 2, plot.left(), qreal(width()) - labelWidth);
            painter.drawText(QPointF(x, plot.bottom() + labelGap + metrics.ascent()), label);
        }
    }
}

}  // namespace vantor::ui
