#pragma once

#include <QString>

class QFormLayout;
class QLineEdit;
class QWidget;

namespace vantor::ui {

/// The form of a sheet: labels aligned right beside fields that take the width.
QFormLayout* sheetForm();
/// A line edit named `objectName`, with `label` as its row label and accessible name, added as
/// a row of `form`.
QLineEdit* formField(const QString& label, const QString& objectName, QFormLayout* form,
                     QWidget* parent);

}  // namespace vantor::ui
