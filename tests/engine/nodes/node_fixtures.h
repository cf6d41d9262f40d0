#pragma once

#include "engine/switcher_core.h"
#include "support/failure_of.h"
#include "support/qt_printers.h"
#include "support/temp_home.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Fixtures for the node operations: live files, saved nodes and the outcome of a call.
namespace vantor::test {

/// A ChatGPT login as Codex writes it, with the given tokens.
QByteArray chatgptLogin(const QString& access, const QString& refresh);
/// The live Codex files; an empty optional leaves that file absent.
void writeLive(const TempHome& home, const std::optional<QByteArray>& auth,
               const std::optional<QByteArray>& config);
QString liveAuth(const TempHome& home);
QString liveConfig(const TempHome& home);

/// Number of backup folders written so far.
qsizetype backupCount(const TempHome& home);

}  // namespace vantor::test
