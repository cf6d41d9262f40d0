/*
 * Makes the tray icon by wrapping the application's SVG in an icon engine that reports a name and
 * draws the picture at whatever size is asked for. trayIcon() reads the file and checks that it
 * parses; the engine then keeps the bytes and renders from them on each paint.
 */
#include "window/tray/tray_icon.h"

#include "controller/switcher_service.h"
#include "vantor_version.h"
#include "window/kit/symbol_icons.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace vantor::ui {
namespace {

class NamedSvgEngine : public QIconEngine {
public:
    NamedSvgEngine(QString name, QByteArray svg) : name_(std::move(name)), svg_(std::move(svg)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QSvgRenderer renderer(svg_);
        if (mode == QIcon::Disabled) {
            painter->setOpacity(0.4);
        }
        renderer.render(painter, QRectF(rect));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap image(size);
        // A new pixmap's content is undefined; without this fill it would show through the SVG's
        // transparent parts.
        image.fill(Qt::transparent);
        {
            // Scoped so that the painter is finished before the image is returned.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        return image;
    }

    // Not limited to availableSizes(): a request for 20x20 gets 20x20.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // The sizes panels draw tray icons at; the picture is scalable.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    }
    QString iconName() override { return name_; }
    QIconEngine* clone() const override { return new NamedSvgEngine(name_, svg_); }
    QString key() const override { return QStringLiteral("vantor-named-svg"); }

private:
    QString name_;
    QByteArray svg_;
};

}  // namespace

QIcon trayIcon() {
    if (const std::optional<QString> path = SwitcherService::applicationIcon()) {
        QFile file(*path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray svg = file.readAll();
            if (QSvgRenderer(svg).isValid()) {
                return QIcon(new NamedSvgEngine(QString(kApplicationId), svg));
            }
        }
    }
    // Reached when there is no path, the file cannot be opened or its content is not a valid SVG.
    return symbolIcon(QStringLiteral("arrow.triangle.swap"), Tone::accent);
}

}  // namespace vantor::ui
