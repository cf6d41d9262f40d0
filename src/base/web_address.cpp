/*
 * Checks HTTPS addresses by two readings of the same text: QUrl in strict mode decides whether it
 * is valid at all, and splitAddress() cuts it with a pattern so that the rules can compare
 * characters as written. httpsAddress() returns those parts only when every check passes, and
 * nothing otherwise.
 */
#include "base/web_address.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace vantor::web {
namespace {

using namespace Qt::Literals::StringLiterals;

std::optional<AddressParts> splitAddress(const QString& text) {
    static const QRegularExpression pattern(
        u"\\A(?:([^:/?#]+):)?(?://([^/?#]*))?([^?#]*)(\\?[^#]*)?(#.*)?\\z"_s,
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    AddressParts parts;
    parts.scheme = match.captured(1);
    if (match.capturedStart(2) >= 0) {
        parts.authority = match.captured(2);
    }
    parts.path = match.captured(3);
    parts.hasQuery = match.capturedStart(4) >= 0;
    parts.hasFragment = match.capturedStart(5) >= 0;
    return parts;
}

}  // namespace

std::optional<AddressParts> httpsAddress(const QString& text, const HttpsRule& rule) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    const std::optional<AddressParts> parts = splitAddress(text);
    if (!parts || parts->scheme != u"https" || !parts->authority || parts->hasQuery ||
        parts->hasFragment) {
        return std::nullopt;
    }
    const QString& authority = *parts->authority;
    if (authority.contains(u'@')) {
        return std::nullopt;
    }
    // The host is everything before a final ":digits" (or an empty port).
    QString host = authority;
    // "[::1]:8443" loses ":8443", while "[::1]" ends in "]" and stays whole.
    static const QRegularExpression portRule(u":([0-9]*)\\z"_s);
    const QRegularExpressionMatch portPart = portRule.match(authority);
    if (portPart.hasMatch()) {
        host = authority.left(portPart.capturedStart());
    }
    if (rule.port) {
        // "host" and "host:" both count as port 443.
        int port = 443;
        bool ok = true;
        if (portPart.hasMatch() && !portPart.captured(1).isEmpty()) {
            port = portPart.captured(1).toInt(&ok);
        }
        if (!ok || port != *rule.port) {
            return std::nullopt;
        }
    }
    if (rule.host ? host != *rule.host : url.host().isEmpty()) {
        return std::nullopt;
    }
    if (rule.needsPath && parts->path.isEmpty()) {
        return std::nullopt;
    }
    if (rule.refuseWhitespace &&
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); })) {
        return std::nullopt;
    }
    return parts;
}

}  // namespace vantor::web
