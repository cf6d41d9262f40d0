#include "platform/desktop/desktop_services.h"

#include "platform/desktop/codex_application.h"
#include "platform/desktop/freedesktop_file_manager.h"
#include "platform/desktop/gui_clipboard.h"
#include "platform/desktop/xdg_web_browser.h"

namespace vantor::platform {

DesktopServices DesktopServices::system() {
    return DesktopServices{
        std::make_shared<XdgWebBrowser>(), std::make_shared<LinuxCodexApplication>(),
        std::make_shared<FreedesktopFileManager>(), std::make_shared<GuiClipboard>(),
        std::make_shared<LinuxCodexTerminal>()};
}

}  // namespace vantor::platform
