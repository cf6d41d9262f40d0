#pragma once

#include "controller/backup_area.h"

#include <QAbstractListModel>
#include <QPointer>

namespace vantor::ui {

/// The backup inventory as a list model, newest first, one row per backup.
/// It follows `backupItemsChanged`; rows carry the texts an entry shows.
class BackupListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        LabelRole = Qt::UserRole + 1,  ///< "節點設定", "Skill" or "其他"
        DateRole,                      ///< numeric date with short time, user's locale
        IdRole,                        ///< the folder name
        ReasonRole,                    ///< the verdict
        ValidRole,                     ///< whether the backup verifies (bool)
    };

    explicit BackupListModel(BackupArea& backups, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The listed backup with this id, if any.
    std::optional<BackupItem> item(const QString& id) const;
    /// The date as an entry shows it.
    static QString dateText(const QDateTime& date);

private:
    void reload();

    QPointer<BackupArea> backups_;
    QList<BackupItem> items_;
};

}  // namespace vantor::ui
