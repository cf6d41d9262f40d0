#pragma once

#include <QString>

// The options of vantorctl, named once: the parser, the command table and the commands use them.
namespace vantor::cli::options {

// Flags.
inline const QString json = QStringLiteral("--json");
inline const QString yes = QStringLiteral("--yes");
inline const QString help = QStringLiteral("--help");
inline const QString version = QStringLiteral("--version");
inline const QString includeLegacy = QStringLiteral("--include-legacy");
inline const QString repair = QStringLiteral("--repair");
inline const QString setAside = QStringLiteral("--set-aside");
inline const QString fromLive = QStringLiteral("--from-live");
inline const QString all = QStringLiteral("--all");
inline const QString print = QStringLiteral("--print");

// Options that take a value.
inline const QString name = QStringLiteral("--name");
inline const QString baseURL = QStringLiteral("--base-url");
inline const QString model = QStringLiteral("--model");
inline const QString website = QStringLiteral("--website");
inline const QString folder = QStringLiteral("--folder");
inline const QString gitHub = QStringLiteral("--github");
inline const QString subpath = QStringLiteral("--subpath");
inline const QString ref = QStringLiteral("--ref");
inline const QString usageWebsite = QStringLiteral("--usage-website");
inline const QString days = QStringLiteral("--days");
inline const QString node = QStringLiteral("--node");
inline const QString limit = QStringLiteral("--limit");

}  // namespace vantor::cli::options
