// siops-screenshots: pictures of the windows for the documentation, taken on
// the offscreen platform over a freshly built demo installation.
//
//   siops-screenshots PASTA     writes PASTA/main_window.png

#include "fixture_builder.h"

#include "app/siops_application.h"
#include "shell/startup.h"
#include "config/installation_config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <exception>

namespace {

// A 1280 x 800 screen at 96 dpi, so the pictures look like a workstation's.
QByteArray offscreenPlatform(const QTemporaryDir &dir)
{
    // The returned spec points the offscreen platform at this file; the spec is returned even if
    // the file could not be written.
    const QString path = dir.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": 1280, "height": 800,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return "offscreen:configfile=" + path.toLocal8Bit();
}

QWidget *topLevel(const QString &name)
{
    // Only a visible window counts, so a main window that exists but is not shown yet is passed
    // over.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        QTextStream(stderr) << "uso: siops-screenshots PASTA\n";
        return 2;
    }
    QTemporaryDir work;
    // Set before SiopsApplication is constructed, because the platform plugin is chosen during
    // that construction.
    qputenv("QT_QPA_PLATFORM", offscreenPlatform(work));
    SiopsApplication app(argc, argv);
    const QString output = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(output);

    QString installation;
    try {
        installation = buildInstallation(work.filePath(QStringLiteral("demo")));
    } catch (const std::exception &error) {
        QTextStream(stderr) << "falha ao montar a instalação: " << error.what() << '\n';
        return 1;
    }

    bool saved = false;
    // Polls every 50 ms until the main window is visible, saves its picture and closes it so the
    // run can finish. Since shoot is captured by reference, it can reschedule itself.
    std::function<void()> shoot = [&] {
        QWidget *main = topLevel(QStringLiteral("frmPrincipalSIOPS2017"));
        if (!main) {
            QTimer::singleShot(50, shoot);
            return;
        }
        const QString file = QDir(output).filePath(QStringLiteral("main_window.png"));
        saved = main->grab().save(file);
        QTextStream(stdout) << file << '\n';
        main->close();
    };
    QTimer::singleShot(200, shoot);

    const int status = runApplication({QStringLiteral("Zs"), QStringLiteral("ADMINISTRADOR")},
                                      InstallationConfig(installation));
    // Fails if the run ended with a non-zero status or the picture was never saved, for example
    // when the window never appeared.
    return status == 0 && saved ? 0 : 1;
}
