#include "window/backups/backup_list_model.h"

#include <QLocale>

namespace vantor::ui {

BackupListModel::BackupListModel(BackupArea& backups, QObject* parent)
    : QAbstractListModel(parent), backups_(&backups), items_(backups.backupItems()) {
    connect(&backups, &BackupArea::backupItemsChanged, this, &BackupListModel::reload);
}

int BackupListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant BackupListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const BackupItem& item = items_.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case LabelRole:
            return item.label();
        case DateRole:
            return dateText(item.date);
        case IdRole:
            return item.id();
        case ReasonRole:
            return item.reason;
        case ValidRole:
            return item.valid;
        case Qt::AccessibleTextRole:
            return QStringList{item.label(), dateText(item.date), item.id(), item.reason}.join(
                u'\n');
        default:
            return {};
    }
}

QHash<int, QByteArray> BackupListModel::roleNames() const {
    return {{LabelRole, "label"}, {DateRole, "date"}, {IdRole, "id"}, {ReasonRole, "reason"}};
}

std::optional<BackupItem> BackupListModel::item(const QString& id) const {
    for (const BackupItem& item : items_) {
        if (item.id() == id) {
            return item;
        }
    }
    return std::nullopt;
}

QString BackupListModel::dateText(const QDateTime& date) {
    // Qt cannot draw the day-period code "B" of some locales' short time (Chinese among them)
    // and would print the letter; "AP" is its own localised AM/PM.
    const QLocale locale;
    QString time = locale.timeFormat(QLocale::ShortFormat);
    time.replace(u'B', QStringLiteral("AP"));
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(local.time(), time);
}

void BackupListModel::reload() {
    // A scan delivers a whole new inventory; a reset is cheaper than diffing hundreds of rows,
    // and the view only builds what is visible.
    beginResetModel();
    items_ = backups_ ? backups_->backupItems() : QList<BackupItem>();
    endResetModel();
}

}  // namespace vantor::ui
