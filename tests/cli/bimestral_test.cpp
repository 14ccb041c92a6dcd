/*
 * Tests the bimonthly command, mostly in this process on one installation shared by the suite, and
 * partly through the real program via QProcess. Each test gets its own output folder and starts
 * with no parameter file. The exit statuses checked are: 0 for success, 1 for a refused check, 2
 * for usage errors, 3 for other errors and 4 when the following exercise's database is missing.
 * Other tests check which options come from the parameter file and what the run writes back to it.
 * The last tests check that a run killed midway replaces none of its published files.
 */
#include "cli/bimestral.h"

#include "command_outcome.h"

#include "fixture_builder.h"

#include "config/ini_file.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

Outcome runBimestral(const QString &installation, const QStringList &args)
{
    return runCommand(&bimestral, installation, args);
}

const QString kGolden = QStringLiteral(SIOPS_GOLDEN_DIR);

class Bimestral : public ::testing::Test {
protected:
    // The installation is built once for the whole suite. Any test that changes it must restore
    // it, as the catalogue test below does.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_root = buildInstallation(s_dir->filePath(QStringLiteral("inst")));
    }
    // Deleting the QTemporaryDir removes the folder and the shared installation with it.
    static void TearDownTestSuite() { delete s_dir; }

    void SetUp() override
    {
        // The pre-increment gives each test a distinct saida-N folder. The trailing slash lets
        // tests append file names directly.
        output = s_dir->filePath(QStringLiteral("saida-%1").arg(++s_count)) + QLatin1Char('/');
        QDir().mkpath(output);
        // Removes the parameter file so values an earlier test saved, such as IBGE or CAMINHO, are
        // not taken as defaults here.
        QFile::remove(parameterFile());
    }

    static QString parameterFile()
    {
        return InstallationConfig(s_root).RetornaPasta(QStringLiteral("D")) + QStringLiteral("SIOPSZOPA.INI");
    }
    // Builds a new IniFile on each call, so reads see what the command just wrote.
    static IniFile ini() { return IniFile(parameterFile()); }

    QString output;
    // Null until SetUpTestSuite runs; static inline so the members need no definition outside the
    // class.
    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_root;
    static inline int s_count = 0;
};

TEST_F(Bimestral, GeneratesTheFilesAndListsThem)
{
    const Outcome r = runBimestral(s_root, {"--bimestre", "2", "--municipio", "431234", "--versao", "1.3.0",
                                            "--saida", output, "--entidade", ""});
    EXPECT_EQ(r.status, 0);
    // The count of 7 is the sum of the three status lines below: 3 + 2 + 2.
    EXPECT_EQ(r.err, QStringLiteral("Arquivos Gerados Com Sucesso!\n\n7 inconsistências encontradas nos arquivos: veja a "
                                    "lista ao fim da saída.\n"));
    // SkipEmptyParts drops the empty piece after the final newline, so lines.last() is the count
    // line.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Status lines carry the current date, so the expected text is built from today.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(lines.filter(QStringLiteral("Status: ")),
              QStringList({QStringLiteral("Status: Receita da Administração Direta - Bimestral - Exercicio 2017 | 11 linhas | ")
                               + today + QStringLiteral(" | Gerado com Sucesso | 3 inconsistências"),
                           QStringLiteral("Status: Despesas da Administração Direta - Bimestral - Exercicio 2017 | 6 linhas | ")
                               + today + QStringLiteral(" | Gerado com Sucesso | 2 inconsistências"),
                           QStringLiteral("Status: Despeas da Administração Direta - Por SubFunção - Bimestral - Exercicio 2017 | 4 linhas | ")
                               + today + QStringLiteral(" | Gerado com Sucesso | 2 inconsistências")}));
    // The parameters in force come first, each with where it came from.
    EXPECT_EQ(lines.value(0), QStringLiteral("Parâmetros:"));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Município: 431234  (opção --municipio)"))) << qPrintable(r.out);
    // The parameter file, six import tables and three value files, each listed
    // once, then the reconciliation's findings and their count.
    EXPECT_EQ(lines.filter(QStringLiteral("Arquivo: ")).size(), 10);
    // One PROBLEMA line for each of the 7 findings counted in stderr.
    EXPECT_EQ(lines.filter(QStringLiteral(" PROBLEMA ")).size(), 7);
    EXPECT_EQ(lines.last(), QStringLiteral("7 inconsistências"));
    const QString revenue = QStringLiteral("EXP_17_M431234_1714130_Receita.IMPT");
    EXPECT_TRUE(lines.contains(QStringLiteral("Arquivo: ") + QDir::toNativeSeparators(output + revenue)));
    // The revenue file must match the golden bimester-2 file byte for byte.
    EXPECT_EQ(bytes(output + revenue), bytes(kGolden + QStringLiteral("/bimestre2/") + revenue));
    // Remembered like the window does.
    EXPECT_EQ(ini().readString("SIOPS", "IBGE"), QStringLiteral("431234"));
    // The output folder is saved exactly as given, trailing slash included.
    EXPECT_EQ(ini().readString("SIOPS", "CAMINHO"), output);
}

