#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace vantor::ui {

/// A plain push button showing `text` as written, named `name` (tests and screenshots find it
/// by that name) and read by accessibility tools as its text. An "&" in `text` is shown, not
/// taken as a mnemonic, so user data (a node's name) can be part of it.
QPushButton* button(const QString& text, const QString& name, QWidget* parent);

/// `text` with every "&" doubled, for the label of a button, action or menu that holds user
/// data. Qt reads a single "&" there as a mnemonic: "R&D" would be drawn as "RD" with an
/// underlined D and answer Alt+D.
QString escapeMnemonics(QString text);

}  // namespace vantor::ui
