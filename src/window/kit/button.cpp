/*
 * Creates push buttons whose label has each "&" doubled for Qt, while the accessible name keeps
 * the text as given.
 */
#include "window/kit/button.h"

#include <QPushButton>

namespace vantor::ui {

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(escapeMnemonics(text), parent);
    b->setObjectName(name);
    b->setAccessibleName(text);
    return b;
}

QString escapeMnemonics(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace vantor::ui
