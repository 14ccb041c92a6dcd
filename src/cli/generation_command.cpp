#include "generation_command.h"

#include "terminal_run_user.h"

#include "config/ini_file.h"
#include "db/data_module.h"
#include "errors/debugger.h"
#include "errors/error_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <exception>

#include <unistd.h>

namespace {

// One parameter in force and where it came from.
void printParameter(QTextStream &out, const char *label, const QString &value, bool fromOption, const char *option,
                    const QString &parameterFile)
{
    out << "  " << label << ": " << (value.isEmpty() ? QStringLiteral("(vazio)") : value) << "  ("
        << (fromOption ? QStringLiteral("opção ") + QLatin1String(option)
                       : QStringLiteral("arquivo de parâmetros ") + QDir::toNativeSeparators(parameterFile))
        << ")\n";
}

// The entity's name as the entity search would fill it; empty when the code is
// blank, not a number or unknown.
QString entityName(Tdm &dm, const QString &code)
{
    bool ok = false;
    const int empresa = code.trimmed().toInt(&ok);
    if (!ok)
        return {};
    const MemTable t = dm.Conexao().query(QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"),
                                          {{QStringLiteral("EMPRESA"), empresa}});
    return t.isEmpty() ? QString() : t.text(0, QStringLiteral("NOME"));
}

// The message the application's handler would show for the error.
QString translated(const InstallationConfig &config, const AppError &e)
{
    ErrorContext context;
    context.programFileName = QCoreApplication::instance()
        ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
        : QStringLiteral("siops-gerar");
    context.debuggerAttached = debuggerAttached();
    context.support = SupportSettings::read([&config](const QString &key) { return config.value(key); });
    const ErrorTranslation t = translateError(e.kind(), e.statusCode(), e.text(), context);
    // A terminal never drops an error quietly.
    return t.message ? t.message->text : QStringLiteral("O seguinte erro ocorreu.\rErro:") + e.text();
}

// A folder typed relative to the current folder, made absolute in the
// platform's notation; a blank one stays blank for the run's own refusal.
QString absoluteFolder(const QString &typed)
{
    if (typed.trimmed().isEmpty() || !QDir::isRelativePath(typed))
        return typed;
    const bool separatorTyped = typed.endsWith(QLatin1Char('/')) || typed.endsWith(QLatin1Char('\\'));
    QString folder = QDir::toNativeSeparators(QDir::cleanPath(QDir::current().absoluteFilePath(typed)));
    if (separatorTyped && !folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

} // namespace

QString parseGenerationOptions(const QStringList &args, bool withBimester, GenerationOptions &o)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
            return {};
        }
        if (a == QLatin1String("--sem-receitas")) {
            o.receitas = false;
            continue;
        }
        if (a == QLatin1String("--sem-despesas")) {
            o.despesas = false;
            continue;
        }
        if (a == QLatin1String("--verificar")) {
            o.verificar = true;
            continue;
        }
        const bool known = (withBimester && a == QLatin1String("--bimestre")) || a == QLatin1String("--entidade")
            || a == QLatin1String("--municipio") || a == QLatin1String("--versao") || a == QLatin1String("--saida");
        if (!known)
            return QStringLiteral("Opção desconhecida: %1").arg(a);
        if (i + 1 >= args.size())
            return QStringLiteral("A opção %1 precisa de um valor.").arg(a);
        const QString value = args[++i];
        if (a == QLatin1String("--bimestre")) {
            bool ok = false;
            const int number = value.toInt(&ok);
            if (!ok || number < 1 || number > 6)
                return QStringLiteral("Bimestre inválido: \"%1\". Informe um número de 1 a 6.").arg(value);
            o.bimester = Bimester::fromNumber(number);
        } else if (a == QLatin1String("--entidade")) {
            o.entidade = value;
        } else if (a == QLatin1String("--municipio")) {
            o.municipio = value;
        } else if (a == QLatin1String("--versao")) {
            o.versao = value;
        } else {
            o.saida = value;
        }
    }
    if (withBimester && !o.bimester.isChosen())
        return QStringLiteral("Informe o bimestre: --bimestre N (1 a 6).");
    return {};
}

