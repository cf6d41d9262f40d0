/*
 * Opens a directory dialog and returns at once; when the dialog finishes, `done` receives the
 * first selected path or nothing, and the dialog deletes itself.
 */
#include "window/kit/folder_chooser.h"

#include <QFileDialog>

namespace vantor::ui {

void chooseFolderWithDialog(QWidget* parent, const QString& message, FolderChosen done) {
    auto* dialog = new QFileDialog(parent, message);
    dialog->setObjectName(QStringLiteral("skillFolderChooser"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
        const QStringList chosen = dialog->selectedFiles();
        // selectedFiles() can hold a path even after a cancel, so the result code is checked
        // first.
        if (result == QDialog::Accepted && !chosen.isEmpty() && !chosen.first().isEmpty()) {
            done(chosen.first());
        } else {
            done(std::nullopt);
        }
    });
    dialog->open();
}

}  // namespace vantor::ui
