#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <utility>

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

namespace {

// The C library's categories besides LC_TIME, which LC_ALL would override.
const char *const OtherCategories[] = {"LC_CTYPE",   "LC_NUMERIC",     "LC_COLLATE", "LC_MONETARY",
                                       "LC_MESSAGES", "LC_MEASUREMENT", "LC_PAPER",   "LC_NAME",
                                       "LC_ADDRESS",  "LC_TELEPHONE",   "LC_IDENTIFICATION"};

} // namespace

PortugueseDates::PortugueseDates()
{
    const auto keep = [this](const char *name) {
        if (qEnvironmentVariableIsSet(name))
            m_saved.append({name, qgetenv(name)});
        else
            m_unset.append(name);
    };
    keep("LC_ALL");
    keep("LC_TIME");
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        // LC_ALL wins over LC_TIME: its value moves to every other category.
        for (const char *name : OtherCategories) {
            keep(name);
            qputenv(name, all);
        }
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "pt_BR.UTF-8");
}

void PortugueseDates::restore()
{
    if (std::exchange(m_restored, true))
        return;
    for (const auto &[name, value] : std::as_const(m_saved))
        qputenv(name.constData(), value);
    for (const QByteArray &name : std::as_const(m_unset))
        qunsetenv(name.constData());
    // The application set the C library's locale from the changed environment.
    std::setlocale(LC_ALL, "");
}
