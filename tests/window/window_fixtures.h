#pragma once

#include "controller/controller_fixtures.h"
#include "window/main_window.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <memory>

// A main window over the real controller and a temporary home, and ways to find and answer
// what it shows.
namespace vantor::test {

struct WindowRig {
    /// `prepare` fills the temporary home before the window is first shown.
    explicit WindowRig(const std::function<void(const QString& home)>& prepare = {});
    ~WindowRig();

    ControllerRig controller;
    std::unique_ptr<ui::MainWindow> window;

    SwitcherService& service() { return *controller.service; }
    /// The child of the window (or of its dialogs) with that object name.
    template <typename T = QWidget>
    T* find(const QString& name) const {
        return window->findChild<T*>(name);
    }
    /// The open alert or sheet with that object name, once it is shown.
    QWidget* waitForDialog(const QString& name) const;
    QMessageBox* waitForAlert(const QString& name) const;
    /// The push button inside `parent` whose text is `text`.
    static QAbstractButton* button(QWidget* parent, const QString& text);
};

/// Every visible text of `widget`'s labels, joined with line breaks (for "shows" checks).
QString visibleText(const QWidget* widget);

}  // namespace vantor::test
