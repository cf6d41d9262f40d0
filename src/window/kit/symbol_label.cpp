/*
 * Paints one symbol in a fixed square, asking symbolIcon for the icon again at each paint from the
 * stored name and tone.
 */
#include "window/kit/symbol_label.h"

#include "window/kit/symbol_icons.h"

#include <QPainter>

namespace vantor::ui {

SymbolLabel::SymbolLabel(const QString& symbol, Tone tone, int size, QWidget* parent)
    : QWidget(parent), symbol_(symbol), tone_(tone), size_(size) {
    setFixedSize(size, size);
}

void SymbolLabel::setSymbol(const QString& symbol, Tone tone) {
    symbol_ = symbol;
    tone_ = tone;
    update();
}

void SymbolLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An unknown name yields a null icon, which draws nothing while the square keeps its space.
    symbolIcon(symbol_, tone_)
        .paint(&painter, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

}  // namespace vantor::ui
