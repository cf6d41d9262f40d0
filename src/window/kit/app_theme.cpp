/*
 * Turns a dark-or-light flag into a complete palette, and a tone plus a palette into a colour.
 * palette() starts from darkPalette() or Fusion's standard palette and lays the highlight, link
 * and placeholder colours on top; apply() installs the result for the application. color() keeps
 * no state: it works out the appearance again from the palette it is given, so callers never pass
 * the flag along.
 */
#include "window/kit/app_theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

namespace vantor::ui {

QColor AppTheme::accent() {
    return QColor(11, 118, 111);
}

// The light value equals accent(); change both together to keep them alike.
QColor AppTheme::selection(bool dark) {
    return dark ? QColor(83, 214, 199) : QColor(11, 118, 111);
}

// Lightness runs from 0 to 255, so 128 splits it in the middle: the dark window colour 40/40/42
// has lightness 41. Naming the Active group keeps the answer independent of the palette's current
// group.
bool AppTheme::isDark(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

QColor AppTheme::withOpacity(QColor color, qreal opacity) {
    // Multiplies the alpha already there: a colour at 0.5 given opacity 0.5 ends at 0.25.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

namespace {

// An opaque blend, so that secondary text stays crisp on any background.
QColor blend(const QColor& front, const QColor& back, qreal amount) {
    // An `amount` of 1 gives `front`, 0 gives `back`. Text at 236 over a window at 40 with 0.6
    // gives 141.6 + 16, about 158. The alpha of both inputs is ignored.
    return QColor::fromRgbF(float(front.redF() * amount + back.redF() * (1 - amount)),
                            float(front.greenF() * amount + back.greenF() * (1 - amount)),
                            float(front.blueF() * amount + back.blueF() * (1 - amount)));
}

// Leaves the Disabled group alone; darkPalette() sets that separately.
void setAll(QPalette& palette, QPalette::ColorRole role, const QColor& color) {
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
}

QPalette darkPalette() {
    const QColor window(40, 40, 42);
    const QColor base(30, 30, 32);
    const QColor text(236, 236, 238);
    // This constructor derives a whole palette from one colour, so roles not set below still have
    // a fitting value.
    QPalette p(window);
    setAll(p, QPalette::Window, window);
    setAll(p, QPalette::WindowText, text);
    setAll(p, QPalette::Base, base);
    setAll(p, QPalette::AlternateBase, QColor(48, 48, 50));
    setAll(p, QPalette::ToolTipBase, QColor(60, 60, 62));
    setAll(p, QPalette::ToolTipText, text);
    setAll(p, QPalette::Text, text);
    setAll(p, QPalette::Button, QColor(58, 58, 60));
    setAll(p, QPalette::ButtonText, text);
    setAll(p, QPalette::BrightText, Qt::white);
    setAll(p, QPalette::Light, QColor(80, 80, 82));
    setAll(p, QPalette::Midlight, QColor(66, 66, 68));
    setAll(p, QPalette::Mid, QColor(50, 50, 52));
    setAll(p, QPalette::Dark, QColor(24, 24, 26));
    setAll(p, QPalette::Shadow, QColor(10, 10, 10));
    const QColor disabled(120, 120, 124);
    p.setColor(QPalette::Disabled, QPalette::Window, window);
    p.setColor(QPalette::Disabled, QPalette::Base, base);
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(50, 50, 52));
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Text, disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    return p;
}

QPalette lightPalette() {
    // The style is created only to read its palette, which is returned by value, so the style can
    // be freed here.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

}  // namespace

QPalette AppTheme::palette(bool dark) {
    QPalette p = dark ? darkPalette() : lightPalette();
    const QColor highlight = selection(dark);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, highlight);
        // Near-black text suits the bright highlight of the dark appearance, white the deeper one
        // of the light.
        p.setColor(group, QPalette::HighlightedText, dark ? QColor(16, 16, 16) : QColor(Qt::white));
        p.setColor(group, QPalette::Link, highlight);
        p.setColor(
            group, QPalette::PlaceholderText,
            blend(p.color(group, QPalette::WindowText), p.color(group, QPalette::Window), 0.6));
    }
    // Halfway to the window colour, so a disabled selection looks faded: in the dark appearance
    // 83/214/199 over 40/40/42 gives about 62/127/121.
    p.setColor(QPalette::Disabled, QPalette::Highlight,
               blend(highlight, p.color(QPalette::Window), 0.5));
    return p;
}

void AppTheme::apply(bool dark) {
    QApplication::setPalette(palette(dark));
}

QColor AppTheme::color(Tone tone, const QPalette& palette) {
    const bool dark = isDark(palette);
    switch (tone) {
        case Tone::primary:
            // Follows the palette's current colour group, while the secondary tone below is fixed
            // to Active.
            return palette.color(QPalette::WindowText);
        case Tone::secondary:
            return blend(palette.color(QPalette::Active, QPalette::WindowText),
                         palette.color(QPalette::Active, QPalette::Window), 0.6);
        case Tone::green:
            return dark ? QColor(48, 209, 88) : QColor(30, 150, 60);
        case Tone::orange:
            return dark ? QColor(255, 159, 10) : QColor(205, 110, 0);
        case Tone::selection:
            return selection(dark);
        case Tone::accent:
            return accent();
        case Tone::onAccent:
            return QColor(Qt::white);
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new tone is not handled.
    return palette.color(QPalette::WindowText);
}

}  // namespace vantor::ui
