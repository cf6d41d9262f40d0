/*
 * Shows one backup as a small card: label and date on the first line, the id below it, then the
 * reason. The constructor builds the fixed structure once, and setEntry() fills in or replaces the
 * texts, so one widget can be reused for another entry. The id is stored only in its label.
 */
#include "window/backup_entry_widget.h"

#include "window/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantor::ui {

BackupEntryWidget::BackupEntryWidget(QWidget* parent)
    : QWidget(parent),
      label_(new QLabel(this)),
      date_(new QLabel(this)),
      id_(new QLabel(this)),
      reason_(new QLabel(this)) {
    setObjectName(QStringLiteral("backupEntry"));
    // With no background of its own, the widget lets whatever lies behind it show through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);

    label_->setObjectName(QStringLiteral("backupLabel"));
    label_->setFont(ui::textFont(TextStyle::headline));
    date_->setObjectName(QStringLiteral("backupDate"));
    date_->setFont(ui::textFont(TextStyle::caption));
    setTone(date_, Tone::secondary);

    id_->setObjectName(QStringLiteral("backupId"));
    id_->setFont(monospaceFont(10));
    // Plain text shows the id literally, even if it contains characters that Qt would take for
    // markup.
    id_->setTextFormat(Qt::PlainText);
    id_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    id_->setCursor(Qt::IBeamCursor);

    reason_->setObjectName(QStringLiteral("backupReason"));
    reason_->setFont(ui::textFont(TextStyle::caption));
    setTone(reason_, Tone::secondary);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(label_);
    // The stretch takes up the spare width and keeps label and date at opposite ends.
    top->addStretch(1);
    top->addWidget(date_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(9, 9, 9, 9);
    column->setSpacing(3);
    column->addLayout(top);
    column->addWidget(id_);
    column->addWidget(reason_);
}

void BackupEntryWidget::setEntry(const QString& label, const QString& date, const QString& id,
                                 const QString& reason) {
    label_->setText(label);
    date_->setText(date);
    id_->setText(id);
    id_->setAccessibleName(id);
    reason_->setText(reason);
    // Joins label and id so that assistive tools can tell apart entries with the same label.
    setAccessibleName(label + u" · " + id);
}

// Returns an empty string until setEntry() has been called.
QString BackupEntryWidget::id() const {
    return id_->text();
}

}  // namespace vantor::ui
