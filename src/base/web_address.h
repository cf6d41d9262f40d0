#pragma once

#include <QString>
#include <optional>

namespace vantor::web {

/// The components of a URI reference as RFC 3986 appendix B splits them, kept exactly as
/// written: QUrl would lower-case the scheme and the host.
struct AddressParts {
    QString scheme;
    std::optional<QString> authority;
    QString path;
    bool hasQuery = false;
    bool hasFragment = false;
};

/// What an HTTPS address must be beyond the rule that every address obeys.
struct HttpsRule {
    /// The one host allowed, compared as written; when absent, any non-empty host.
    std::optional<QString> host;
    /// The one port allowed (443 when the address names none); when absent, not examined.
    std::optional<int> port;
    /// Whether an empty path is refused.
    bool needsPath = false;
    /// Whether whitespace anywhere in the text is refused.
    bool refuseWhitespace = false;
};

/// The parts of `text` when it is a strictly valid address beginning "https://", without user
/// information (even an empty one), query or fragment, that obeys `rule`.
std::optional<AddressParts> httpsAddress(const QString& text, const HttpsRule& rule);

}  // namespace vantor::web
