#include "platform/desktop/xdg_web_browser.h"

#include "platform/desktop/process_launch.h"

#include <QStandardPaths>

namespace vantor::platform {

bool XdgWebBrowser::open(const QUrl& url) {
    const QString program = QStandardPaths::findExecutable(opener_);
    if (program.isEmpty() || !url.isValid()) {
        return false;
    }
    // The address is one argument of its own and, being absolute, never reads as an option.
    return !startDetached(program, {url.toString(QUrl::FullyEncoded)}).has_value();
}

}  // namespace vantor::platform
