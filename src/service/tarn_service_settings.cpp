#include "service/tarn_service_settings.h"

#include "engine/store/file_system.h"
#include "engine/store/json_codec.h"
#include "engine/store/switcher_failure.h"
#include "service/service_host.h"
#include "service/service_texts.h"
#include "service_origin.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

// The five components of a URI reference (RFC 3986, appendix B), kept exactly as written:
// QUrl would lower-case the scheme and the host.
const QRegularExpression& uriComponents() {
    static const QRegularExpression rule(
        u"\\A(?:([^:/?#]+):)?(?://([^/?#]*))?([^?#]*)(\\?[^#]*)?(#.*)?\\z"_s,
        QRegularExpression::DotMatchesEverythingOption);
    return rule;
}

}  // namespace

QString TarnServiceSettings::defaultUsageWebsite() {
    return serviceUsagePage();
}
QString TarnServiceSettings::officialHome() {
    return serviceOrigin() + u'/';
}
QString TarnServiceSettings::officialGuide() {
    return serviceGuidePage();
}

bool TarnServiceSettings::validURL(const QString& text) {
    if (!QUrl(text, QUrl::StrictMode).isValid()) {
        return false;
    }
    const QRegularExpressionMatch parts = uriComponents().match(text);
    if (!parts.hasMatch() || parts.captured(1) != u"https" || !parts.hasCaptured(2)) {
        return false;
    }
    const QString authority = parts.captured(2);
    if (authority.contains(u'@')) {
        return false;  // a user name or password
    }
    // The host is everything before a final ":digits" (or an empty port).
    QString host = authority;
    int port = 443;
    static const QRegularExpression portRule(u":([0-9]*)\\z"_s);
    if (const QRegularExpressionMatch portPart = portRule.match(authority); portPart.hasMatch()) {
        host = authority.left(portPart.capturedStart());
        bool ok = true;
        if (!portPart.captured(1).isEmpty()) {
            port = portPart.captured(1).toInt(&ok);
        }
        if (!ok) {
            return false;
        }
    }
    if (host != serviceHostName() || port != servicePort()) {
        return false;
    }
    if (parts.hasCaptured(4) || parts.hasCaptured(5) || parts.captured(3).isEmpty()) {
        return false;
    }
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

TarnServiceSettings TarnServiceSettings::validated() const {
    if (!validURL(usageWebsite) || !(quotaEndpoint.isEmpty() || validURL(quotaEndpoint))) {
        throw SwitcherFailure(texts::serviceAddressInvalid);
    }
    return *this;
}

QString TarnServiceSettings::file(const QString& home) {
    return fs::join(home, u".vantor/service-settings.json"_s);
}

TarnServiceSettings TarnServiceSettings::load(const QString& home) {
    const QString path = file(home);
    SwitcherCore(home).rejectLinks(path);
    if (!fs::lstatPath(path)) {
        return {};
    }
    const QJsonObject object = json::parseObject(fs::readFile(path), path);
    TarnServiceSettings settings;
    settings.quotaEndpoint = json::requireString(object, u"quotaEndpoint"_s, path);
    settings.usageWebsite = json::requireString(object, u"usageWebsite"_s, path);
    return settings.validated();
}

QString TarnServiceSettings::save(const QString& home) const {
    const TarnServiceSettings value = validated();
    const SwitcherCore core(home);
    const QString path = file(home);
    return core.mutate({{u"service-settings"_s, path}}, [&] {
        core.write(SwitcherCore::encode(QJsonObject{{u"quotaEndpoint"_s, value.quotaEndpoint},
                                                    {u"usageWebsite"_s, value.usageWebsite}}),
                   path);
        return texts::serviceSettingsSaved;
    });
}

}  // namespace vantor