TEST_F(Bimestral, OptionsLeftOutComeFromTheParameterFile)
{
    const IniFile file = ini();
    file.writeString("SIOPS", "EMPRESA", "2");
    file.writeString("SIOPS", "NOME", "Fundo Municipal de Saúde");
    file.writeString("SIOPS", "IBGE", "431234");
    file.writeString("SIOPS", "VERSAO", "1.3.0");
    // Saved without the trailing slash, so the lines below must show the folder as stored.
    file.writeString("SIOPS", "CAMINHO", output.chopped(1));

    // Only the bimester is given; entity, municipality, version and folder must all come from the
    // file.
    const Outcome r = runBimestral(s_root, {"--bimestre", "6"});
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
    // A scheduled run says which values it took from the window's last choice.
    const QString origin = QStringLiteral("  (arquivo de parâmetros ") + QDir::toNativeSeparators(parameterFile())
        + QLatin1Char(')');
    // Each value line must end with the origin suffix naming the parameter file.
    for (const QString &line : {QStringLiteral("  Entidade: 2 - Fundo Municipal de Saúde"),
                                QStringLiteral("  Município: 431234"), QStringLiteral("  Versão: 1.3.0"),
                                QStringLiteral("  Pasta de saída: ") + output.chopped(1)})
        EXPECT_TRUE(r.out.contains(line + origin + QLatin1Char('\n'))) << qPrintable(r.out);
    for (const char *name : {"EXP_17_M431234_1702130_Receita.IMPT", "EXP_18_M431234_1702130_Despesa.IMPT",
                             "EXP_19_M431234_1702130_SubFunc.IMPT"})
        EXPECT_EQ(bytes(output + QLatin1String(name)),
                  bytes(kGolden + QStringLiteral("/bimestre6_entidade2/") + QLatin1String(name))) << name;
    // Values taken from the file are written back unchanged.
    EXPECT_EQ(ini().readString("SIOPS", "NOME"), QStringLiteral("Fundo Municipal de Saúde"));
    EXPECT_EQ(ini().readString("SIOPS", "CAMINHO"), output.chopped(1));
}

TEST_F(Bimestral, NamedEntityTakesItsNameFromTheRegister)
{
    // The version is passed as "130", and --sem-despesas leaves out the expense files.
    const Outcome r = runBimestral(s_root, {"--bimestre", "1", "--entidade", "1", "--municipio", "431234",
                                            "--versao", "130", "--saida", output, "--sem-despesas"});
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
    // The entity name saved is looked up from entity 1 in the register, since no name was given.
    EXPECT_EQ(ini().readString("SIOPS", "NOME"), QStringLiteral("Prefeitura Municipal de São Ambrósio"));
    // Exactly one file: the revenue file alone.
    EXPECT_EQ(QDir(output).entryList(QDir::Files), QStringList(QStringLiteral("EXP_17_M431234_1712130_Receita.IMPT")));
}

