#pragma once

#include "platform/desktop/desktop_services.h"

namespace vantor::platform {

/// Hands the address to xdg-open, the desktop's opener.
class XdgWebBrowser : public WebBrowser {
public:
    explicit XdgWebBrowser(QString opener = QStringLiteral("xdg-open")) : opener_(std::move(opener)) {}
    bool open(const QUrl& url) override;

private:
    QString opener_;
};

}  // namespace vantor::platform
