#include "window/kit/button.h"

#include <QPushButton>

namespace vantor::ui {

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(text);
    return b;
}

}  // namespace vantor::ui
