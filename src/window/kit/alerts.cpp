/*
 * Builds message boxes that report their outcome through callbacks instead of a return value.
 * openAlert() adds the buttons in list order and pairs each with its action; the handler of
 * finished() then looks up the clicked one. The returned pointer can be given to setAlertText()
 * and alertButton() until the box closes and is deleted.
 */
#include "window/kit/alerts.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace vantor::ui {

namespace {

constexpr int minimumWidth = 380;

// Escaping comes first, or the inserted tags would be escaped too: "a<b", a newline and "c" become
// "a&lt;b<br>c".
QString plainAsRichText(const QString& text) {
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

}  // namespace

QMessageBox* openAlert(QWidget* parent, const QString& objectName, const QString& title,
                       const QString& message, const QList<AlertButton>& buttons,
                       std::function<void()> closed) {
    auto* box = new QMessageBox(parent);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(title);
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::RichText);
    setAlertText(box, title, message);

    QList<std::pair<QAbstractButton*, std::function<void()>>> actions;
    QAbstractButton* escape = nullptr;
    for (const AlertButton& spec : buttons) {
        QPushButton* button = box->addButton(spec.text, spec.role);
        button->setAccessibleName(spec.text);
        actions.append({button, spec.chosen});
        // The last match wins: of several RejectRole buttons the last one answers Escape, and of
        // the others the last one becomes the default.
        if (spec.role == QMessageBox::RejectRole) {
            escape = button;
        } else {
            box->setDefaultButton(button);
        }
    }
    // With several buttons and no RejectRole, `escape` stays null and QMessageBox applies its own
    // rules.
    if (escape == nullptr && actions.size() == 1) {
        escape = actions.constFirst().first;
    }
    box->setEscapeButton(escape);
    // Room for the title and a message of a few words per line; QMessageBox itself would
    // shrink to the shortest text.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        // A spacer of no height in a new last row across all columns: it only sets a least width.
        grid->addItem(new QSpacerItem(minimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }

    QObject::connect(box, &QMessageBox::finished, box, [box, actions, closed = std::move(closed)] {
        QAbstractButton* clicked = box->clickedButton();
        for (const auto& [button, chosen] : actions) {
            if (button == clicked && chosen) {
                chosen();
            }
        }
        // `closed` is empty by default, and calling an empty std::function throws.
        if (closed) {
            closed();
        }
    });
    box->open();
    return box;
}

void setAlertText(QMessageBox* alert, const QString& title, const QString& message) {
    alert->setWindowTitle(title);
    alert->setText(QStringLiteral("<p style=\"white-space:pre-wrap\"><b>") +
                   plainAsRichText(title) +
                   QStringLiteral("</b></p><p style=\"white-space:pre-wrap\">") +
                   plainAsRichText(message) + QStringLiteral("</p>"));
    // Accessibility tools get the plain strings, not the markup built above.
    alert->setAccessibleName(title);
    alert->setAccessibleDescription(message);
}

// Compares the whole text exactly; among equal labels the first is returned, and null when none
// matches.
QAbstractButton* alertButton(QMessageBox* alert, const QString& text) {
    for (QAbstractButton* button : alert->buttons()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace vantor::ui
