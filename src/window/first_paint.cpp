#include "window/first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace vantor::ui {
namespace {

class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* widget, std::function<void()> then)
        : QObject(widget), then_(std::move(then)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint event has been handled, so that the frame goes out first.
            QTimer::singleShot(0, parent(), then_);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

}  // namespace

void afterFirstPaint(QWidget* widget, std::function<void()> then) {
    widget->installEventFilter(new FirstPaint(widget, std::move(then)));
}

}  // namespace vantor::ui
