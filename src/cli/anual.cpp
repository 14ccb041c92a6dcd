/*
 * Connects the annual command to the shared generation path. generationCommand parses the options
 * without --bimestre and opens the data module. The lambda then fills AnnualParams from the
 * options or from the parameter file under VERSAO_ANUAL, and prints the exercise read from
 * ZOPA.INI before the other parameters. AnnualRun's outcome becomes the exit status.
 */
#include "anual.h"

#include "generation_command.h"
#include "terminal_run_user.h"

#include "db/data_module.h"
#include "generation/run/annual_run.h"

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
    return generationCommand(context, false, kUsage,
                             [&](Tdm &dm, const GenerationOptions &o, TerminalRunUser &user, const QString &parameterFile) {
                                 AnnualParams p;
                                 // Only the GenerationParams base of p is assigned here, so any
                                 // field AnnualParams adds beyond it keeps what its construction
                                 // gave it.
                                 static_cast<GenerationParams &>(p) = resolveParameters(
                                     o, dm, parameterFile, QStringLiteral("VERSAO_ANUAL"), context.out,
                                     [&](QTextStream &out) {
                                         out << "  Exercício: " << context.config.value(QStringLiteral("Ano"))
                                             << "  (ZOPA.INI, chave Ano)\n";
                                     });
                                 AnnualRun run(dm, user);
                                 return run.run(p);
                             });
}
