/*
 * Measures and paints a push button by hand instead of leaving it to the style. sizeHint and
 * paintEvent add up the same text width, icon width and gap, so the content fits the size the
 * layout was told and is then centred in whatever width the button gets. A change to how the
 * content is measured has to be made in both.
 */
#include "window/kit/primary_button.h"

#include "window/kit/app_theme.h"
#include "window/kit/symbol_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace vantor::ui {

namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 4;
constexpr int iconGap = 5;
constexpr qreal radius = 6;

}  // namespace

PrimaryButton::PrimaryButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    // In a dialog an auto-default button takes over Enter when it gets focus; Sheet::setPrimary
    // gives that role explicitly instead.
    setAutoDefault(false);
}

PrimaryButton::PrimaryButton(const QString& symbol, const QString& text, QWidget* parent)
    : PrimaryButton(text, parent) {
    setIcon(symbolIcon(symbol, Tone::onAccent));
}

QSize PrimaryButton::sizeHint() const {
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text()) + 2 * horizontalPadding;
    int height = metrics.height() + 2 * verticalPadding;
    if (!icon().isNull()) {
        // A 16-pixel icon beside 40 pixels of text gives 40 + 20 + 16 + 5 = 81.
        width += iconSize().width() + iconGap;
        height = std::max(height, iconSize().height() + 2 * verticalPadding);
    }
    // Never smaller than a plain push button of the same style beside it.
    return {width, std::max(height, 24)};
}

void PrimaryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    qreal opacity = 1.0;
    if (!isEnabled()) {
        opacity = 0.4;
    } else if (isDown()) {
        opacity = 0.82;
    }
    // Set before any drawing, so that fill, ring, icon and label fade together.
    painter.setOpacity(opacity);

    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, AppTheme::accent());
    if (hasFocus()) {
        // Keyboard focus: a ring inside the shape in the label's colour.
        painter.setPen(QPen(AppTheme::withOpacity(Qt::white, 0.8), 1.5));
        // The inset of 2 comes off the radius too, 6 - 2 = 4, which keeps the ring's corners
        // parallel to the shape's.
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), radius - 2, radius - 2);
    }

    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    const bool withIcon = !icon().isNull();
    const int contentWidth = textWidth + (withIcon ? iconSize().width() + iconGap : 0);
    // At a width of 101 with 81 of content, the icon starts at 10 and the text at 10 + 16 + 5 =
    // 31.
    int x = (width() - contentWidth) / 2;
    if (withIcon) {
        const QRect iconRect(x, (height() - iconSize().height()) / 2, iconSize().width(),
                             iconSize().height());
        icon().paint(&painter, iconRect);
        x += iconSize().width() + iconGap;
    }
    painter.setPen(Qt::white);
    painter.drawText(QRect(x, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace vantor::ui
