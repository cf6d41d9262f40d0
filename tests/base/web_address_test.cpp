#include "base/web_address.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using web::HttpsRule;

HttpsRule anyHost() {
    return {};
}
HttpsRule onlyHost(const QString& host) {
    HttpsRule rule;
    rule.host = host;
    return rule;
}
HttpsRule onlyPort(int port) {
    HttpsRule rule;
    rule.port = port;
    return rule;
}
HttpsRule withPath() {
    HttpsRule rule;
    rule.needsPath = true;
    return rule;
}
HttpsRule noWhitespace() {
    HttpsRule rule;
    rule.refuseWhitespace = true;
    return rule;
}

struct Accepted {
    QString authority;
    QString path;
};

struct Row {
    QString text;
    HttpsRule rule;
    std::optional<Accepted> accepted;  // nothing: refused
};

void check(const Row& row) {
    SCOPED_TRACE(row.text.toStdString());
    const std::optional<web::AddressParts> parts = web::httpsAddress(row.text, row.rule);
    ASSERT_EQ(parts.has_value(), row.accepted.has_value());
    if (parts) {
        EXPECT_EQ(parts->scheme, u"https"_s);
        EXPECT_EQ(parts->authority, row.accepted->authority);
        EXPECT_EQ(parts->path, row.accepted->path);
        EXPECT_FALSE(parts->hasQuery);
        EXPECT_FALSE(parts->hasFragment);
    }
}

TEST(WebAddress, HttpsWithAHostAndNothingElse) {
    const Row rows[] = {
        {u"https://example.com/v1/models"_s, anyHost(),
         Accepted{u"example.com"_s, u"/v1/models"_s}},
        {u"https://example.com"_s, anyHost(), Accepted{u"example.com"_s, u""_s}},
        {u"https://example.com:8443/x"_s, anyHost(), Accepted{u"example.com:8443"_s, u"/x"_s}},
        {u"https://[::1]:8443/x"_s, anyHost(), Accepted{u"[::1]:8443"_s, u"/x"_s}},
        {u"https://127.0.0.1/x"_s, anyHost(), Accepted{u"127.0.0.1"_s, u"/x"_s}},
        {u"https://example.com/a%20b"_s, anyHost(), Accepted{u"example.com"_s, u"/a%20b"_s}},
        // Kept as written, where QUrl would lower-case.
        {u"https://Example.COM/X"_s, anyHost(), Accepted{u"Example.COM"_s, u"/X"_s}},

        // Only "https://" in lower case.
        {u"http://example.com/"_s, anyHost(), std::nullopt},
        {u"HTTPS://example.com/"_s, anyHost(), std::nullopt},
        {u"ftp://example.com/"_s, anyHost(), std::nullopt},
        {u"https:example.com"_s, anyHost(), std::nullopt},
        {u"https:/example.com"_s, anyHost(), std::nullopt},
        {u"//example.com/"_s, anyHost(), std::nullopt},
        {u"example.com"_s, anyHost(), std::nullopt},
        {u""_s, anyHost(), std::nullopt},
        // A host is needed.
        {u"https://"_s, anyHost(), std::nullopt},
        {u"https:///x"_s, anyHost(), std::nullopt},
        {u"https://:443/x"_s, anyHost(), std::nullopt},
        // No user information, even empty.
        {u"https://user@example.com/"_s, anyHost(), std::nullopt},
        {u"https://user:secret@example.com/"_s, anyHost(), std::nullopt},
        {u"https://@example.com/"_s, anyHost(), std::nullopt},
        {u"https://:@example.com/"_s, anyHost(), std::nullopt},
        // No query or fragment, even empty.
        {u"https://example.com/x?"_s, anyHost(), std::nullopt},
        {u"https://example.com/x?a=b"_s, anyHost(), std::nullopt},
        {u"https://example.com/x#"_s, anyHost(), std::nullopt},
        {u"https://example.com/x#top"_s, anyHost(), std::nullopt},
        {u"https://example.com?a"_s, anyHost(), std::nullopt},
        // Not strictly valid.
        {u"https://exa mple.com/"_s, anyHost(), std::nullopt},
        {u"https://example.com/a b"_s, anyHost(), std::nullopt},
        {u" https://example.com/"_s, anyHost(), std::nullopt},
        {u"https://example.com/\n"_s, anyHost(), std::nullopt},
        {u"https://example.com/%zz"_s, anyHost(), std::nullopt},
        {u"https://example.com:abc/"_s, anyHost(), std::nullopt},
        {u"https://example.com:99999/"_s, anyHost(), std::nullopt},
        {u"https://example.com\\x"_s, anyHost(), std::nullopt},
    };
    for (const Row& row : rows) {
        check(row);
    }
}