int generationUsage(QTextStream &err, const QString &problem, const char *usage)
{
    if (!problem.isEmpty())
        err << problem << '\n';
    err << usage;
    return 2;
}

namespace {

// Entity, municipality, version and folder: each option given, else the
// parameter file's key, as the window would show it.
GenerationParams givenOrRemembered(const GenerationOptions &o, const IniFile &ini, const QString &versionKey)
{
    const QString section = QStringLiteral("SIOPS");
    GenerationParams p;
    p.entity = o.entidade.value_or(ini.readString(section, QStringLiteral("EMPRESA")));
    p.municipality = o.municipio.value_or(ini.readString(section, QStringLiteral("IBGE")));
    p.version = o.versao.value_or(ini.readString(section, versionKey));
    // The window resolves a relative folder against its own working folder, so
    // what is remembered must not depend on where the command was started.
    p.folder = o.saida ? absoluteFolder(*o.saida) : ini.readString(section, QStringLiteral("CAMINHO"));
    return p;
}

} // namespace

GenerationParams resolveParameters(const GenerationOptions &o, Tdm &dm, const QString &parameterFile,
                                   const QString &versionKey, QTextStream &out,
                                   const std::function<void(QTextStream &)> &printFirst)
{
    const IniFile ini(parameterFile);
    GenerationParams p = givenOrRemembered(o, ini, versionKey);
    p.entityName = o.entidade ? entityName(dm, *o.entidade) : ini.readString(QStringLiteral("SIOPS"), QStringLiteral("NOME"));
    p.revenue = o.receitas;
    p.expenses = o.despesas;
    p.verifyOnly = o.verificar;

    // A scheduled run must not silently take the window's last choice.
    out << "Parâmetros:\n";
    if (printFirst)
        printFirst(out);
    const QString entity = p.entity.trimmed().isEmpty()
        ? QStringLiteral("(vazio: todas as entidades)")
        : p.entity + (p.entityName.isEmpty() ? QString() : QStringLiteral(" - ") + p.entityName);
    printParameter(out, "Entidade", entity, bool(o.entidade), "--entidade", parameterFile);
    printParameter(out, "Município", p.municipality, bool(o.municipio), "--municipio", parameterFile);
    printParameter(out, "Versão", p.version, bool(o.versao), "--versao", parameterFile);
    printParameter(out, "Pasta de saída", p.folder, bool(o.saida), "--saida", parameterFile);
    out << "  Exportar: " << (p.revenue ? "receitas " : "") << (p.expenses ? "despesas" : "")
        << (!p.revenue && !p.expenses ? "nada" : "") << "\n";
    if (p.verifyOnly)
        out << "  Somente verificação (--verificar): nenhum arquivo será gravado.\n";
    out.flush();
    return p;
}

