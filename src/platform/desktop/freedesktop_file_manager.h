#pragma once

#include "platform/desktop/desktop_services.h"

namespace vantor::platform {

/// Asks the file manager over D-Bus (org.freedesktop.FileManager1 ShowItems); falls back to
/// opening the folder with xdg-open when no file manager answers.
class FreedesktopFileManager : public FileManager {
public:
    void showFolder(const QString& path) override;
};

}  // namespace vantor::platform