TEST(WebAddress, HostPortPathAndWhitespaceRules) {
    const Row rows[] = {
        // The host as written, whatever the port.
        {u"https://api.example.com/v1"_s, onlyHost(u"api.example.com"_s),
         Accepted{u"api.example.com"_s, u"/v1"_s}},
        {u"https://api.example.com:8443/v1"_s, onlyHost(u"api.example.com"_s),
         Accepted{u"api.example.com:8443"_s, u"/v1"_s}},
        {u"https://API.example.com/v1"_s, onlyHost(u"api.example.com"_s), std::nullopt},
        {u"https://api.example.com.evil.net/v1"_s, onlyHost(u"api.example.com"_s), std::nullopt},
        {u"https://evil.net/api.example.com"_s, onlyHost(u"api.example.com"_s), std::nullopt},
        {u"https://api.example.com@evil.net/"_s, onlyHost(u"api.example.com"_s), std::nullopt},
        {u"https://[::1]:8443/"_s, onlyHost(u"[::1]"_s), Accepted{u"[::1]:8443"_s, u"/"_s}},

        // The port, 443 when none is named.
        {u"https://example.com/x"_s, onlyPort(443), Accepted{u"example.com"_s, u"/x"_s}},
        {u"https://example.com:443/x"_s, onlyPort(443), Accepted{u"example.com:443"_s, u"/x"_s}},
        {u"https://example.com:/x"_s, onlyPort(443), Accepted{u"example.com:"_s, u"/x"_s}},
        {u"https://example.com:8443/x"_s, onlyPort(443), std::nullopt},
        {u"https://127.0.0.1:29443/x"_s, onlyPort(29443), Accepted{u"127.0.0.1:29443"_s, u"/x"_s}},
        {u"https://127.0.0.1/x"_s, onlyPort(29443), std::nullopt},
        {u"https://127.0.0.1:2944/x"_s, onlyPort(29443), std::nullopt},
        {u"https://[::1]:29443/x"_s, onlyPort(29443), Accepted{u"[::1]:29443"_s, u"/x"_s}},

        // A path.
        {u"https://example.com"_s, withPath(), std::nullopt},
        {u"https://example.com:8443"_s, withPath(), std::nullopt},
        {u"https://example.com/"_s, withPath(), Accepted{u"example.com"_s, u"/"_s}},

        // Whitespace that a strict URL lets through.
        {u"https://example.com/a\u00A0b"_s, anyHost(), Accepted{u"example.com"_s, u"/a\u00A0b"_s}},
        {u"https://example.com/a\u00A0b"_s, noWhitespace(), std::nullopt},
        {u"https://example.com/a\u3000b"_s, noWhitespace(), std::nullopt},
        {u"https://example.com/a\u2028b"_s, noWhitespace(), std::nullopt},
        {u"https://example.com/名稱"_s, noWhitespace(), Accepted{u"example.com"_s, u"/名稱"_s}},
    };
    for (const Row& row : rows) {
        check(row);
    }
}

}  // namespace
}  // namespace vantor
