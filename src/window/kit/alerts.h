#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>

namespace vantor::ui {

/// One button of an alert: its text, its role (RejectRole for "取消", taken by Escape) and
/// what it does when chosen.
struct AlertButton {
    QString text;
    QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
    std::function<void()> chosen;
};

/// Opens a window-modal alert over `parent` without a nested event loop. Its visible text is
/// `title` in bold with `message` below it (a window manager may not show a dialog's title);
/// both are shown as plain text. Escape chooses the RejectRole button, or the only button.
/// `closed` runs after the alert has closed in any way, after the chosen button's action.
/// The alert deletes itself when closed.
QMessageBox* openAlert(QWidget* parent, const QString& objectName, const QString& title,
                       const QString& message, const QList<AlertButton>& buttons,
                       std::function<void()> closed = {});

/// Replaces the title and message of an open alert.
void setAlertText(QMessageBox* alert, const QString& title, const QString& message);

/// The alert's button with `text`, for tests and accessibility tools.
QAbstractButton* alertButton(QMessageBox* alert, const QString& text);

}  // namespace vantor::ui
