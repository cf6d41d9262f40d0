#include "window/kit/window_style.h"

#include <QProxyStyle>
#include <QStyleFactory>

namespace vantor::ui {

namespace {

class WindowStyle : public QProxyStyle {
public:
    WindowStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_ButtonMargin) {
            return 12;  // Fusion's 6 leaves Chinese labels touching the edges
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

QStyle* makeWindowStyle() {
    return new WindowStyle;
}

}  // namespace vantor::ui
