/*
 * Makes Taiwan Chinese the default locale, then looks for Qt's own catalogue in that language and
 * installs it if one loads.
 */
#include "window/kit/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vantor::ui {

void loadQtTranslations(QCoreApplication& app) {
    const QLocale taiwan(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    QLocale::setDefault(taiwan);
    // Owned by the application, since installing a translator does not take ownership and it has
    // to outlive this call.
    auto* translator = new QTranslator(&app);
    if (translator->load(taiwan, QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace vantor::ui
