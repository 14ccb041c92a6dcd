/*
 * Builds and runs the program. It sets the application title, locale, style and font, and
 * registers the error handler's installer to run before the first configuration lookup. It then
 * constructs the data module, ending with status 1 if that fails. Next it wires the main window's
 * factories and dialog runners to that module and gives the exception host its reconnect,
 * support-settings and message-owner hooks. Finally it runs the event loop. Every lambda captures
 * dm, config or the window by reference, so none of them is valid beyond this function's frame.
 */
#include "startup.h"

#include "main_window.h"

#include "app/app_exception.h"
#include "app/image_module.h"
#include "app/message_service.h"
#include "app/program_font.h"
#include "app/siops_application.h"
#include "app/user_action.h"
#include "app/wait_window.h"
#include "config/installation_config.h"
#include "db/data_module.h"

// The composition root: start-up hands the main window the factories that
// open the subsystems' windows.
#include "generation/ui/gerar_anual_window.h"
#include "generation/ui/gerar_bimestral_window.h"
#include "parameters/ui/vinculo_dialog.h"
#include "relationship/ui/relacionar_window.h"

#include <QApplication>
#include <QLocale>

#include <optional>

namespace {

// Uses only the first row of the client query; an empty result yields a default record with empty
// fields instead of an error.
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

    // Held in an optional so the data module can be built inside the try block and still outlive
    // it for the rest of the function.
    std::optional<Tdm> dm;
    try {
        dm.emplace(config);
    } catch (const FatalStartupError &fatal) {
        // No terminal to look at on a workstation: the window says why.
        showMessage(nullptr, QStringLiteral("Erro na Base de Dados"), fatal.busy() ? fatal.busyText() : fatal.explained(),
                    MessageIcon::Error);
        return 1;
    } catch (const std::exception &error) {
        // Without its data module the program cannot go on: translate and end.
        SiopsApplication::handleUnhandledError(error);
        return 1;
    }

    // The window exists only after the data module did, so every factory below can dereference dm
    // without a check.
    TfrmPrincipalSIOPS2017 mainWindow(launchArgs);
    mainWindow.setProgramFiles(config.programFolder(), QCoreApplication::applicationFilePath());
    mainWindow.setClientSource([&dm] { return readClient(*dm); });
    // The suite's user (launch argument 2) is who a run's lock names.
    const QString suiteUser = launchArgs.value(1);
    mainWindow.setBimonthlyWindowFactory([&dm, suiteUser](QWidget *parent) {
        auto *window = new TfrmGerarBimestral(*dm, parent);
        window->setSuiteUser(suiteUser);
        return window;
    });
    mainWindow.setAnnualWindowFactory([&dm, suiteUser](QWidget *parent) {
        auto *window = new TfrmGerarAnual(*dm, parent);
        window->setSuiteUser(suiteUser);
        return window;
    });
    mainWindow.setFundingSourceDialog([&dm](QWidget *parent) {
        userAction([&] {
            TFrmVinculo dialog(dm->Conexao(), parent);
            dialog.exec();
        });
    });
    mainWindow.setRelationshipEditor([&dm](QWidget *parent, RelationshipMode mode) {
        // Maps the menu mode onto the editor page one to one; any mode other than Receita or
        // Despesa falls through to Deducao.
        const RelationshipPage page = mode == RelationshipMode::Receita ? RelationshipPage::Receita
                                      : mode == RelationshipMode::Despesa ? RelationshipPage::Despesa
                                                                          : RelationshipPage::Deducao;
        // userAction wraps the modal editor as it does the funding-source dialog above.
        userAction([&] { runRelationshipEditor(*dm, parent, page); });
    });
    // Queued, so quit runs only after the close handling has returned to the event loop rather
    // than from inside it.
    QObject::connect(&mainWindow, &TfrmPrincipalSIOPS2017::closed, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    // Declared after dm and mainWindow, so it is destroyed before them, and the host drops its
    // callbacks into both before they go away.
    HandlerWiring wiring{TfrmAppException::instance()};
    wiring.host->setReconnect([&dm] { dm->reconnect(); });
    wiring.host->setSupportSource([&config] {
        return SupportSettings::read([&config](const QString &key) { return config.value(key); });
    });
    wiring.host->setMessageOwner(&mainWindow);

    TDMImg DMImg(qApp);
    // Declared after the main window, its parent, so it is destroyed first and leaves the parent's
    // child list before the window is torn down.
    TfrmAguardeVista frmAguardeVista(&mainWindow);

    mainWindow.show();
    const int status = QApplication::exec();
    // A refused launch marker closes the window normally, so exec would return 0; the refusal is
    // turned into status 1 here.
    return mainWindow.launchRefused() ? 1 : status;
}
