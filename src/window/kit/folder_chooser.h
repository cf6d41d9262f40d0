#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace vantor::ui {

/// Receives the chosen folder, or nothing when the user cancelled.
using FolderChosen = std::function<void(std::optional<QString> folder)>;
/// Asks the user for one existing folder, showing `message`; answers later through `done`.
using FolderChooser =
    std::function<void(QWidget* parent, const QString& message, FolderChosen done)>;

/// The desktop's folder chooser (the native one through the portal when the desktop offers
/// it, else Qt's own), opened window-modal without a nested event loop.
void chooseFolderWithDialog(QWidget* parent, const QString& message, FolderChosen done);

}  // namespace vantor::ui
