/*
 * Wraps the Fusion style and changes three things: the margin of push buttons, the separator lines
 * of menus and the outline of check boxes in menus. Other metrics and drawing pass through to
 * Fusion unchanged.
 */
#include "window/kit/window_style.h"

#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace vantor::ui {

namespace {

// A line in the text's colour, faint enough for a rule; Fusion derives its menu lines and box
// outlines from the window colour, which leaves them invisible on a dark palette.
QColor ruleColor(const QPalette& palette) {
    QColor text = palette.color(QPalette::WindowText);
    text.setAlphaF(0.22);
    return text;
}

class WindowStyle : public QProxyStyle {
public:
    // The proxy takes ownership of the style it wraps.
    WindowStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_ButtonMargin) {
            return 12;  // Fusion's 6 leaves Chinese labels touching the edges
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // The cast gives null for an option of another type, so item is tested before use. A
        // separator with text is a section heading and stays with Fusion, which draws the text.
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuItem && item != nullptr &&
            item->menuItemType == QStyleOptionMenuItem::Separator && item->text.isEmpty()) {
            painter->save();
            painter->fillRect(option->rect, option->palette.window());
            const int margin = 5;
            const int y = option->rect.center().y();
            painter->setPen(ruleColor(option->palette));
            // QRect::right() is the last pixel inside, so an item that starts at 0 and is 100 wide
            // gets a line from 5 to 94.
            painter->drawLine(option->rect.left() + margin, y, option->rect.right() - margin, y);
            painter->restore();
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // Fusion draws first, so that the outline lies over its box; the other way round its own
        // drawing could cover the line.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element == PE_IndicatorCheckBox && qobject_cast<const QMenu*>(widget) != nullptr) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(ruleColor(option->palette));
            painter->setBrush(Qt::NoBrush);
            // Half a pixel in, the 1-pixel pen stays within the box and falls on whole pixels
            // along the straight edges.
            painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
            painter->restore();
        }
    }
};

}  // namespace

QStyle* makeWindowStyle() {
    return new WindowStyle;
}

}  // namespace vantor::ui