TEST_F(Bimestral, RefusalIsStatusOneWithItsMessage)
{
    // A blank municipality is refused by the check, which gives status 1, not a usage error.
    const Outcome r = runBimestral(s_root, {"--bimestre", "2", "--municipio", " ", "--versao", "1.3.0", "--saida", output});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, QStringLiteral("Informe o Código do Município, Antes de Gerar o Arquivo!\n"));
    // Only the parameter file was written; nothing was reconciled, so no
    // count of findings is given.
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("Arquivo: ") + QDir::toNativeSeparators(parameterFile())
                               + QStringLiteral("\n"))) << qPrintable(r.out);
    EXPECT_FALSE(r.out.contains(QStringLiteral("inconsistência"))) << qPrintable(r.out);
    // The parameter file is the only Arquivo line.
    EXPECT_EQ(r.out.count(QStringLiteral("Arquivo: ")), 1);
}

TEST_F(Bimestral, UsageErrorsAreStatusTwo)
{
    // Each case must give status 2, a stderr starting with the problem followed by "\nuso: ", and
    // an empty stdout.
    const struct {
        QStringList args;
        const char *problem;
    } cases[] = {
        {{}, "Informe o bimestre: --bimestre N (1 a 6)."},
        {{"--bimestre"}, "A opção --bimestre precisa de um valor."},
        {{"--bimestre", "7"}, "Bimestre inválido: \"7\". Informe um número de 1 a 6."},
        {{"--bimestre", "0"}, "Bimestre inválido: \"0\". Informe um número de 1 a 6."},
        {{"--bimestre", "x"}, "Bimestre inválido: \"x\". Informe um número de 1 a 6."},
        {{"--bimestre", "2", "--formato", "x"}, "Opção desconhecida: --formato"},
        {{"--bimestre", "2", "--saida"}, "A opção --saida precisa de um valor."},
    };
    for (const auto &c : cases) {
        const Outcome r = runBimestral(s_root, c.args);
        EXPECT_EQ(r.status, 2) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.problem) + QStringLiteral("\nuso: "))) << qPrintable(r.err);
        EXPECT_EQ(r.out, QString());
    }
    // No usage error got as far as writing the parameter file.
    EXPECT_FALSE(QFile::exists(parameterFile()));

    // Asked for, the usage goes to the output and is no error.
    const Outcome help = runBimestral(s_root, {"--help"});
    // Asked-for help goes to stdout with status 0 and an empty stderr.
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QLatin1String("uso: "))) << qPrintable(help.out);
    EXPECT_EQ(help.err, QString());
}

TEST_F(Bimestral, OtherErrorsAreStatusThreeWithTheTranslatedMessage)
{
    // The original bytes are kept because the installation is shared by the suite. They are
    // written back before any expectation, so later tests see a valid catalogue.
    const QString catalogue = installationCatalogueFolder(s_root) + QStringLiteral("/SIOPS_DESPESA_2017.XML");
    const QByteArray original = bytes(catalogue);
    {
        QFile f(catalogue);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // An unclosed root element makes the catalogue unreadable.
        f.write("<DATAPACKET>");
    }
    const Outcome r = runBimestral(s_root, {"--bimestre", "2", "--municipio", "431234", "--versao", "1.3.0",
                                            "--saida", output});
    {
        QFile f(catalogue);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(r.err.contains(QLatin1String("SIOPS_DESPESA_2017.XML"))) << qPrintable(r.err);
    // The error text reaches stderr without carriage returns.
    EXPECT_FALSE(r.err.contains(QLatin1Char('\r')));
}

TEST(BimestralWithoutFollowingExercise, IsStatusFour)
{
    QTemporaryDir dir;
    // False as the last argument leaves the following exercise's database absent, which a
    // sixth-bimester run needs.
    const QString root = buildInstallation(dir.filePath(QStringLiteral("inst")), FixtureOptions{}, false);
    const Outcome r = runBimestral(root, {"--bimestre", "6", "--municipio", "431234", "--versao", "1.3.0",
                                          "--saida", dir.path()});
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("A base de dados do exercício seguinte não foi encontrada: ")))
        << qPrintable(r.err);
    // The message names the missing 2018 database file.
    EXPECT_TRUE(r.err.contains(QStringLiteral("ZOPA2018.FDB\n"))) << qPrintable(r.err);
}

