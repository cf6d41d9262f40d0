#pragma once

#include "controller/controller_fixtures.h"
#include "support/qt_printers.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>
#include <QWidget>

// Helpers for the tab tests: real controller, temporary home, offscreen widgets.
namespace vantor::test {

/// The open alert named `objectName` below `root`, or null.
QMessageBox* openAlertNamed(QWidget* root, const QString& objectName);
/// The alert's visible text (title and message) as plain text, line breaks kept.
QString alertText(QMessageBox* alert);
/// Clicks the alert's button with `text` and lets the alert close.
void answerAlert(QMessageBox* alert, const QString& text);
/// The visible top-level sheet (dialog) with this object name, or null.
QWidget* openSheet(const QString& objectName);
/// Lets queued events (deleteLater, layout) run.
void settleEvents();

/// Writes a valid skill folder with a SKILL.md naming `name`.
void writeSkillFolder(const QString& folder, const QString& name);

}  // namespace vantor::test
