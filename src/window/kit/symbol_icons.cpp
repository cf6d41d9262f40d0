/*
 * Turns symbol names into icons that take their colour at the moment they are drawn. symbolIcon()
 * checks the name against a fixed table, gets the SVG text through a cache that lasts as long as
 * the process, and hands it with a tone to an icon engine. The engine keeps the uncoloured text
 * and writes the current palette's colour into a copy for each paint, so one icon serves both
 * appearances.
 */
#include "window/kit/symbol_icons.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace vantor::ui {

namespace {

using namespace Qt::Literals::StringLiterals;

// Symbol name → Tabler icon (MIT licence, resources/icons/LICENSE).
const QHash<QString, QString>& table() {
    static const QHash<QString, QString> files{
        {u"arrow.triangle.swap"_s, u"arrows-exchange"_s},
        {u"arrow.clockwise"_s, u"refresh"_s},
        {u"questionmark.circle.fill"_s, u"help-circle-filled"_s},
        {u"checkmark.circle.fill"_s, u"circle-check-filled"_s},
        {u"network"_s, u"network"_s},
        {u"square.stack.3d.up"_s, u"stack-2"_s},
        {u"chart.bar"_s, u"chart-bar"_s},
        {u"externaldrive"_s, u"server"_s},
        {u"info.circle"_s, u"info-circle"_s},
        {u"key"_s, u"key"_s},
        {u"plus"_s, u"plus"_s},
        {u"person.crop.circle"_s, u"user-circle"_s},
        {u"sparkles"_s, u"sparkles"_s},
        {u"exclamationmark.circle.fill"_s, u"alert-circle-filled"_s},
        {u"exclamationmark.triangle"_s, u"alert-triangle"_s},
        {u"circle.dashed"_s, u"circle-dashed"_s},
        {u"bubble.left.and.bubble.right"_s, u"messages"_s},
    };
    return files;
}

QByteArray svgOf(const QString& name) {
    // A file that cannot be opened is cached as empty bytes too, so it is not tried again. The
    // cache has no lock; calls belong on the GUI thread.
    static QHash<QString, QByteArray> loaded;
    auto found = loaded.constFind(name);
    if (found != loaded.constEnd()) {
        return *found;
    }
    QFile file(u":/vantor/icons/"_s + table().value(name) + u".svg"_s);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    loaded.insert(name, bytes);
    return bytes;
}

class SymbolEngine : public QIconEngine {
public:
    SymbolEngine(QByteArray svg, Tone tone) : svg_(std::move(svg)), tone_(tone) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QSvgRenderer renderer(coloured(mode));
        renderer.render(painter, QRectF(rect));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels already; `scale` only labels the result.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        QPixmap image(size);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            paint(&painter, QRect(QPoint(0, 0), image.size()), mode, state);
        }
        // Set after painting: 32 × 32 pixels at scale 2 become a 16 × 16 logical image, and with
        // the ratio already set the 32-pixel rectangle would overrun the painter's 16 logical
        // units.
        image.setDevicePixelRatio(scale);
        return image;
    }

    // A vector source fills whatever size is asked for, so the request is granted unchanged.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SymbolEngine(svg_, tone_); }
    QString key() const override { return QStringLiteral("vantor-symbol"); }

private:
    QByteArray coloured(QIcon::Mode mode) const {
        const QPalette palette = QApplication::palette();
        QColor color = AppTheme::color(tone_, palette);
        if (mode == QIcon::Disabled) {
            color = AppTheme::withOpacity(color, 0.4);
        }
        // Edits a copy, so svg_ keeps its currentColor marks for the next paint. HexRgb drops
        // alpha: 11/118/111 is written as #0b766f whatever its opacity.
        QByteArray bytes = svg_;
        const QByteArray name = color.name(QColor::HexRgb).toLatin1();
        bytes.replace("currentColor", name);
        if (color.alpha() < 255) {
            // Carries the alpha that the hex name lost; a disabled icon gets its reduced opacity
            // here, on the svg element.
            const QByteArray opacity =
                "<svg opacity=\"" + QByteArray::number(color.alphaF()) + "\"";
            bytes.replace("<svg", opacity);
        }
        return bytes;
    }

    QByteArray svg_;
    Tone tone_;
};

}  // namespace

QStringList symbolNames() {
    return table().keys();
}

bool hasSymbol(const QString& name) {
    return table().contains(name);
}

QIcon symbolIcon(const QString& name, Tone tone) {
    if (!hasSymbol(name)) {
        return {};
    }
    const QByteArray svg = svgOf(name);
    // A known symbol whose file is missing, unreadable or empty gives a null icon as well.
    if (svg.isEmpty()) {
        return {};
    }
    return QIcon(new SymbolEngine(svg, tone));
}

}  // namespace vantor::ui
