/*
 * Turns an installation's start-up problems into one OpenFailure: a kind, a Portuguese cause line
 * and advice. configurationFailure checks the INI file and its keys without touching the database.
 * databaseFailure opens and closes a test connection, then classifies any exception by type, by
 * whether a local file exists, and by the engine's status code and message text. A default
 * OpenFailure, kind None, means success in both.
 */
#include "open_failure.h"

#include "data_module.h"
#include "fb_connection.h"
#include "client_library.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

OpenFailure failure(FailureKind kind, const QString &text, const QString &advice = {})
{
    return OpenFailure{kind, text, advice};
}

QString serverAdvice(const InstallationConfig &config)
{
    // The server key is named in the advice only when it is set, so a local installation gets the
    // plain wording.
    const QString server = config.value(QStringLiteral("Servidor")).trimmed();
    const QString where = server.isEmpty() ? QStringLiteral("no servidor")
                                           : QStringLiteral("no servidor \"%1\" (chave Servidor do ZOPA.INI)").arg(server);
    return QStringLiteral("Confira se o servidor está ligado e na rede e se o serviço do Firebird está em execução %1; "
                          "depois abra o programa de novo.")
        .arg(where);
}

// Where the folder came from says what to correct: a program outside the
// suite's folder (/usr/bin) was pointed at the wrong one.
QString iniMissingAdvice(InstallationSource source, const QString &folder)
{
    // Environment and Option name the folder they pointed to; any other source falls through to
    // the program-folder advice below.
    switch (source) {
    case InstallationSource::Environment:
        return QStringLiteral("A variável de ambiente %1 indica a pasta %2, que não tem o ZOPA.INI: corrija a "
                              "variável para a pasta da suíte, a que contém o ZOPA.INI.")
            .arg(QLatin1String(kInstallationVariable), folder);
    case InstallationSource::Option:
        return QStringLiteral("A opção --instalacao indica a pasta %1, que não tem o ZOPA.INI: indique a pasta da "
                              "suíte, a que contém o ZOPA.INI.")
            .arg(folder);
    case InstallationSource::ProgramFolder: break;
    }
    return QStringLiteral("O programa deve estar na pasta da suíte, a que contém o ZOPA.INI: instale-o nessa pasta, "
                          "ou copie para cá o ZOPA.INI da suíte.");
}

} // namespace

OpenFailure configurationFailure(const InstallationConfig &config)
{
    const QString iniPath = config.iniPath();
    // A missing INI stops at once, since no key can be read from it.
    if (!QFileInfo(iniPath).isFile()) {
        const QString folder = QDir::toNativeSeparators(QFileInfo(iniPath).absolutePath());
        return failure(FailureKind::IniMissing, QStringLiteral("ZOPA.INI não encontrado (procurado em %1)").arg(folder),
                       iniMissingAdvice(config.source(), folder));
    }
    const QString fix = QStringLiteral("Corrija a chave no arquivo %1.").arg(QDir::toNativeSeparators(iniPath));
    const QString ano = config.value(QStringLiteral("Ano")).trimmed();
    // Keys are checked in order and the first bad one is reported. The year must be exactly four
    // digits after trimming, so " 2017 " passes and "17" fails.
    static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
    if (!year.match(ano).hasMatch())
        return failure(FailureKind::WrongKey,
                       QStringLiteral("Chave Ano da seção ZOPA inválida: \"%1\" (esperado o ano do exercício, como 2017)")
                           .arg(ano),
                       fix);
    if (config.value(QStringLiteral("Caminho_Base_Dados")).trimmed().isEmpty())
        return failure(FailureKind::WrongKey, QStringLiteral("Chave Caminho_Base_Dados da seção ZOPA ausente ou vazia"),
                       fix);
    // The server folder is required only when a server is named.
    if (!config.value(QStringLiteral("Servidor")).trimmed().isEmpty()
        && config.value(QStringLiteral("Diretorio_Servidor")).trimmed().isEmpty())
        return failure(FailureKind::WrongKey,
                       QStringLiteral("Chave Diretorio_Servidor da seção ZOPA ausente ou vazia (instalação com servidor)"),
                       fix);
    return {};
}

