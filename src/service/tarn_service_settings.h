#pragma once

#include "engine/guard/guarded_operation.h"
#include "engine/store/home_folder.h"

#include <QString>

namespace vantor {

/// The two user-editable service addresses, kept in ~/.vantor/service-settings.json.
struct TarnServiceSettings {
    /// The institution's usage page, opened in the browser.
    QString usageWebsite = defaultUsageWebsite();
    /// A JSON quota API; empty when none is configured.
    QString quotaEndpoint;

    bool operator==(const TarnServiceSettings&) const = default;

    static QString defaultUsageWebsite();
    /// The service's public site root.
    static QString officialHome();
    /// The service guide; also the website of the built-in "tarn" node.
    static QString officialGuide();

    /// Whether `text` is an HTTPS address on the service host, with a path and without
    /// credentials, query, fragment, other port or any whitespace.
    static bool validURL(const QString& text);
    /// This value when both addresses obey the rule (the endpoint may be empty); else fails.
    TarnServiceSettings validated() const;

    static QString file(const QString& home);
    /// The stored settings, or the defaults when there is no file; nothing is written.
    static TarnServiceSettings load(const QString& home = homeFolder());
    /// Writes this value as a guarded operation and returns its message.
    QString save(const QString& home = homeFolder(), Notice notice = {}) const;
};

}  // namespace vantor
