/*
 * Finds open alerts and sheets by object name, reads and answers alerts, and runs the event loop
 * until closed widgets are gone. The lookups skip hidden widgets, because a closed dialog can live
 * on until its deletion is delivered. Answering an alert therefore ends by settling events.
 */
#include "window/tab_fixtures.h"

#include "support/file_builders.h"
#include "window/kit/alerts.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QTextDocument>

namespace vantor::test {

QMessageBox* openAlertNamed(QWidget* root, const QString& objectName) {
    for (QMessageBox* box : root->findChildren<QMessageBox*>(objectName)) {
        if (box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

QString alertText(QMessageBox* alert) {
    QTextDocument document;
    document.setHtml(alert->text());
    return document.toPlainText();
}

void answerAlert(QMessageBox* alert, const QString& text) {
    QAbstractButton* button = ui::alertButton(alert, text);
    ASSERT_NE(button, nullptr) << text.toStdString();
    button->click();
    settleEvents();
}

QWidget* openSheet(const QString& objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

void settleEvents() {
    for (int i = 0; i < 3; ++i) {
        // processEvents() does not deliver deferred deletions when called directly like this, so
        // they are sent by name. Repeated rounds catch events that earlier ones have posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void writeSkillFolder(const QString& folder, const QString& name) {
    writeText(folder + QStringLiteral("/SKILL.md"),
              QStringLiteral("---\nname: ") + name + QStringLiteral("\ndescription: d\n---\n# ") +
                  name + u'\n');
}

}  // namespace vantor::test
