#pragma once

class QPushButton;
class QString;
class QWidget;

namespace vantor::ui {

/// A plain push button showing `text`, named `name` (tests and screenshots find it by that
/// name) and read by accessibility tools as its text.
QPushButton* button(const QString& text, const QString& name, QWidget* parent);

}  // namespace vantor::ui
