/*
 * Builds the rows of a sheet's form: the caller makes one layout, then passes it to each call that
 * adds a named line edit, so rows appear in call order.
 */
#include "window/kit/form_fields.h"

#include <QFormLayout>
#include <QLineEdit>

namespace vantor::ui {

QFormLayout* sheetForm() {
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

QLineEdit* formField(const QString& label, const QString& objectName, QFormLayout* form,
                     QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(label);
    form->addRow(label, edit);
    return edit;
}

}  // namespace vantor::ui
