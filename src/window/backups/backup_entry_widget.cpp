/*
 * Builds the widget laid over one backup row: label and date on top, the id in the middle, reason
 * and restore button below. The constructor fixes layout and fonts and leaves the texts empty;
 * setEntry fills them and may be called again for other data. The id label also serves as the
 * storage for the id, so a click on the button sends whatever id was set last.
 */
#include "window/backups/backup_entry_widget.h"

#include "window/kit/typography.h"
#include "window/window_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantor::ui {

BackupEntryWidget::BackupEntryWidget(QWidget* parent)
    : QWidget(parent),
      label_(new QLabel(this)),
      date_(new QLabel(this)),
      id_(new QLabel(this)),
      reason_(new QLabel(this)),
      restore_(new QPushButton(window_texts::restoreButton, this)) {
    setObjectName(QStringLiteral("backupEntry"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);

    // Every text is shown as written: a label or reason that looks like markup stays text.
    for (QLabel* text : {label_, date_, id_, reason_}) {
        text->setTextFormat(Qt::PlainText);
    }
    label_->setObjectName(QStringLiteral("backupLabel"));
    label_->setFont(ui::textFont(TextStyle::headline));
    date_->setObjectName(QStringLiteral("backupDate"));
    date_->setFont(ui::textFont(TextStyle::caption));
    setTone(date_, Tone::secondary);

    id_->setObjectName(QStringLiteral("backupId"));
    id_->setFont(monospaceFont(10));
    id_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    id_->setCursor(Qt::IBeamCursor);

    reason_->setObjectName(QStringLiteral("backupReason"));
    reason_->setFont(ui::textFont(TextStyle::caption));
    setTone(reason_, Tone::secondary);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(label_);
    top->addStretch(1);
    top->addWidget(date_);

    restore_->setObjectName(QStringLiteral("restoreBackup"));
    restore_->setFont(ui::textFont(TextStyle::caption));
    // The id is read when the click happens, since it is still empty while the constructor runs.
    connect(restore_, &QPushButton::clicked, this, [this] { Q_EMIT restoreRequested(id()); });

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the spare width to the reason, which keeps the button at the right edge.
    bottom->addWidget(reason_, 1);
    bottom->addWidget(restore_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(9, 9, 9, 9);
    column->setSpacing(3);
    column->addLayout(top);
    column->addWidget(id_);
    column->addLayout(bottom);
}

void BackupEntryWidget::setEntry(const QString& label, const QString& date, const QString& id,
                                 const QString& reason) {
    label_->setText(label);
    date_->setText(date);
    id_->setText(id);
    id_->setAccessibleName(id);
    reason_->setText(reason);
    setAccessibleName(label + u" · " + id);
    // The id is part of the button's name, because otherwise the buttons of all rows would be
    // announced with the same words.
    restore_->setAccessibleName(window_texts::restoreButton + u" " + id);
}

// Switches only the button, so the id can still be selected on an entry that cannot be restored.
void BackupEntryWidget::setRestorable(bool restorable) {
    restore_->setEnabled(restorable);
}

// The label holds the only copy of the id, so displaying it in another form would also change what
// restoreRequested sends.
QString BackupEntryWidget::id() const {
    return id_->text();
}

}  // namespace vantor::ui