OpenFailure databaseFailure(const InstallationConfig &config, const QString &database)
{
    try {
        FbConnection test;
        // The connection is closed at once; only whether it opens matters.
        test.open(DbLogin::fromConfig(config).connectionTo(database));
        test.close();
        return {};
    } catch (const ClientLibraryError &e) {
        // A client library that does not load is reported with its own text, before any database
        // classification.
        return failure(FailureKind::ClientLibrary, e.text());
    } catch (const AppError &e) {
        // A path without a colon has no host prefix, so it is local. A drive path such as
        // C:\DADOS\BASE.FDB has a colon but is absolute on Windows, so it also counts as local. A
        // missing local file is reported before the status code is looked at.
        const bool local = !database.contains(QLatin1Char(':')) || QFileInfo(database).isAbsolute();
        if (local && !QFileInfo::exists(database))
            return failure(FailureKind::FileMissing, QStringLiteral("o arquivo não existe"),
                           QStringLiteral("Confira as chaves Ano e Caminho_Base_Dados do ZOPA.INI: a base do exercício "
                                          "deve estar na pasta que elas indicam."));
        // The engine's status code picks the kind; a code not listed here falls to the generic
        // message after the switch.
        switch (e.statusCode()) {
        case 335544472L:
            return failure(FailureKind::LoginRefused, QStringLiteral("usuário ou senha do banco de dados recusados"),
                           QStringLiteral("Confira o usuário e a senha do banco de dados: chaves Usuario_Banco e "
                                          "Senha_Banco do ZOPA.INI, ou as variáveis ZOPA_DB_USER e ZOPA_DB_PASSWORD."));
        case 335544721L:
        case 335544726L:
        case 335544727L:
            return failure(FailureKind::ServerDown, QStringLiteral("o servidor de banco de dados não respondeu"),
                           serverAdvice(config));
        case 335544323L:
            return failure(FailureKind::Damaged,
                           QStringLiteral("o arquivo não é uma base de dados válida (danificado?)"),
                           QStringLiteral("Restaure a base de uma cópia de segurança ou chame o suporte."));
        case 335544344L:
            // One I/O code for several faults; the operation in its text tells them apart.
            if (e.text().contains(QLatin1String("during \"lock\"")) || e.text().contains(QLatin1String("already opened")))
                return failure(FailureKind::InUse,
                               QStringLiteral("o arquivo existe e está em uso por outro programa (o programa de janelas "
                                              "desta instalação, por exemplo): feche esse programa, ou use um servidor "
                                              "Firebird para que várias estações usem a base ao mesmo tempo"));
            if (e.text().contains(QLatin1String("during \"read\"")))
                return failure(FailureKind::Damaged,
                               QStringLiteral("o arquivo está incompleto ou danificado (a leitura falhou)"),
                               QStringLiteral("Restaure a base de uma cópia de segurança ou chame o suporte."));
            // Neither operation was found in the text, so the cause is given as access or use by
            // another program.
            return failure(FailureKind::Other,
                           QStringLiteral("o arquivo não pôde ser aberto (sem permissão de acesso ou em uso por outro "
                                          "programa)"),
                           QStringLiteral("Confira se este usuário do Windows pode ler e gravar a pasta da base e se "
                                          "nenhum outro programa a mantém aberta."));
        default: break;
        }
        // The server's first message line; it never carries the password.
        return failure(FailureKind::Other,
                       QStringLiteral("erro do banco de dados: ") + e.text().section(QLatin1Char('\n'), 0, 0),
                       QStringLiteral("Anote esta mensagem e chame o suporte."));
    } catch (const std::exception &e) {
        // Any other exception carries no status code; its what() text, read as local 8-bit, is
        // shown whole.
        return failure(FailureKind::Other, QStringLiteral("erro do banco de dados: ") + QString::fromLocal8Bit(e.what()),
                       QStringLiteral("Anote esta mensagem e chame o suporte."));
    }
}
