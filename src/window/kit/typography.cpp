/*
 * Supplies the window's fonts and labels. applyApplicationFont sets the application font that
 * textFont later copies, so it has to run before labels are made. makeLabel puts text, font and
 * tone together; a tone other than primary goes through setTone, which attaches a ToneKeeper that
 * recolours the label when a palette change reaches it.
 */
#include "window/kit/typography.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>

namespace vantor::ui {

namespace {

const QString cjkFamily = QStringLiteral("Noto Sans CJK TC");

// Keeps a label's colour in step with the application's palette.
class ToneKeeper : public QObject {
public:
    // The label is also the parent, so the keeper is destroyed with it and does not outlive
    // label_.
    ToneKeeper(QLabel* label, Tone tone) : QObject(label), label_(label), tone_(tone) { apply(); }
    void setTone(Tone tone) {
        tone_ = tone;
        apply();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ApplicationPaletteChange ||
            event->type() == QEvent::PaletteChange) {
            apply();
        }
        // The event goes on to the label, which still has to react to it itself.
        return false;
    }

private:
    void apply() {
        const QColor color = AppTheme::color(tone_, QApplication::palette());
        // setPalette sends the label a PaletteChange of its own, which comes back through
        // eventFilter; finding the colour already in place ends that loop.
        if (label_->palette().color(QPalette::Active, QPalette::WindowText) == color) {
            return;
        }
        QPalette palette = label_->palette();
        // The disabled group is left alone, so a disabled label keeps the palette's own disabled
        // colour.
        palette.setColor(QPalette::Active, QPalette::WindowText, color);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
        label_->setPalette(palette);
    }

    QLabel* label_;
    Tone tone_;
};

}  // namespace

void applyApplicationFont() {
    QFont base = QApplication::font();
    QStringList families{cjkFamily};
    // The CJK family is already first and is skipped when met again: A, CJK, B becomes CJK, A, B.
    for (const QString& family : base.families()) {
        if (family != cjkFamily) {
            families.append(family);
        }
    }
    base.setFamilies(families);
    base.setPixelSize(13);
    QApplication::setFont(base);
}

QFont textFont(TextStyle style) {
    QFont f = QApplication::font();
    switch (style) {
        case TextStyle::body:
            f.setPixelSize(13);
            break;
        case TextStyle::headline:
            f.setPixelSize(13);
            f.setWeight(QFont::DemiBold);
            break;
        case TextStyle::subheadline:
            f.setPixelSize(12);
            break;
        case TextStyle::caption:
            f.setPixelSize(11);
            break;
        case TextStyle::title2:
            f.setPixelSize(18);
            f.setWeight(QFont::Bold);
            break;
        case TextStyle::title3:
            f.setPixelSize(16);
            break;
    }
    return f;
}

QFont monospaceFont(int pixelSize) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QStringList families = f.families();
    // Placed last, so it serves the characters that the fixed font lacks.
    families.append(cjkFamily);
    f.setFamilies(families);
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixelSize);
    return f;
}

QLabel* makeLabel(const QString& text, TextStyle style, Tone tone, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(textFont(style));
    if (tone != Tone::primary) {
        setTone(label, tone);
    }
    return label;
}

QLabel* wrapping(QLabel* label) {
    label->setWordWrap(true);
    return label;
}

void setTone(QLabel* label, Tone tone) {
    // One keeper per label, remembered on the label itself.
    const char* const keeperProperty = "vantorToneKeeper";
    // The cast is unchecked, so nothing but a ToneKeeper may be stored under this property name.
    if (auto* keeper =
            static_cast<ToneKeeper*>(label->property(keeperProperty).value<QObject*>())) {
        keeper->setTone(tone);
        return;
    }
    auto* keeper = new ToneKeeper(label, tone);
    label->setProperty(keeperProperty, QVariant::fromValue<QObject*>(keeper));
    label->installEventFilter(keeper);
}

}  // namespace vantor::ui
