#pragma once

#include "window/kit/sheet.h"

namespace vantor::ui {

/// How to save the Personal login, or to prepare it first. The sheet only asks: the main
/// window saves (after the sheet closed) or asks to confirm the preparation.
class PersonalSetupSheet : public Sheet {
    Q_OBJECT
public:
    explicit PersonalSetupSheet(QWidget* parent);

Q_SIGNALS:
    void saveRequested();
    void prepareRequested();
};

}  // namespace vantor::ui
