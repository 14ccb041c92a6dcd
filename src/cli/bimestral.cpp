#include "bimestral.h"

#include "generation_command.h"
#include "terminal_run_user.h"

#include "db/data_module.h"
#include "generation/bimester_items.h"
#include "generation/bimonthly_run.h"

#include <unistd.h>

namespace {

const char kUsage[] =
    "uso: siops-gerar [--instalacao PASTA] bimestral --bimestre N [--entidade CODIGO] [--municipio CODIGO]\n"
    "       [--versao VERSAO] [--saida PASTA] [--sem-receitas] [--sem-despesas]\n"
    "       [--verificar]\n"
    "--verificar: só confere se todo o movimento do período chega aos arquivos; não grava nada.\n"
    "Opções omitidas vêm do SIOPSZOPA.INI (a última escolha feita na janela).\n";

} // namespace

int bimestral(CliContext &context)
{
    GenerationOptions o;
    const QString problem = parseGenerationOptions(context.args, true, o);
    if (o.help) {
        context.out << kUsage;
        return 0;
    }
    if (!problem.isEmpty())
        return generationUsage(context.err, problem, kUsage);

    const bool progress = context.err.string() == nullptr && isatty(STDERR_FILENO);
    TerminalRunUser user(context.out, context.err, progress);
    user.setVerifyOnly(o.verificar);
    return runGeneration(context, user, [&](Tdm &dm) {
        const QString parameterFile = context.config.RetornaPasta(QStringLiteral("D")) + QStringLiteral("SIOPSZOPA.INI");
        BimonthlyParams p;
        p.bimesterIndex = o.bimester - 1;
        p.bimesterText = bimesterItems().at(p.bimesterIndex);
        static_cast<GenerationParams &>(p) =
            resolveParameters(o, dm, parameterFile, QStringLiteral("VERSAO"), context.out, [&](QTextStream &out) {
                out << "  Bimestre: " << p.bimesterText << "  (opção --bimestre)\n";
            });
        BimonthlyRun run(dm, user);
        return run.run(p);
    });
}
