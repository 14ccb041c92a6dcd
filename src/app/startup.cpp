#include "startup.h"

#include "app_exception.h"
#include "image_module.h"
#include "main_window.h"
#include "message_service.h"
#include "program_font.h"
#include "siops_application.h"
#include "user_action.h"
#include "wait_window.h"

#include "config/installation_config.h"
#include "db/data_module.h"

// The one place where the shell reaches up to the windows of the subsystems:
// start-up hands the main window the factories that open them. Everything
// else in app/ stays below them.
#include "generation/ui/gerar_anual_window.h"
#include "generation/ui/gerar_bimestral_window.h"
#include "parameters/ui/vinculo_dialog.h"
#include "relationship/ui/relacionar_window.h"

#include <QApplication>
#include <QLocale>

#include <optional>

namespace {

ClientRecord readClient(Tdm &dm)
{
    const MemTable cadcli = dm.qrCliente();
    if (cadcli.isEmpty())
        return {};
    return ClientRecord{cadcli.text(0, QStringLiteral("clnt1")), cadcli.text(0, QStringLiteral("mexer"))};
}

// Detaches the handler from the data module when start-up unwinds.
struct HandlerWiring {
    TfrmAppException *host;
    ~HandlerWiring()
    {
        if (host) {
            host->setReconnect({});
            host->setSupportSource({});
            host->setMessageOwner(nullptr);
        }
    }
};

} // namespace

int runApplication(const QStringList &launchArgs, const InstallationConfig &config)
{
    QApplication::setApplicationName(QStringLiteral("Gerador de Arquivos - SIOPS"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication::setStyle(QStringLiteral("Fusion"));
    applyProgramFont(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));

    // The first configuration lookup (inside the data module) installs the
    // handler, before any database access.
    InstallationConfig::setBeforeLocateHook(installAppExceptionHandler);

    std::optional<Tdm> dm;
    try {
        dm.emplace(config);
    } catch (const FatalStartupError &fatal) {
        // No terminal to look at on a workstation: the window says why.
        showMessage(nullptr, QStringLiteral("Erro na Base de Dados"), fatal.explained(), MessageIcon::Error);
        return 1;
    } catch (const std::exception &error) {
        // Without its data module the program cannot go on: translate and end.
        SiopsApplication::handleUnhandledError(error);
        return 1;
    }

    TfrmPrincipalSIOPS2017 mainWindow(launchArgs);
    mainWindow.setProgramFiles(config.programFolder(), QCoreApplication::applicationFilePath());
    mainWindow.setClientSource([&dm] { return readClient(*dm); });
    mainWindow.setBimonthlyWindowFactory([&dm](QWidget *parent) { return new TfrmGerarBimestral(*dm, parent); });
    mainWindow.setAnnualWindowFactory([&dm](QWidget *parent) { return new TfrmGerarAnual(*dm, parent); });
    mainWindow.setFundingSourceDialog([&dm](QWidget *parent) {
        userAction([&] {
            TFrmVinculo dialog(dm->Conexao(), parent);
            dialog.exec();
        });
    });
    mainWindow.setRelationshipEditor([&dm](QWidget *parent, RelationshipMode mode) {
        const RelationshipPage page = mode == RelationshipMode::Receita ? RelationshipPage::Receita
                                      : mode == RelationshipMode::Despesa ? RelationshipPage::Despesa
                                                                          : RelationshipPage::Deducao;
        userAction([&] { runRelationshipEditor(*dm, parent, page); });
    });
    QObject::connect(&mainWindow, &TfrmPrincipalSIOPS2017::closed, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    HandlerWiring wiring{TfrmAppException::instance()};
    wiring.host->setReconnect([&dm] { dm->reconnect(); });
    wiring.host->setSupportSource([&config] {
        return SupportSettings::read([&config](const QString &key) { return config.value(key); });
    });
    wiring.host->setMessageOwner(&mainWindow);

    TDMImg DMImg(qApp);
    TfrmAguardeVista frmAguardeVista(&mainWindow);

    mainWindow.show();
    const int status = QApplication::exec();
    return mainWindow.launchRefused() ? 1 : status;
}
