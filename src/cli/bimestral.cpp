/*
 * Connects the bimonthly command to the shared generation path. generationCommand parses the
 * options and requires a bimester from 1 to 6 before the data module opens. The lambda copies that
 * bimester into BimonthlyParams, fills the shared fields from the options or from the parameter
 * file under VERSAO, prints the bimester first, and hands everything to BimonthlyRun.
 */
#include "bimestral.h"

#include "generation_command.h"
#include "terminal_run_user.h"

#include "db/data_module.h"
#include "generation/run/bimonthly_run.h"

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
    return generationCommand(context, true, kUsage,
                             [&](Tdm &dm, const GenerationOptions &o, TerminalRunUser &user, const QString &parameterFile) {
                                 BimonthlyParams p;
                                 // This is set before resolveParameters is called because its
                                 // printFirst callback reads p.bimester while the parameters are
                                 // being printed.
                                 p.bimester = o.bimester;
                                 static_cast<GenerationParams &>(p) = resolveParameters(
                                     o, dm, parameterFile, QStringLiteral("VERSAO"), context.out, [&](QTextStream &out) {
                                         out << "  Bimestre: " << p.bimester.label() << "  (opção --bimestre)\n";
                                     });
                                 BimonthlyRun run(dm, user);
                                 return run.run(p);
                             });
}
