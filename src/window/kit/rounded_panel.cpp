/*
 * Paints a background from stored tones rather than stored colours: the setters record values and
 * ask for a repaint, and paintEvent works out the colours. A base fill and a tone fill exclude
 * each other, and whichever setter ran last wins.
 */
#include "window/kit/rounded_panel.h"

#include <QPainter>
#include <QPainterPath>

namespace vantor::ui {

RoundedPanel::RoundedPanel(Tone fill, qreal fillOpacity, qreal radius, QWidget* parent)
    : QWidget(parent), fill_(fill), fillOpacity_(fillOpacity), radius_(radius) {}

void RoundedPanel::setBaseFill() {
    baseFill_ = true;
    update();
}

void RoundedPanel::setFill(Tone fill, qreal opacity) {
    fill_ = fill;
    fillOpacity_ = opacity;
    baseFill_ = false;
    update();
}

void RoundedPanel::setOutline(std::optional<Tone> outline, qreal opacity) {
    outline_ = outline;
    outlineOpacity_ = opacity;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, the 1-pixel outline lies wholly inside the widget and is not
    // cut at its edge.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A negative radius on a panel 21 pixels high gives 20 / 2 = 10.
    const qreal radius = radius_ < 0 ? area.height() / 2 : radius_;
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);
    const QColor fill =
        baseFill_ ? palette().color(QPalette::Base)
                  : AppTheme::withOpacity(AppTheme::color(fill_, palette()), fillOpacity_);
    painter.fillPath(shape, fill);
    if (outline_) {
        painter.setPen(QPen(
            AppTheme::withOpacity(AppTheme::color(*outline_, palette()), outlineOpacity_), 1.0));
        painter.drawPath(shape);
    }
}

}  // namespace vantor::ui
