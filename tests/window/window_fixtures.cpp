/*
 * Shows a main window over a real controller, waits for its dialogs and collects label texts.
 * Setup runs from filling the home through the first reading to an active, settled window.
 * Teardown settles first and destroys the window while the controller still exists.
 */
#include "window/window_fixtures.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>

namespace vantor::test {

WindowRig::WindowRig(const std::function<void(const QString& home)>& prepare) {
    if (prepare) {
        prepare(controller.home.path());
    }
    // As the application does at start, before any window exists.
    controller.service->refresh();
    window = std::make_unique<ui::MainWindow>(*controller.service);
    window->show();
    // Keyboard shortcuts go to the active window only.
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    controller.settle();
}

WindowRig::~WindowRig() {
    // Dialogs still open belong to the window; let pending deletions run first.
    controller.settle();
    window.reset();
    // Delivers the deletions left by the window before the controller member is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* WindowRig::waitForDialog(const QString& name) const {
    QWidget* found = nullptr;
    EXPECT_TRUE(waitUntil(
        [&] {
            found = window->findChild<QWidget*>(name);
            return found != nullptr && found->isVisible();
        },
        10000))
        << name.toStdString();
    // After a timeout, already recorded as a failure, this can be null or a widget still hidden.
    return found;
}

QMessageBox* WindowRig::waitForAlert(const QString& name) const {
    return qobject_cast<QMessageBox*>(waitForDialog(name));
}

QAbstractButton* WindowRig::button(QWidget* parent, const QString& text) {
    for (QAbstractButton* b : parent->findChildren<QAbstractButton*>()) {
        if (b->text() == text) {
            return b;
        }
    }
    return nullptr;
}

QString visibleText(const QWidget* widget) {
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>()) {
        // Visibility is judged relative to the given widget, so its labels count even while an
        // ancestor is hidden.
        if (label->isVisibleTo(widget) && !label->text().isEmpty()) {
            texts.append(label->text());
        }
    }
    return texts.join(u'\n');
}

}  // namespace vantor::test
