#include "bimestral.h"

#include "terminal_run_user.h"

#include "config/ini_file.h"
#include "db/data_module.h"
#include "errors/debugger.h"
#include "errors/error_translation.h"
#include "generation/bimester_items.h"
#include "generation/bimonthly_run.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>
#include <optional>

#include <unistd.h>

namespace {

int usage(QTextStream &err)
{
    err << "uso: siops-gerar [--instalacao PASTA] bimestral --bimestre N [--entidade CODIGO] [--municipio CODIGO]\n"
           "       [--versao VERSAO] [--saida PASTA] [--sem-receitas] [--sem-despesas]\n";
    return 2;
}

struct Options {
    int bimester = 0;
    std::optional<QString> entidade, municipio, versao, saida;
    bool receitas = true;
    bool despesas = true;
};

// False on a usage error.
bool parse(const QStringList &args, Options &o)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--sem-receitas")) {
            o.receitas = false;
            continue;
        }
        if (a == QLatin1String("--sem-despesas")) {
            o.despesas = false;
            continue;
        }
        if (i + 1 >= args.size())
            return false;
        const QString value = args[++i];
        if (a == QLatin1String("--bimestre")) {
            bool ok = false;
            o.bimester = value.toInt(&ok);
            if (!ok || o.bimester < 1 || o.bimester > 6)
                return false;
        } else if (a == QLatin1String("--entidade")) {
            o.entidade = value;
        } else if (a == QLatin1String("--municipio")) {
            o.municipio = value;
        } else if (a == QLatin1String("--versao")) {
            o.versao = value;
        } else if (a == QLatin1String("--saida")) {
            o.saida = value;
        } else {
            return false;
        }
    }
    return o.bimester != 0;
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

} // namespace

int bimestral(CliContext &context)
{
    Options o;
    if (!parse(context.args, o))
        return usage(context.err);

    const bool progress = context.err.string() == nullptr && isatty(STDERR_FILENO);
    TerminalRunUser user(context.out, context.err, progress);
    try {
        Tdm dm(context.config);
        const IniFile ini(context.config.RetornaPasta(QStringLiteral("D")) + QStringLiteral("SIOPSZOPA.INI"));
        const QString section = QStringLiteral("SIOPS");

        BimonthlyParams p;
        p.bimesterIndex = o.bimester - 1;
        p.bimesterText = bimesterItems().at(p.bimesterIndex);
        p.edEmpresa = o.entidade.value_or(ini.readString(section, QStringLiteral("EMPRESA")));
        p.lblNome = o.entidade ? entityName(dm, *o.entidade) : ini.readString(section, QStringLiteral("NOME"));
        p.edIBGE = o.municipio.value_or(ini.readString(section, QStringLiteral("IBGE")));
        p.edVersao = o.versao.value_or(ini.readString(section, QStringLiteral("VERSAO")));
        p.edCaminho = o.saida.value_or(ini.readString(section, QStringLiteral("CAMINHO")));
        p.chReceitas = o.receitas;
        p.chDespesas = o.despesas;

        BimonthlyRun run(dm, user);
        switch (run.run(p)) {
        case RunOutcome::Success:
            return 0;
        case RunOutcome::Refused:
        case RunOutcome::CatalogueMissing:
            return 1;
        case RunOutcome::ValueFileFailed:
            return 3;
        case RunOutcome::SilentStop:
            context.err << "A base de dados do exercício seguinte não foi encontrada.\n";
            return 4;
        }
        return 3;
    } catch (const AppError &e) {
        context.err << TerminalRunUser::asLines(translated(context.config, e)) << '\n';
        return 3;
    } catch (const std::exception &e) {
        context.err << TerminalRunUser::asLines(QStringLiteral("O seguinte erro ocorreu.\rErro:") + QString::fromLocal8Bit(e.what()))
                    << '\n';
        return 3;
    }
}
