// siops-tela-principal: a picture of the whole screen with the main window as
// the platform draws it (the Windows build under Wine and Xvfb, for the
// documentation), after two seconds.
//
//   siops-tela-principal ARQUIVO.png
//
// The client record is a stand-in: the Windows build here has no Firebird
// client to read one from.

#include "shell/main_window.h"
#include "app/program_font.h"
#include "app/qt_translations.h"

#include <QApplication>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    installQtTranslations(app);
    // As the program's start-up sets them.
    QApplication::setApplicationName(QStringLiteral("Gerador de Arquivos - SIOPS"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication::setStyle(QStringLiteral("Fusion"));
    applyProgramFont(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));

    TfrmPrincipalSIOPS2017 window({QStringLiteral("Zs"), QStringLiteral("SUPORTE")});
    window.setProgramFiles(QCoreApplication::applicationDirPath(), QCoreApplication::applicationFilePath());
    window.setClientSource([] { return ClientRecord{QStringLiteral("MUNICÍPIO DE DEMONSTRAÇÃO"), QStringLiteral("2017")}; });
    window.show();

    const QString file = QString::fromLocal8Bit(argv[1]);
    int status = 1;
    QTimer::singleShot(2000, &app, [&] {
        status = window.screen()->grabWindow(0).save(file) ? 0 : 1;
        QApplication::quit();
    });
    QApplication::exec();
    return status;
}
