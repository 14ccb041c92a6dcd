#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator *installQtTranslations(QCoreApplication &app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    // "qt" gathers qtbase and the other modules' catalogues.
    auto *translator = new QTranslator(&app);
    if (!translator->load(portuguese, QStringLiteral("qt"), QStringLiteral("_"), folder)
        && !translator->load(portuguese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}
