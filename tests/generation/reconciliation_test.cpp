/*
 * Runs the bimonthly generation for the second bimester of 2017 against the test installation and
 * checks the findings that name money the value files leave out. The first test reads the fixture
 * as shipped and checks each finding's text. The second relates every account through
 * relateEverything, runs, and then clears one code. The third drives the command line in verify
 * mode. errorsColumn turns the per-status error counts a RunRecorder collected into strings, so a
 * whole column compares in one expectation.
 */
#include "run_fixture.h"

#include "cli/bimestral.h"
#include "db/fb_connection.h"

#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// The fixture as a municipality with every account related: fichas 14, 15
// and 26, element 3.3.50.43.00 and the appropriation in subfunction 122 get
// codes the catalogues name.
void relateEverything(const Installation &inst)
{
    // Opens a separate connection with the installation's own login to its 2017 database, so the
    // updates change the data the later BimonthlyRun reads through inst.dm; the second test
    // depends on that to see no finding.
    FbConnection c;
    c.open(DbLogin::fromConfig(inst.dm->config()).connectionTo(installationDatabase(inst.root, 2017)));
    // Each statement goes through execute on its own; the two RECDIS updates touch different
    // fichas, so their order doesn't matter.
    for (const char *sql : {"UPDATE RECDIS SET CONTA_SIOPS_2016 = '1722010100' WHERE FICHA = 14",
                            "UPDATE RECDIS SET CONTA_SIOPS_2016 = '1112020000' WHERE FICHA IN (15, 26)",
                            "UPDATE TABCATEC SET CONTA_SIOPS_2016 = '3390390000' WHERE CATEC = '3.3.50.43.00'",
                            "UPDATE DESDIS SET SUBFUNCAO = '301' WHERE SUBFUNCAO = '122'"})
        c.execute(QString::fromLatin1(sql));
}

// Bimester indices count from 0, so index 1 is the period these tests check up to 30/04.
// Municipality, version and folder are set because a blank value in any of them is refused before
// a file is written.
BimonthlyParams secondBimester(const Installation &inst)
{
    BimonthlyParams p;
    p.bimester = Bimester::fromIndex(1);
    p.municipality = QStringLiteral("431234");
    p.version = QStringLiteral("1.3.0");
    p.folder = inst.output;
    return p;
}

// Gives one entry per status the recorder received, in the order received; with revenue, expenses
// and subfunctions each reporting, the column has three entries.
QStringList errorsColumn(const RunRecorder &user)
{
    QStringList out;
    for (const RunRecorder::Status &s : user.statuses)
        out << QString::number(s.errors);
    return out;
}

} // namespace

TEST(Reconciliation, NamesTheMoneyTheFilesLeaveOut)
{
    Installation inst;
    RunRecorder user;
    BimonthlyRun run(*inst.dm, user);
    ASSERT_EQ(RunOutcome::Success, run.run(secondBimester(inst)));
    // Revenue: the uncoded accounts, a code no catalogue line has, the
    // totals; expenses and subfunctions: one left-out group and the totals.
    EXPECT_EQ((QStringList{"3", "2", "2"}), errorsColumn(user));
    // Seven is the sum of the error column, 3 + 2 + 2, and the findings follow the same order: 0
    // to 2 revenue, 3 and 4 expenses, 5 and 6 subfunctions.
    ASSERT_EQ(7, user.findings.size());

    // Worked out from the fixture (tests/fixtures/README.md, up to 30/04).
    const QString uncoded = user.findings[0].problem;
    // Only ficha 15 is both uncoded and moved, so the block's totals equal its own forecast of
    // 15.000,00 and its realised 4.765,00.
    EXPECT_TRUE(uncoded.startsWith(QStringLiteral("Receita da Administração Direta - Bimestral - Exercicio 2017\n"
                                                  "Contas sem código SIOPS; estes valores não foram para o arquivo\n"
                                                  "EXP_17_M431234_1714130_Receita.IMPT:\n"
                                                  "  Previsão inicial: 15.000,00\n"
                                                  "  Previsão atualizada: 15.000,00\n"
                                                  "  Realizado: 4.765,00\n"
                                                  "Contas de receita com movimento no período:\n"
                                                  "  Ficha 15 - 1610.01.00 - Serviços Administrativos e Comerciais: Previsão\n"
                                                  "  inicial 15.000,00; Realizado 4.765,00")))
        << qPrintable(uncoded);
    EXPECT_FALSE(uncoded.contains(QStringLiteral("Ficha 26")));   // no movement up to April
    // The solution points the user to the revenue relationship screen by its quoted title.
    EXPECT_TRUE(user.findings[0].solution.contains(QStringLiteral("\"Relacionamento dos Códigos SIOPS [RECEITA]\"")));

    // Finding 1: ficha 14 carries a code the catalogue lacks, so its realised 50.000,00 is left
    // out under that code.
    EXPECT_TRUE(user.findings[1].problem.contains(
        QStringLiteral("O código SIOPS 1722990000 não consta do catálogo SIOPS_RECEITA_2017.XML")));
    EXPECT_TRUE(user.findings[1].problem.contains(QStringLiteral("  Realizado: 50.000,00")));
    EXPECT_TRUE(user.findings[1].problem.contains(QStringLiteral("  Ficha 14 - 1722.01.13 - Transferência do Estado - Saúde")));
    EXPECT_TRUE(user.findings[2].problem.contains(QStringLiteral("  Realizado: base ")))
        << qPrintable(user.findings[2].problem);
    // The totals finding's difference is the money of the two findings above: 4.765,00 + 50.000,00
    // = 54.765,00.
    EXPECT_TRUE(user.findings[2].problem.simplified().contains(QStringLiteral("diferença 54.765,00")));

    // Finding 3 is the uncoded expense element 3.3.50.43.00 with its initial appropriation of
    // 60.000,00; finding 4, the expense totals, is not inspected.
    EXPECT_TRUE(user.findings[3].problem.contains(QStringLiteral("  Dotação inicial: 60.000,00")));
    EXPECT_TRUE(user.findings[3].problem.endsWith(QStringLiteral("saúde:\n  3.3.50.43.00 - Subvenções Sociais")))
        << qPrintable(user.findings[3].problem);
    EXPECT_TRUE(user.findings[3].solution.contains(QStringLiteral("\"Relacionamento dos Códigos SIOPS [DESPESA]\"")));
    // Finding 5 lists each appropriation in the subfunction the catalogue lacks, by ficha and
    // element.
    EXPECT_TRUE(user.findings[5].problem.contains(QStringLiteral("A subfunção 122 não consta do catálogo")));
    EXPECT_TRUE(user.findings[5].problem.contains(QStringLiteral("  Ficha 109 - elemento 3.1.90.11.00")));

    // Findings warn; the files are written as always.
    EXPECT_EQ(3, inst.valueFiles().size());
}