int runGeneration(CliContext &context, TerminalRunUser &user, const std::function<RunOutcome(Tdm &dm)> &body,
                  const std::function<QString(const QString &reason)> &keepStartFailure)
{
    try {
        Tdm dm(context.config);
        const RunOutcome outcome = body(dm);
        user.listFiles();
        user.listFindings(outcome == RunOutcome::Success);
        switch (outcome) {
        case RunOutcome::Success:
            return 0;
        case RunOutcome::Busy:
            return 5;
        case RunOutcome::Refused:
        case RunOutcome::CatalogueMissing:
            return 1;
        case RunOutcome::ValueFileFailed:
            return 3;
        case RunOutcome::SilentStop:
            return 4;
        }
        return 3;
    } catch (const FatalStartupError &e) {
        user.listFiles();
        user.listFindings(false);
        // A run stopped before it began keeps its history line like any other.
        const QString reason = e.busy() ? e.busyText()
            : e.cause().isEmpty()        ? e.text()
                                         : e.text() + QStringLiteral(" (") + e.cause() + QLatin1Char(')');
        if (keepStartFailure)
            if (const QString lost = keepStartFailure(reason); !lost.isEmpty())
                context.err << "O registro desta geração no histórico não pôde ser gravado: " << lost << '\n';
        // Another program holds a local installation's database: busy, so a
        // scheduler may try again later.
        if (e.busy()) {
            context.err << TerminalRunUser::asLines(e.busyText()) << '\n';
            return 5;
        }
        context.err << TerminalRunUser::asLines(e.text()) << '\n';
        // The terminal adds what the window's message leaves out. The name as
        // configured, as diagnostico gives it: a server's is host/port:path,
        // whose slashes are not this workstation's to change.
        if (!e.database().isEmpty())
            context.err << "Banco de dados: " << e.database() << " - " << e.cause() << '\n';
        else if (!e.cause().isEmpty())
            // The configuration stopped it before any database was named.
            context.err << "Configuração: " << e.cause() << '\n';
        if (!e.advice().isEmpty())
            context.err << "O que fazer: " << e.advice() << '\n';
        return 3;
    } catch (const AppError &e) {
        user.listFiles();
        user.listFindings(false);
        context.err << TerminalRunUser::asLines(translated(context.config, e)) << '\n';
        return 3;
    } catch (const std::exception &e) {
        user.listFiles();
        user.listFindings(false);
        context.err << TerminalRunUser::asLines(QStringLiteral("O seguinte erro ocorreu.\rErro:") + QString::fromLocal8Bit(e.what()))
                    << '\n';
        return 3;
    }
}

int generationCommand(CliContext &context, bool withBimester, const char *usage,
                      const std::function<RunOutcome(Tdm &dm, const GenerationOptions &o, TerminalRunUser &user,
                                                     const QString &parameterFile)> &run)
{
    GenerationOptions o;
    const QString problem = parseGenerationOptions(context.args, withBimester, o);
    if (o.help) {
        context.out << usage;
        return 0;
    }
    if (!problem.isEmpty())
        return generationUsage(context.err, problem, usage);

    // Progress only on a real terminal, never into a test's stream.
    const bool progress = context.err.string() == nullptr && isatty(STDERR_FILENO);
    TerminalRunUser user(context.out, context.err, progress);
    user.setVerifyOnly(o.verificar);
    const auto keepStartFailure = [&](const QString &reason) -> QString {
        if (o.verificar)
            return {};   // a verification keeps no history
        QString folderD;
        try {
            folderD = context.config.RetornaPasta(QStringLiteral("D"));
        } catch (const std::exception &) {
            return {};   // no folder D, no history: the message already says why
        }
        // What the run was asked, as the run would take it.
        const GenerationParams p =
            givenOrRemembered(o, IniFile(folderD + QStringLiteral("SIOPSZOPA.INI")),
                              withBimester ? QStringLiteral("VERSAO") : QStringLiteral("VERSAO_ANUAL"));
        RunHistoryKeeper keeper;
        keeper.describe({withBimester ? QStringLiteral("bimestral") : QStringLiteral("anual"),
                         withBimester ? o.bimester.period() : context.config.value(QStringLiteral("Ano")).trimmed(),
                         p.municipality, p.entity.trimmed(), p.version,
                         p.folder.isEmpty() ? QString() : QFileInfo(p.folder).absoluteFilePath()});
        return keeper.stopped(folderD, reason);
    };
    return runGeneration(
        context, user,
        [&](Tdm &dm) {
            return run(dm, o, user, context.config.RetornaPasta(QStringLiteral("D")) + QStringLiteral("SIOPSZOPA.INI"));
        },
        keepStartFailure);
}
