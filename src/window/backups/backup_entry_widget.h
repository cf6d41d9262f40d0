#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace vantor::ui {

/// The texts of one backup entry: kind and date, the id (selectable, monospaced) and the
/// verdict. Transparent; the list's delegate paints the card behind it.
class BackupEntryWidget : public QWidget {
    Q_OBJECT

public:
    explicit BackupEntryWidget(QWidget* parent = nullptr);

    void setEntry(const QString& label, const QString& date, const QString& id,
                  const QString& reason);
    /// Only a backup that verifies can be restored.
    void setRestorable(bool restorable);
    QString id() const;

Q_SIGNALS:
    /// The user asked to restore this entry's backup.
    void restoreRequested(const QString& id);

private:
    QLabel* label_;
    QLabel* date_;
    QLabel* id_;
    QLabel* reason_;
    QPushButton* restore_;
};

}  // namespace vantor::ui
