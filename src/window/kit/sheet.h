#pragma once

#include <QDialog>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace vantor::ui {

/// A window-modal sheet over the main window: a column of `spacing` pixels between items,
/// `padding` pixels around and a fixed width. Escape is its cancel button; Enter presses its
/// primary button while that is enabled. Opened with open() and deleted when closed, so a
/// new sheet starts empty each time.
class Sheet : public QDialog {
    Q_OBJECT
public:
    Sheet(const QString& objectName, int width, int padding, int spacing, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    QVBoxLayout* column() const { return column_; }
    /// The button that Enter presses.
    void setPrimary(QPushButton* button);
    /// Adds the row of buttons that ends the column: a plain button named "cancel" with
    /// `cancelText` that closes the sheet, then `primary`, the button Enter presses, on the
    /// right. Returns the row, for buttons that go on its left.
    QHBoxLayout* addButtons(const QString& cancelText, QPushButton* primary);
    /// A plain push button that Enter does not press.
    static QPushButton* plainButton(const QString& text, const QString& objectName,
                                    QWidget* parent);

private:
    QVBoxLayout* column_;
};

}  // namespace vantor::ui
