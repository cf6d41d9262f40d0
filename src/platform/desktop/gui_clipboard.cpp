/*
 * Replaces the clipboard's content with the given text, and does nothing when Qt offers no
 * clipboard.
 */
#include "platform/desktop/gui_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vantor::platform {

void GuiClipboard::setText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}

}  // namespace vantor::platform
