/*
 * Checks how a bimonthly run stops. Parameter refusals are checked with their message and focus
 * field, along with the exercise check and a missing catalogue. Other cases cover a value file
 * that cannot be written, an unreadable catalogue whose exception reaches the caller, the printed
 * report, missing account relationships, a missing following-exercise database and the state's
 * forecast deductions. Tests on SharedInstallationTest share one installation and put back what
 * they change, so later tests see the fixture intact; the rest build their own Installation.
 * Stopped runs are also expected to reach the final step through expectFinalStep.
 */
#include "run_fixture.h"

#include "generation/output/value_file.h"

#include "errors/app_error.h"

#include <QFile>

namespace {

// One refusal case. change edits the base parameters, message is the expected start of the single
// message, and focus is the field it points to. parametersSaved tells whether the parameter file
// exists afterwards.
struct Refusal {
    const char *name;
    void (*change)(BimonthlyParams &);
    const char *message;
    FocusField focus;
    bool parametersSaved;
};

// Bimester indices count from 0, so fromIndex(6) is beyond the sixth bimester. Three cases leave
// no parameter file: no bimester, a blank folder, and an entity holding a line break, which the
// message says cannot be written to the file. A municipality with a leading blank is refused as
// invalid, while a blank-only one gets the message asking for it.
const Refusal kRefusals[] = {
    {"NoBimester", [](BimonthlyParams &p) { p.bimester = Bimester(); }, "Escolha o Bimestre de Referência !",
     FocusField::Bimestre, false},
    {"BeyondSixthBimester", [](BimonthlyParams &p) { p.bimester = Bimester::fromIndex(6); },
     "Disponível Somente até o Sexto Bimestre para o SIOPS 2017 !", FocusField::Bimestre, true},
    {"EntityWithLetters", [](BimonthlyParams &p) { p.entity = QStringLiteral("12a"); },
     "O Código da Entidade deve ser um número inteiro!", FocusField::Empresa, true},
    {"EntityWithSql", [](BimonthlyParams &p) { p.entity = QStringLiteral("1 OR 1=1"); },
     "O Código da Entidade deve ser um número inteiro!", FocusField::Empresa, true},
    {"UnknownEntity", [](BimonthlyParams &p) { p.entity = QStringLiteral("99"); },
     "A Entidade 99 não está cadastrada! Informe o código de uma entidade existente.", FocusField::Empresa, true},
    {"MunicipalityOutsideTheFolder", [](BimonthlyParams &p) { p.municipality = QStringLiteral("../x"); },
     "Código do Município inválido: \"../x\". Informe o código do município com 6 ou 7 dígitos, sem espaços nem "
     "outros caracteres.",
     FocusField::IBGE, true},
    {"MunicipalityWithLetters", [](BimonthlyParams &p) { p.municipality = QStringLiteral("abc12"); },
     "Código do Município inválido: \"abc12\". Informe o código do município com 6 ou 7 dígitos, sem espaços nem "
     "outros caracteres.",
     FocusField::IBGE, true},
    {"MunicipalityWithBlank", [](BimonthlyParams &p) { p.municipality = QStringLiteral(" 431234"); },
     "Código do Município inválido: \" 431234\". Informe o código do município com 6 ou 7 dígitos, sem espaços nem "
     "outros caracteres.",
     FocusField::IBGE, true},
    {"BlankMunicipality", [](BimonthlyParams &p) { p.municipality = QStringLiteral("   "); },
     "Informe o Código do Município, Antes de Gerar o Arquivo!", FocusField::IBGE, true},
    {"BlankFolder", [](BimonthlyParams &p) { p.folder = QStringLiteral("  "); },
     "Informe a Pasta onde Salvar os Arquivos, Antes de Gerar o Arquivo!", FocusField::Caminho, false},
    {"LineBreakInTheEntity", [](BimonthlyParams &p) { p.entity = QStringLiteral("1\nCAMINHO=/elsewhere/"); },
     "O valor de EMPRESA contém uma quebra de linha ou outro caractere de controle e não pode ser gravado no arquivo",
     FocusField::Empresa, false},
    {"VersionWithoutDigits", [](BimonthlyParams &p) { p.version = QStringLiteral("versão"); },
     "Informe o Número da Versão do Coletor do SIOPS, Antes de Gerar o Arquivo!", FocusField::Versao, true},
};

// Parameterised over kRefusals on the shared installation.
class Refusals : public SharedInstallationTest, public ::testing::WithParamInterface<Refusal> {};

// A refused run shows its message with the focus on the field to correct,
// writes no import table nor value file, and has saved the parameters only
// when the bimester was chosen.
TEST_P(Refusals, StopBeforeAnyFile)
{
    const Refusal &c = GetParam();
    BimonthlyParams p = params();
    // Entity and name are set before the case's change, so a saved file must hold the changed
    // values alongside these.
    p.entity = QStringLiteral("2");
    p.entityName = QStringLiteral("Fundo Municipal de Saúde");
    c.change(p);

    RunRecorder user;
    BimonthlyRun run(*inst().dm, user);
    EXPECT_EQ(run.run(p), RunOutcome::Refused);
    // The run shows exactly one message.
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_EQ(user.messages[0].kind, QStringLiteral("message"));
    // Only the start is compared, so text the run adds after the expected message is allowed.
    EXPECT_TRUE(user.messages[0].text.startsWith(QString::fromUtf8(c.message))) << qPrintable(user.messages[0].text);
    EXPECT_EQ(user.messages[0].focus, c.focus);
    expectFinalStep(user);
    EXPECT_EQ(inst().importFiles(), QStringList());
    EXPECT_EQ(inst().valueFiles(), QStringList());

    EXPECT_EQ(QFile::exists(inst().parameterFile()), c.parametersSaved);
    if (c.parametersSaved) {
        EXPECT_EQ(ini("EMPRESA"), p.entity);
        EXPECT_EQ(ini("NOME"), p.entityName);
        EXPECT_EQ(ini("CAMINHO"), p.folder);
        // For example, ' 431234' is saved as typed but reads back as '431234'.
        EXPECT_EQ(ini("IBGE"), p.municipality.trimmed());   // the profile reader trims
        EXPECT_EQ(ini("VERSAO"), p.version);
    }
}

// Each instance is named after its case, e.g. Checks/Refusals.StopBeforeAnyFile/NoBimester.
INSTANTIATE_TEST_SUITE_P(Checks, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

using RunChecks = SharedInstallationTest;

TEST_F(RunChecks, OnlyTheExercise2017IsAccepted)
{
    // Sets the exercise to 2016 and restores 2017 straight after the run, before any expectation,
    // so the shared installation is back to 2017 for the other tests.
    inst().dm->Conexao().execute(QStringLiteral("UPDATE CADCLI SET MEXER = 2016"));
    RunRecorder user;
    BimonthlyRun run(*inst().dm, user);
    const RunOutcome outcome = run.run(params());
    inst().dm->Conexao().execute(QStringLiteral("UPDATE CADCLI SET MEXER = 2017"));

    EXPECT_EQ(outcome, RunOutcome::Refused);
    EXPECT_EQ(user.messageTexts(), QStringList(QStringLiteral("Não Disponivel para o Exercício 2016 !")));
    EXPECT_EQ(user.messages.value(0).focus, FocusField::Bimestre);
    // The parameters were saved even though the exercise was refused, so IBGE holds the
    // municipality.
    EXPECT_EQ(ini("IBGE"), QStringLiteral("431234"));
    EXPECT_EQ(inst().importFiles(), QStringList());
}

TEST_F(RunChecks, MissingLaterCatalogueReplacesNothing)
{
    const QString catalogue = inst().catalogueFolder() + QStringLiteral("SIOPS_DESPESA_SUB_2017.XML");
    // The subfunction catalogue is moved aside and put back right after the run, before any
    // expectation.
    ASSERT_TRUE(QFile::rename(catalogue, catalogue + QStringLiteral(".fora")));
    RunRecorder user;
    BimonthlyRun run(*inst().dm, user);
    const RunOutcome outcome = run.run(params());
    QFile::rename(catalogue + QStringLiteral(".fora"), catalogue);

    EXPECT_EQ(outcome, RunOutcome::CatalogueMissing);
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_EQ(user.messages[0].kind, QStringLiteral("catalogue"));
    // kNothingReplaced closes the message and is also the single notPublished entry.
    EXPECT_EQ(user.messages[0].text, QStringLiteral("Arquivo de Parametro Não Encontrado!\r\nFaça uma Atualização do "
                                                    "Módulo \"Arquivos Auxiliares (Quetral)\"\r\n\r\n")
                                         + kNothingReplaced);
    // The sections before it computed their files, but a set missing its
    // last part replaces nothing.
    EXPECT_EQ(user.statuses.size(), 2);
    EXPECT_EQ(inst().valueFiles(), QStringList());
    EXPECT_EQ(inst().importFiles(), QStringList());
    EXPECT_EQ(user.notPublished, QStringList(kNothingReplaced));
    expectFinalStep(user);
}

TEST_F(RunChecks, UnwritableValueFileIsReportedWithItsCause)
{
    // A folder stands where the revenue value file should go.
    const BimonthlyParams p = params();
    // valueFilePath gives the revenue value file's path; a directory made there makes the write
    // fail with the cause shown in the message.
    const QString taken = valueFilePath(Section::Receita, inst().output, p.municipality, QStringLiteral("_1714130_"));
    ASSERT_TRUE(QDir().mkpath(taken));
    RunRecorder user;
    BimonthlyRun run(*inst().dm, user);
    // The write fails in the revenue section, so only its status exists and the expense sections
    // never start.
    EXPECT_EQ(run.run(p), RunOutcome::ValueFileFailed);
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_EQ(user.messages[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(user.messages[0].text,
              QStringLiteral("Não foi possivel inserir registro no arquivo de importação \"SIOPS\".\r\nSe o aplicativo "
                             "do \"SIOPS\" estiver em execução feche-o e tente novamente!\r\n\r\n"
                             "Não foi possível gravar o arquivo \"")
                  + QDir::toNativeSeparators(taken) + QStringLiteral("\": há uma pasta com o nome do arquivo.\r\n\r\n")
                  + kNothingReplaced);
    // Its entry is not shown as generated.
    ASSERT_EQ(user.statuses.size(), 1);
    EXPECT_EQ(user.statuses[0].state, EntryState::WrongData);
    // The failed path must not be recorded as a written file.
    EXPECT_FALSE(user.filesWritten.contains(taken));
    // The expense sections did not run, and the revenue tables were not replaced.
    EXPECT_EQ(inst().importFiles(), QStringList());
    expectFinalStep(user);
    // Removes the directory so later tests on the shared installation can write the file.
    QDir(taken).removeRecursively();
}

TEST_F(RunChecks, FolderTypedWithoutSeparatorIsUsedAsAFolder)
{
    BimonthlyParams p = params();
    // chopped(1) drops the trailing separator of the output folder; the value file must still land
    // inside it.
    p.folder = inst().output.chopped(1);
    // With expenses off only the revenue file is written.
    p.expenses = false;
    RunRecorder user;
    BimonthlyRun run(*inst().dm, user);
    EXPECT_EQ(run.run(p), RunOutcome::Success);
    EXPECT_EQ(inst().valueFiles(), QStringList(QStringLiteral("EXP_17_M431234_1714130_Receita.IMPT")));
    EXPECT_EQ(ini("CAMINHO"), p.folder);   // remembered as typed
}

TEST_F(RunChecks, OtherErrorsReachTheCallerAfterTheFinalStep)
{
    const QString catalogue = inst().catalogueFolder() + QStringLiteral("SIOPS_RECEITA_2017.XML");
    // Keeps the catalogue's bytes so they can be written back after the run.
    const QByteArray original = fileBytes(catalogue);
    {
        QFile f(catalogue);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only the opening tags are written, so the catalogue can't be read and the run throws
        // DatasetError instead of returning an outcome.
        f.write("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    }
    RunRecorder user;
    BimonthlyRun run(*inst().dm, user);
    EXPECT_THROW(run.run(params()), DatasetError);
    {
        QFile f(catalogue);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    // The exception still leaves the final step done and no message shown; reporting it is left to
    // the caller.
    expectFinalStep(user);
    EXPECT_EQ(user.messageTexts(), QStringList());
    EXPECT_EQ(inst().valueFiles(), QStringList());
}

TEST_F(RunChecks, ReportOfTheImportTables)
{
    BimonthlyParams p = params();
    p.printReport = true;
    RunRecorder user;
    BimonthlyRun run(*inst().dm, user);
    EXPECT_EQ(run.run(p), RunOutcome::Success);
    // One report is shown, and the import table the run keeps has 11 rows.
    EXPECT_EQ(user.reports, 1);
    EXPECT_EQ(run.cdsGERAR_REC().rowCount(), 11);

    // Nothing exported and nothing kept from an earlier run.
    p.revenue = p.expenses = false;
    RunRecorder empty;
    // A new BimonthlyRun on the same installation. With both sections off it has no rows, so
    // instead of a report it shows the success message and then the no-data message.
    BimonthlyRun fresh(*inst().dm, empty);
    EXPECT_EQ(fresh.run(p), RunOutcome::Success);
    EXPECT_EQ(empty.reports, 0);
    EXPECT_EQ(empty.messageTexts(), QStringList({QStringLiteral("Arquivos Gerados Com Sucesso!"),
                                                 QStringLiteral("Não existe dados a ser impressos!")}));
}

// Relationship counts: each cleared relationship refuses the run with its own
// message, checked in order (revenue, then expenses; current, then following).
TEST(RunCounts, NoRelatedAccountRefusesTheRun)
{
    // Its own installation: each step's cleared codes stay for the later steps.
    Installation inst;
    const QString tail = QStringLiteral("\r\rNa Ultima versão mudamos a maneira de relacionar as contas de Despesa, "
                                        "favor Relacionar novamente caso já tenha feito essa operação");
    // Clearing accumulates, so each exercise clears expenses before revenue. Step 2 therefore runs
    // with both following-exercise tables cleared and must get the revenue message, which shows
    // revenue is checked first. Index 5, the sixth bimester, checks the following exercise. Index
    // 1 checks only the current one, so steps 3 and 4 are not stopped by the tables cleared in
    // 2018.
    const struct {
        bool following;
        const char *table;
        int bimesterIndex;
        QString message;
    } steps[] = {
        {true, "TABCATEC", 5,
         QStringLiteral("Nenhuma Conta de Despesa foi Relacionada em 2018! Acesse o Menu Relacionamento das Tabelas!") + tail},
        {true, "RECDIS", 5,
         QStringLiteral("Nenhuma Conta de Receita foi Relacionada em 2018! Acesse o Menu Relacionamento das Tabelas!")},
        {false, "TABCATEC", 1,
         QStringLiteral("Nenhuma Conta de Despesa foi Relacionada! Acesse o Menu Relacionamento das Tabelas!") + tail},
        {false, "RECDIS", 1,
         QStringLiteral("Nenhuma Conta de Receita foi Relacionada! Acesse o Menu Relacionamento das Tabelas!")},
    };
    for (const auto &s : steps) {
        // ConexaoSeg reaches the following exercise's database and Conexao the current one.
        FbConnection &db = s.following ? inst.dm->ConexaoSeg() : inst.dm->Conexao();
        db.execute(QStringLiteral("UPDATE %1 SET CONTA_SIOPS_2016 = NULL").arg(QLatin1String(s.table)));
        BimonthlyParams p;
        p.bimester = Bimester::fromIndex(s.bimesterIndex);
        p.municipality = QStringLiteral("431234");
        p.version = QStringLiteral("1.3.0");
        p.folder = inst.output;
        RunRecorder user;
        BimonthlyRun run(*inst.dm, user);
        EXPECT_EQ(run.run(p), RunOutcome::Refused) << s.table;
        EXPECT_EQ(user.messageTexts(), QStringList(s.message));
        // The wait indicator is shown once even though the run is refused.
        EXPECT_EQ(user.waitShown, 1);
        expectFinalStep(user);
        EXPECT_EQ(inst.importFiles(), QStringList());
        EXPECT_EQ(inst.valueFiles(), QStringList());
    }
}

TEST(RunWithoutFollowingExercise, SixthBimesterNamesTheMissingDatabase)
{
    // The false second argument builds the installation without the following-exercise database
    // that the sixth bimester needs.
    Installation inst(FixtureOptions{}, false);
    BimonthlyParams p;
    p.bimester = Bimester::fromIndex(5);
    p.municipality = QStringLiteral("431234");
    p.version = QStringLiteral("1.3.0");
    p.folder = inst.output;
    RunRecorder user;
    BimonthlyRun run(*inst.dm, user);
    // The stop is SilentStop, not Refused, yet one message still names the database path.
    EXPECT_EQ(run.run(p), RunOutcome::SilentStop);
    const QString database = QDir::toNativeSeparators(inst.dm->followingDatabase());
    EXPECT_TRUE(database.endsWith(QStringLiteral("ZOPA2018.FDB"))) << qPrintable(database);
    EXPECT_EQ(user.messageTexts(),
              QStringList(QStringLiteral("A base de dados do exercício seguinte não foi encontrada: ") + database
                          + QStringLiteral("\r\nSem ela não é possível gerar os arquivos do exercício seguinte "
                                           "(6º bimestre).")));
    expectFinalStep(user);
    // The parameter file is saved even though the run stops for the missing database.
    EXPECT_TRUE(QFile::exists(inst.parameterFile()));
    EXPECT_EQ(inst.importFiles(), QStringList());
    EXPECT_EQ(inst.valueFiles(), QStringList());

    // With both sections cleared nothing asks for the following exercise.
    p.revenue = p.expenses = false;
    RunRecorder idle;
    BimonthlyRun nothing(*inst.dm, idle);
    // With no section selected nothing needs the following database, and the run succeeds without
    // writing.
    EXPECT_EQ(nothing.run(p), RunOutcome::Success);
    EXPECT_EQ(idle.messageTexts(), QStringList(QStringLiteral("Arquivos Gerados Com Sucesso!")));
    EXPECT_EQ(inst.importFiles(), QStringList());
    EXPECT_EQ(inst.valueFiles(), QStringList());
}

// The state decides which budget deductions are forecast as other deductions,
// waivers or FUNDEB; a state outside the tables forecasts none but FUNDEB.
TEST(RunStates, ForecastDeductionsFollowTheState)
{
    // RS splits the 1.1.12.02.00.00 forecast deduction into 2.500 other deductions and 35.000
    // waiver. PA puts all 2.500 + 35.000 = 37.500 under other deductions. SP takes neither. The
    // FPM FUNDEB forecast of 2.040.000 is the same in all three.
    const struct {
        const char *uf;
        double outrasIptu, renunciaIptu, fundebFpm;
    } cases[] = {
        {"RS", 2500.0, 35000.0, 2040000.0},
        {"PA", 37500.0, 0.0, 2040000.0},
        {"SP", 0.0, 0.0, 2040000.0},
    };
    for (const auto &c : cases) {
        FixtureOptions options;
        options.uf = QLatin1String(c.uf);
        // Each state gets its own installation, built with options.uf.
        Installation inst(options);
        BimonthlyParams p;
        p.bimester = Bimester::fromIndex(1);
        p.municipality = QStringLiteral("431234");
        p.version = QStringLiteral("1.3.0");
        p.folder = inst.output;
        // Only revenue is generated; the checks read the revenue import table.
        p.expenses = false;
        RunRecorder user;
        BimonthlyRun run(*inst.dm, user);
        ASSERT_EQ(run.run(p), RunOutcome::Success) << c.uf;
        const MemTable &rec = run.cdsGERAR_REC();
        // Finds the row whose CODIGO matches; a missing code gives -1.0, which matches no expected
        // value, not even 0.0.
        auto value = [&rec](const char *code, const char *field) {
            for (int r = 0; r < rec.rowCount(); ++r)
                if (rec.text(r, QStringLiteral("CODIGO")) == QLatin1String(code))
                    return rec.value(r, QLatin1String(field)).toDouble();
            return -1.0;
        };
        EXPECT_EQ(value("1.1.12.02.00.00", "VALOR11"), c.outrasIptu) << c.uf;
        EXPECT_EQ(value("1.1.12.02.00.00", "VALOR12"), c.renunciaIptu) << c.uf;
        EXPECT_EQ(value("1.7.21.01.02.00", "VALOR13"), c.fundebFpm) << c.uf;
        // Realised deductions go by the deduction account's prefix in every state.
        EXPECT_EQ(value("1.1.12.02.00.00", "VALOR4"), 1250.0) << c.uf;
        EXPECT_EQ(value("1.1.12.02.00.00", "VALOR5"), 31520.0) << c.uf;
        EXPECT_EQ(value("1.7.21.01.02.00", "VALOR6"), 711730.63) << c.uf;
    }
}

} // namespace
