/*
 * Sets the default locale and installs a translation from the program's resources. The application
 * owns the translator, which is deleted if loading fails.
 */
#include "kit/language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

bool useIndonesian(QCoreApplication &app)
{
    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    QLocale::setDefault(indonesian);
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/i18n/qtbase_id.qm"))) {
        delete translator;
        return false;
    }
    return app.installTranslator(translator);
}
