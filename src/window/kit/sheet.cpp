/*
 * Sets up a modal dialog with one column for subclasses to fill, and takes its height from that
 * column when it is shown. Content therefore has to be in the column before the sheet opens, and
 * addButtons comes last because it appends its row at the current end.
 */
#include "window/kit/sheet.h"

#include "window/kit/button.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantor::ui {

Sheet::Sheet(const QString& objectName, int width, int padding, int spacing, QWidget* parent)
    : QDialog(parent), column_(new QVBoxLayout(this)) {
    setObjectName(objectName);
    // Closing deletes the sheet, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(width);
    column_->setContentsMargins(padding, padding, padding, padding);
    column_->setSpacing(spacing);
}

void Sheet::showEvent(QShowEvent* event) {
    // As tall as the content at the fixed width (wrapped lines included).
    const int height = column_->hasHeightForWidth() ? column_->totalHeightForWidth(width())
                                                    : column_->totalSizeHint().height();
    setFixedHeight(height);
    QDialog::showEvent(event);
}

void Sheet::setPrimary(QPushButton* button) {
    // Only the default role is wanted here. plainButton turns auto-default off as well, so focus
    // on the cancel button does not move Enter away from this one.
    button->setAutoDefault(false);
    button->setDefault(true);
}

QHBoxLayout* Sheet::addButtons(const QString& cancelText, QPushButton* primary) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* cancel = plainButton(cancelText, QStringLiteral("cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    setPrimary(primary);
    row->addWidget(primary);
    column_->addLayout(row);
    return row;
}

QPushButton* Sheet::plainButton(const QString& text, const QString& objectName, QWidget* parent) {
    QPushButton* plain = button(text, objectName, parent);
    plain->setAutoDefault(false);
    return plain;
}

}  // namespace vantor::ui
