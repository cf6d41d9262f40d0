#pragma once

class QCoreApplication;

namespace vantor::ui {

/// Loads Qt's own Traditional Chinese (Taiwan) texts (context menus, dialogs, standard
/// buttons) and makes zh_TW the default locale. Missing translations leave Qt's English.
void loadQtTranslations(QCoreApplication& app);

}  // namespace vantor::ui
