/*
 * Checks how the application's error host turns exceptions into user messages, using a
 * MessageRecorder to capture what the message service would show. Each case builds a FreshHandler
 * first, so no error handler or host object is left over from an earlier case. Some cases call the
 * host directly through instance(). Others install the application-wide handler and raise
 * exceptions from inside a Thrower's event handler. The last case checks that a configuration
 * lookup installs that handler through a hook and never makes a second host.
 */
#include "app/app_exception.h"
#include "app/siops_application.h"

#include "app/message_service.h"
#include "config/installation_config.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>

#include "app/qt_print.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// Removes the handler and its host so each test starts from a bare application.
struct FreshHandler {
    // The host is looked up under qApp by its object name and deleted, so a reconnect callback or
    // support source set in an earlier case cannot leak into this one.
    FreshHandler()
    {
        SiopsApplication::setUnhandledErrorHandler({});
        delete qApp->findChild<TfrmAppException *>(QStringLiteral("frmAppException"));
    }
    ~FreshHandler()
    {
        // The before-locate hook is set only by the last case, and it is cleared here so that
        // configuration lookups in later tests do not install the handler.
        InstallationConfig::setBeforeLocateHook({});
        SiopsApplication::setUnhandledErrorHandler({});
        delete qApp->findChild<TfrmAppException *>(QStringLiteral("frmAppException"));
    }
};

// An object whose event handler fails.
class Thrower : public QObject {
public:
    explicit Thrower(std::function<void()> fail) : m_fail(std::move(fail)) {}
    // Only QEvent::User runs the failure; every other event goes to QObject::event, so the object
    // works normally otherwise. When m_fail throws, the return is never reached.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            m_fail();
        return QObject::event(event);
    }

private:
    std::function<void()> m_fail;
};

TEST(AppException, ShowsTheTranslationThroughTheMessageService)
{
    FreshHandler fresh;
    MessageRecorder recorder;
    TfrmAppException *host = TfrmAppException::instance();

    // The first message is checked only for caption, icon and buttons. For the other two, the text
    // is a fixed prefix, a \r, and the exception's own text.
    host->AppException(DatasetError(QStringLiteral("Key violation")));
    host->AppException(std::runtime_error("disco cheio"));
    host->AppException(std::bad_alloc());

    ASSERT_EQ(3, recorder.count());
    EXPECT_EQ(QStringLiteral("Atenção"), recorder.messages()[0].caption);
    EXPECT_EQ(MessageIcon::Warning, recorder.messages()[0].icon);
    EXPECT_EQ(MessageButtons::Ok, recorder.messages()[0].buttons);
    EXPECT_EQ(QStringLiteral("O seguinte erro ocorreu.\rErro:disco cheio"), recorder.messages()[1].text);
    EXPECT_EQ(MessageIcon::Information, recorder.messages()[1].icon);
    EXPECT_EQ(QStringLiteral("O seguinte erro ocorreu.\rErro:std::bad_alloc"), recorder.messages()[2].text);
}

TEST(AppException, SilentAbortAndUnknownStatusShowNothing)
{
    FreshHandler fresh;
    MessageRecorder recorder;
    TfrmAppException *host = TfrmAppException::instance();

    host->AppException(SilentAbort());
    // As the case's name says, a silent abort and a server status the host has no text for add
    // nothing to the recorder.
    host->AppException(AppError(ErrorKind::ServerStatus, QStringLiteral("x"), 335544400));

    EXPECT_EQ(0, recorder.count());
}

TEST(AppException, SupportContactsComeFromTheSource)
{
    FreshHandler fresh;
    MessageRecorder recorder;
    TfrmAppException *host = TfrmAppException::instance();
    // The source gives a name and an address with an empty third field, and both appear in the
    // corruption message.
    host->setSupportSource([] { return SupportSettings{QStringLiteral("Ana"), QStringLiteral("ana@ex.br"), {}}; });

    host->AppException(AppError(ErrorKind::ServerStatus, QString(), 335544404));

    EXPECT_EQ(QStringLiteral("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate Ana\rou email ana@ex.br"),
              recorder.last().text);
}

