// siops-gerar: the command-line front of the SIOPS file generation.
//
//   siops-gerar [--instalacao PASTA] <comando> [opções]
//
// The installation folder (the one that holds ZOPA.INI): --instalacao, else
// the environment variable ZOPA_INSTALACAO, else the executable's own folder.

#include "anual.h"
#include "bimestral.h"
#include "cli_command.h"
#include "console.h"
#include "diagnostico.h"
#include "historico.h"
#include "situacao.h"

#include "config/installation_config.h"
#include "config/installation_folder.h"
#include "errors/app_error.h"

#include <QCoreApplication>
#include <QDir>

#include <exception>

namespace {

struct CommandEntry {
    const char *name;
    CliCommand run;
};

// One entry per command.
const CommandEntry kCommands[] = {
    {"diagnostico", diagnostico},
    {"bimestral", bimestral},
    {"anual", anual},
    {"historico", historico},
    {"comparar", comparar},
    {"situacao", situacao},
};

// The usage on the given stream; exit status 2 on the error stream (a usage
// error), 0 when it was asked for.
int usage(QTextStream &stream, int status = 2)
{
    stream << "uso: siops-gerar [--instalacao PASTA] <comando> [opções]\n"
              "comandos:";
    for (const CommandEntry &c : kCommands)
        stream << " " << c.name;
    stream << "\n"
              "  siops-gerar bimestral --help   opções da geração bimestral\n"
              "  siops-gerar anual --help       opções da geração anual\n"
              "  siops-gerar historico          as gerações guardadas na pasta HISTORICO\n"
              "  siops-gerar comparar [ID [ID]] o que mudou entre duas gerações do mesmo período\n"
              "  siops-gerar situacao [--ano AAAA]  o exercício: última geração e prazo de cada bimestre\n"
              "sem --instalacao: a pasta da variável ZOPA_INSTALACAO, senão a pasta do programa\n";
#ifdef Q_OS_WIN
    // No man on Windows: the installer puts the manual beside the program.
    stream << "manual: "
           << QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/siops-gerar-manual.txt"))
           << " (e o guia de instalação: siops-instalacao.txt, na mesma pasta)\n";
#else
    stream << "manual: man siops-gerar\n";
#endif
    return status;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    prepareConsoleOutput();
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = app.arguments().mid(1);
    QString named;
    if (!args.isEmpty() && args.first() == QLatin1String("--instalacao")) {
        if (args.size() < 2)
            return usage(err);
        named = args[1];
        args = args.mid(2);
    }
    const InstallationFolder installation = locateInstallationFolder(named, QCoreApplication::applicationDirPath());
    if (args.isEmpty())
        return usage(err);
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))
        return usage(out, 0);

    const QString name = args.takeFirst();
    for (const CommandEntry &c : kCommands) {
        if (name != QLatin1String(c.name))
            continue;
        const InstallationConfig config(installation);
        CliContext context{config, args, out, err};
        try {
            return c.run(context);
        } catch (const AppError &e) {
            err << e.text() << "\n";
            return 3;
        } catch (const std::exception &e) {
            err << e.what() << "\n";
            return 3;
        }
    }
    return usage(err);
}
