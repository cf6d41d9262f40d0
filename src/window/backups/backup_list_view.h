#pragma once

#include <QListView>
#include <QSet>

namespace vantor::ui {

/// A list of backup entries that stays fast with hundreds of them: the model and delegate
/// hold and paint every row, and entry widgets (selectable ids, accessible texts) exist only
/// for the rows on screen, opened as the list scrolls and closed when they leave it.
class BackupListView : public QListView {
    Q_OBJECT

public:
    explicit BackupListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    /// Rows that have an entry widget now.
    int openEntries() const { return int(open_.size()); }

Q_SIGNALS:
    /// The user asked to restore the backup with this id.
    void restoreRequested(const QString& id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// Opens entry widgets for the visible rows (and one beyond each edge), closes the rest.
    void syncEntries();
    void forgetEntries();

    QSet<int> open_;
};

}  // namespace vantor::ui