TEST(AppException, LostConnectionReconnectsOnceAndSurvivesAFailure)
{
    FreshHandler fresh;
    MessageRecorder recorder;
    TfrmAppException *host = TfrmAppException::instance();
    const DatasetError lost(QStringLiteral("Unable to complete network request"));

    host->AppException(lost);   // no data module: only the message
    EXPECT_EQ(1, recorder.count());

    int reconnects = 0;
    host->setReconnect([&reconnects] { ++reconnects; });
    // With a reconnect callback set, the same lost-connection error calls it once and still shows
    // the message with its connection-failure prefix.
    host->AppException(lost);
    EXPECT_EQ(1, reconnects);
    EXPECT_EQ(2, recorder.count());
    EXPECT_EQ(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request"),
              recorder.last().text);

    // A reconnect that throws must neither escape AppException nor stop the message; the count
    // still rises to three.
    host->setReconnect([&reconnects] {
        ++reconnects;
        throw DatabaseError(QStringLiteral("Unable to complete network request to host"), 335544721);
    });
    host->AppException(lost);
    EXPECT_EQ(2, reconnects);
    EXPECT_EQ(3, recorder.count());

    // A different dataset error never calls the reconnect, so the count stays at two.
    host->AppException(DatasetError(QStringLiteral("Record/Key deleted")));
    EXPECT_EQ(2, reconnects);
}

TEST(AppException, NotifyHandsWhatAnEventHandlerThrowsToTheHandler)
{
    FreshHandler fresh;
    MessageRecorder recorder;
    installAppExceptionHandler();

    Thrower datasetFailure([] { throw DatasetError(QStringLiteral("Record/Key deleted")); });
    QEvent event(QEvent::User);
    // The test expects false, because the throw skips the event handler's own return.
    EXPECT_FALSE(QCoreApplication::sendEvent(&datasetFailure, &event));

    Thrower silent([] { throw SilentAbort(); });
    QCoreApplication::sendEvent(&silent, &event);

    Thrower posted([] { throw GeneralError(QStringLiteral("Não é possível criar o diretório: /x/")); });
    // A posted event reaches the handler only once processEvents delivers it.
    QCoreApplication::postEvent(&posted, new QEvent(QEvent::User));
    QCoreApplication::processEvents();

    // Two messages are expected because the silent abort added none.
    ASSERT_EQ(2, recorder.count());
    EXPECT_EQ(QStringLiteral("Este registro foi excluído por outro usuário!!"), recorder.messages()[0].text);
    EXPECT_EQ(QStringLiteral("O seguinte erro ocorreu.\rErro:Não é possível criar o diretório: /x/"),
              recorder.messages()[1].text);
}

TEST(AppException, TheFirstConfigurationLookupInstallsTheHandler)
{
    FreshHandler fresh;
    ASSERT_FALSE(SiopsApplication::hasUnhandledErrorHandler());
    InstallationConfig::setBeforeLocateHook(installAppExceptionHandler);

    QTemporaryDir folder;
    InstallationConfig config(folder.path());
    // Every environment variable reads as empty, so the test run's own environment cannot steer
    // the lookup.
    config.setEnvironment([](const QString &) { return QString(); });
    config.LocalizaIni();

    EXPECT_TRUE(SiopsApplication::hasUnhandledErrorHandler());
    const auto hosts = qApp->findChildren<TfrmAppException *>(QStringLiteral("frmAppException"));
    EXPECT_EQ(1, hosts.size());
    config.LocalizaIni();   // every lookup installs again, never a second host
    EXPECT_EQ(1, qApp->findChildren<TfrmAppException *>(QStringLiteral("frmAppException")).size());
}

} // namespace