TEST(Reconciliation, AFullyRelatedMunicipalityHasNoFindingUntilACodeGoes)
{
    Installation inst;
    // Relating everything before the first run gives every moved account a catalogued code, so all
    // three sections report zero errors.
    relateEverything(inst);
    {
        RunRecorder user;
        BimonthlyRun run(*inst.dm, user);
        ASSERT_EQ(RunOutcome::Success, run.run(secondBimester(inst)));
        EXPECT_TRUE(user.findings.isEmpty()) << qPrintable(user.findings.value(0).problem);
        EXPECT_EQ((QStringList{"0", "0", "0"}), errorsColumn(user));
    }

    // The FPM account loses its code: its money is the difference.
    FbConnection c;
    // A new connection changes the same 2017 database; relateEverything's updates stay, so ficha 5
    // is the only uncoded account.
    c.open(DbLogin::fromConfig(inst.dm->config()).connectionTo(installationDatabase(inst.root, 2017)));
    c.execute(QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = NULL WHERE FICHA = 5"));
    RunRecorder user;
    BimonthlyRun run(*inst.dm, user);
    ASSERT_EQ(RunOutcome::Success, run.run(secondBimester(inst)));
    // Two findings: the uncoded list with ficha 5, then the revenue totals; expenses and
    // subfunctions stay at zero.
    ASSERT_EQ(2, user.findings.size());
    EXPECT_TRUE(user.findings[0].problem.contains(QStringLiteral("  Ficha 5 - 1721.01.02 - Cota-Parte do FPM")));
    // (simplified: the log breaks long lines between words)
    const QString totals = user.findings[1].problem.simplified();
    // The base and file initial forecasts give 22.860.700,00 − 12.660.700,00 = 10.200.000,00, the
    // share of ficha 5 as the only uncoded account. The second difference is checked only as a
    // figure.
    EXPECT_TRUE(totals.contains(QStringLiteral("Previsão inicial: base 22.860.700,00; arquivo 12.660.700,00")));
    EXPECT_TRUE(totals.contains(QStringLiteral("diferença 10.200.000,00"))) << qPrintable(totals);
    EXPECT_TRUE(totals.contains(QStringLiteral("diferença 3.558.653,15"))) << qPrintable(totals);
    EXPECT_EQ((QStringList{"2", "0", "0"}), errorsColumn(user));
}

TEST(Reconciliation, VerificarWritesNothingAndCountsTheFindings)
{
    Installation inst;
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const InstallationConfig config(inst.root);
    // The arguments carry the same municipality, version and folder as secondBimester, with an
    // empty entity, plus --verificar.
    CliContext context{config,
                       {"--bimestre", "2", "--entidade", "", "--municipio", "431234", "--versao", "1.3.0", "--saida",
                        inst.output, "--verificar"},
                       outStream,
                       errStream};
    // Findings don't make the command fail: it returns 0 with seven of them.
    EXPECT_EQ(0, bimestral(context)) << qPrintable(err);
    EXPECT_TRUE(inst.valueFiles().isEmpty());
    EXPECT_TRUE(inst.importFiles().isEmpty());
    // Not even the parameter file is written in this mode.
    EXPECT_FALSE(QFile::exists(inst.parameterFile()));
    EXPECT_TRUE(out.contains(QStringLiteral("Nenhum arquivo gerado.\n")));
    EXPECT_FALSE(out.contains(QStringLiteral("Gerado com Sucesso")));
    // One section's status line reports 11 lines and the 3 inconsistencies the revenue section had
    // in the first test.
    EXPECT_TRUE(out.contains(QStringLiteral(" | 11 linhas | ")) && out.contains(QStringLiteral(" | Verificado | 3 inconsistências\n")))
        << qPrintable(out);
    // The closing line totals all sections: 3 + 2 + 2 = 7.
    EXPECT_TRUE(out.endsWith(QStringLiteral("\n7 inconsistências\n"))) << qPrintable(out);
    EXPECT_EQ(QString(), err);   // no "Arquivos Gerados Com Sucesso!"
}
