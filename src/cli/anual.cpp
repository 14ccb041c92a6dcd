#include "anual.h"

#include "generation_command.h"
#include "terminal_run_user.h"

#include "db/data_module.h"
#include "generation/annual_run.h"

#include <unistd.h>

namespace {

const char kUsage[] =
    "uso: siops-gerar [--instalacao PASTA] anual [--entidade CODIGO] [--municipio CODIGO]\n"
    "       [--versao VERSAO] [--saida PASTA] [--sem-receitas] [--sem-despesas]\n"
    "       [--verificar]\n"
    "Gera os arquivos anuais do exercício do ZOPA.INI (chave Ano), com o orçamento do exercício seguinte.\n"
    "--verificar: só confere se todo o movimento do período chega aos arquivos; não grava nada.\n"
    "Opções omitidas vêm do SIOPSZOPA.INI (a última escolha feita na janela anual).\n";

} // namespace

int anual(CliContext &context)
{
    GenerationOptions o;
    const QString problem = parseGenerationOptions(context.args, false, o);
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
        AnnualParams p;
        static_cast<GenerationParams &>(p) =
            resolveParameters(o, dm, parameterFile, QStringLiteral("VERSAO_ANUAL"), context.out,
                              [&](QTextStream &out) {
                                  out << "  Exercício: " << context.config.value(QStringLiteral("Ano"))
                                      << "  (ZOPA.INI, chave Ano)\n";
                              });
        AnnualRun run(dm, user);
        return run.run(p);
    });
}
