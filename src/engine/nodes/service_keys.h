#pragma once

#include <QSet>
#include <QString>

namespace vantor {

/// The top-level settings that choose Codex's service, its model and where its login is kept.
inline const QSet<QString> kServiceSettings{QStringLiteral("model_provider"),
                                            QStringLiteral("model"),
                                            QStringLiteral("model_reasoning_effort"),
                                            QStringLiteral("model_reasoning_summary"),
                                            QStringLiteral("model_verbosity"),
                                            QStringLiteral("service_tier"),
                                            QStringLiteral("profile"),
                                            QStringLiteral("cli_auth_credentials_store")};

/// Whether a top-level key or table belongs to the service a node stands for, by its first
/// key segment; everything else in config.toml is the user's own.
inline bool servicePart(const QString& root) {
    return kServiceSettings.contains(root) || root == u"model_providers" || root == u"profiles";
}

}  // namespace vantor
