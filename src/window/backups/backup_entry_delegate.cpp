#include "window/backups/backup_entry_delegate.h"

#include "window/backups/backup_entry_widget.h"
#include "window/backups/backup_list_model.h"
#include "window/kit/app_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vantor::ui {

QRect BackupEntryDelegate::cardRect(const QRect& item) {
    return item.adjusted(0, 0, 0, -gap);
}

void BackupEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex&) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(cardRect(option.rect)), 8, 8);
    // The platform's quaternary fill (text colour at about 16 %) at 0.3 opacity.
    painter->fillPath(
        card, AppTheme::withOpacity(AppTheme::color(Tone::primary, option.palette), 0.16 * 0.3));
    painter->restore();
}

QSize BackupEntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    if (height_ == 0) {
        // Measured once on a sample entry, so the card always fits the widget laid over it.
        BackupEntryWidget sample;
        sample.setEntry(QStringLiteral("Skill"),
                        BackupListModel::dateText(QDateTime::currentDateTime()),
                        QStringLiteral("20260101-000000-node"), QStringLiteral("SHA-256"));
        height_ = sample.sizeHint().height() + gap;
    }
    // No width of its own: the list gives every entry the viewport's width, and a wider hint
    // would push the entry (its date) under the scroll bar.
    Q_UNUSED(option);
    return {1, height_};
}

QWidget* BackupEntryDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex&) const {
    auto* entry = new BackupEntryWidget(parent);
    connect(entry, &BackupEntryWidget::restoreRequested, this,
            &BackupEntryDelegate::restoreRequested);
    return entry;
}

void BackupEntryDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    static_cast<BackupEntryWidget*>(editor)->setEntry(
        index.data(BackupListModel::LabelRole).toString(),
        index.data(BackupListModel::DateRole).toString(),
        index.data(BackupListModel::IdRole).toString(),
        index.data(BackupListModel::ReasonRole).toString());
    static_cast<BackupEntryWidget*>(editor)->setRestorable(
        index.data(BackupListModel::ValidRole).toBool());
}

void BackupEntryDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const {
    editor->setGeometry(cardRect(option.rect));
}

}  // namespace vantor::ui