// Every file a run replaces, with its bytes, and every temporary file left
// beside them.
QMap<QString, QByteArray> setOf(const QString &root, const QString &output, QStringList *leftovers)
{
    // Names from folder D and from the output folder share one map keyed by bare file name.
    // QDir::Hidden makes dot-prefixed ".siops-run-" files appear on platforms that hide them.
    QMap<QString, QByteArray> files;
    for (const QString &folder : {InstallationConfig(root).RetornaPasta(QStringLiteral("D")), output}) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
            if (name.startsWith(QLatin1String(".siops-run-")))
                *leftovers << name;
            else if (name.startsWith(QLatin1String("IMPORTAR_")) || name.endsWith(QLatin1String(".IMPT")))
                files.insert(name, bytes(dir.filePath(name)));
        }
    }
    return files;
}

// The program killed in the middle of a run (as its first status line is
// printed, after that file was computed) replaces nothing; the next run
// removes what the killed one left and replaces the whole set.
TEST(SiopsGerar, AKilledRunReplacesNothingAndTheNextRunClearsWhatItLeft)
{
    QTemporaryDir dir;
    const QString root = buildInstallation(dir.filePath(QStringLiteral("inst")));
    const QString output = dir.filePath(QStringLiteral("saida")) + QLatin1Char('/');
    QDir().mkpath(output);
    const QStringList args{"--instalacao", root, "bimestral", "--bimestre", "6", "--municipio", "431234",
                           "--versao", "1.3.0", "--saida", output, "--entidade", ""};
    // mid(3) drops "--instalacao", the root and "bimestral", which the in-process call does not
    // take.
    ASSERT_EQ(runBimestral(root, args.mid(3)).status, 0);
    QStringList leftovers;
    const QMap<QString, QByteArray> right = setOf(root, output, &leftovers);
    // Nine files are replaced by a run: the three .IMPT value files in the output folder plus the
    // IMPORTAR_ files in folder D.
    ASSERT_EQ(right.size(), 9);
    for (auto it = right.cbegin(); it != right.cend(); ++it) {
        // Each file is overwritten with marker text so any later replacement shows. The folder is
        // picked by extension, as setOf sorted them.
        const QString folder = it.key().endsWith(QLatin1String(".IMPT"))
            ? output : InstallationConfig(root).RetornaPasta(QStringLiteral("D"));
        QFile f(folder + it.key());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("geração anterior");
    }
    const QMap<QString, QByteArray> earlier = setOf(root, output, &leftovers);

    QProcess gerar;
    gerar.start(QStringLiteral(SIOPS_GERAR), args);
    QByteArray out;
    // Reads stdout until the first status line appears; a 60-second wait with no output also ends
    // the loop.
    while (!out.contains("Status: ") && gerar.waitForReadyRead(60000))
        out += gerar.readAllStandardOutput();
    ASSERT_TRUE(out.contains("Status: ")) << out.constData();
    gerar.kill();
    ASSERT_TRUE(gerar.waitForFinished(30000));

    // The marker contents survive the kill: the killed run replaced nothing.
    EXPECT_EQ(setOf(root, output, &leftovers), earlier);
    EXPECT_FALSE(leftovers.isEmpty()) << "the killed run had staged its first file";

    // Cleared so the next snapshot counts only what remains after the following run.
    leftovers.clear();
    ASSERT_EQ(runBimestral(root, args.mid(3)).status, 0);
    // The next full run restores the reference set and removes every leftover.
    EXPECT_EQ(setOf(root, output, &leftovers), right);
    EXPECT_EQ(leftovers, QStringList());
}

TEST(SiopsGerar, DispatchesTheBimonthlyCommand)
{
    QTemporaryDir dir;
    const QString root = buildInstallation(dir.filePath(QStringLiteral("inst")));
    QProcess gerar;
    gerar.start(QStringLiteral(SIOPS_GERAR), {"--instalacao", root, "bimestral", "--bimestre", "3", "--municipio", "431234",
                                              "--versao", "1", "--saida", dir.path(), "--sem-despesas"});
    ASSERT_TRUE(gerar.waitForFinished(60000));
    EXPECT_EQ(gerar.exitCode(), 0) << gerar.readAllStandardError().constData();
    // With --sem-despesas, the revenue file alone is checked for existence.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("EXP_17_M431234_17011_Receita.IMPT"))));
}

} // namespace
