/*
 * Builds the live Codex files that the node tests start from and reads back what an operation left
 * behind. The helpers work directly on the disk, without going through SwitcherCore.
 */
#include "engine/nodes/node_fixtures.h"

#include "base/switcher_failure.h"
#include "support/file_builders.h"

#include <gtest/gtest.h>

namespace vantor::test {

// Both tokens are filled in by one arg() call, so a "%2" inside the first is not replaced. They
// are not escaped for JSON, so pass none with quotes or backslashes.
QByteArray chatgptLogin(const QString& access, const QString& refresh) {
    return QStringLiteral(
               "{\n  \"auth_mode\": \"chatgpt\",\n  \"OPENAI_API_KEY\": null,\n"
               "  \"tokens\": {\"access_token\": \"%1\", \"refresh_token\": \"%2\", "
               "\"id_token\": \"x\"},\n  \"last_refresh\": \"2025-01-01T00:00:00Z\"\n}\n")
        .arg(access, refresh)
        .toUtf8();
}

void writeLive(const TempHome& home, const std::optional<QByteArray>& auth,
               const std::optional<QByteArray>& config) {
    // The folder is made even when both files are left out, because a missing .codex is a
    // different state for current().
    makeFolder(home / QStringLiteral(".codex"));
    if (auth) {
        writeFile(home / QStringLiteral(".codex/auth.json"), *auth);
    }
    if (config) {
        writeFile(home / QStringLiteral(".codex/config.toml"), *config);
    }
}

QString liveAuth(const TempHome& home) {
    return QString::fromUtf8(readBytes(home / QStringLiteral(".codex/auth.json")));
}

QString liveConfig(const TempHome& home) {
    return QString::fromUtf8(readBytes(home / QStringLiteral(".codex/config.toml")));
}

qsizetype backupCount(const TempHome& home) {
    const QString folder = home / QStringLiteral(".vantor/backups");
    // Before the first backup the folder does not exist, which counts as 0.
    return exists(folder) ? entries(folder).size() : 0;
}

}  // namespace vantor::test
