#pragma once

#include "platform/desktop/desktop_services.h"

namespace vantor::platform {

/// The desktop's clipboard through the running Qt GUI application.
class GuiClipboard : public Clipboard {
public:
    void setText(const QString& text) override;
};

}  // namespace vantor::platform
