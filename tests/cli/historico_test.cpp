#include "cli/bimestral.h"
#include "cli/historico.h"
#include "cli/situacao.h"

#include "command_outcome.h"

#include "fixture_builder.h"

#include "db/data_module.h"
#include "db/fb_connection.h"
#include "history/run_history.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void execute(const QString &root, const QString &sql)
{
    FbConnection c;
    c.open(DbLogin::fromConfig(InstallationConfig(root)).connectionTo(installationDatabase(root, 2017)));
    c.execute(sql);
}

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

// Two runs of the sixth bimester with two corrections of the relationship
// between them, and a refused run: the history keeps all three, and the
// comparison says what the corrections changed.
TEST(Historico, KeepsEveryRunAndComparesTwoOfThem)
{
    QTemporaryDir dir;
    const QString root = buildInstallation(dir.filePath(QStringLiteral("inst")));
    const QString output = dir.filePath(QStringLiteral("saida")) + QLatin1Char('/');
    QDir().mkpath(output);
    const QStringList sixth{"--bimestre", "6", "--municipio", "431234", "--versao", "1.3.0", "--saida", output,
                            "--entidade", ""};

    ASSERT_EQ(0, runCommand(&bimestral, root, sixth).status);
    // Ficha 15 (1610.01.00, never related) gets a code, and ficha 11 moves
    // from the code it shares with ficha 9 to ficha 10's.
    execute(root, QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = '1721335000' WHERE FICHA = 15"));
    execute(root, QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = '1721332000' WHERE FICHA = 11"));
    ASSERT_EQ(0, runCommand(&bimestral, root, sixth).status);
    QStringList refused = sixth;
    refused[3] = QStringLiteral("12");
    ASSERT_EQ(1, runCommand(&bimestral, root, refused).status);

    const RunHistory history(InstallationConfig(root).RetornaPasta(QStringLiteral("D")));
    const QList<HistoryEntry> entries = history.entries();
    ASSERT_EQ(3, entries.size());
    EXPECT_TRUE(entries[0].failed());
    EXPECT_TRUE(entries[0].failure.startsWith(QStringLiteral("Código do Município inválido: \"12\".")))
        << qPrintable(entries[0].failure);
    EXPECT_FALSE(QFileInfo(history.entryFolder(entries[0].id)).exists());   // a line, no copies
    // The published entry names every published file with the SHA-256 of the
    // file in place; the copies are those bytes.
    const HistoryEntry &latest = entries[1];
    EXPECT_FALSE(latest.damaged()) << qPrintable(latest.damage());
    EXPECT_EQ(9, latest.files.size());
    for (const HistoryFile &f : latest.files) {
        const QString published = (f.name.startsWith(QLatin1String("EXP_")) ? output
                                                                            : history.root() + QStringLiteral("/../"))
            + f.name;
        EXPECT_EQ(sha256(bytes(published)), f.sha256) << qPrintable(f.name);
        EXPECT_EQ(bytes(published), history.copyOf(latest, f.name)) << qPrintable(f.name);
    }
    EXPECT_EQ(QStringLiteral("6º bimestre"), latest.run.period);
    EXPECT_EQ(QStringLiteral("431234"), latest.run.municipality);
    // The bimester and the exercise kept as values, not only as the period's text.
    const QByteArray kept = bytes(history.entryFolder(latest.id) + QStringLiteral("/RESUMO.TXT"));
    EXPECT_TRUE(kept.contains("\r\nBimestre: 6\r\n")) << kept.constData();
    EXPECT_TRUE(kept.contains("\r\nExerc\xED" "cio: 2017\r\n")) << kept.constData();

    const Outcome listed = runCommand(&historico, root, {});
    EXPECT_EQ(0, listed.status);
    EXPECT_EQ(4, listed.out.count(QLatin1Char('\n'))) << qPrintable(listed.out);   // the folder and three runs

    // By hand from the fixture: ficha 15's forecast and updated forecast
    // 15.000,00 and its year of entries 15.315,00 appear under 1.7.21.33.50.00;
    // ficha 11's forecast 385.200,00 leaves 1.7.21.33.10.00 for 1.7.21.33.20.00.
    const Outcome compared = runCommand(&comparar, root, {});
    EXPECT_EQ(0, compared.status) << qPrintable(compared.err);
    const QStringList lines = compared.out.split(QLatin1Char('\n'));
    for (const char *expected : {"  apareceu     1.7.21.33.50.00 (45.315,00)",
                                 "  1.7.21.33.10.00 V0: 1.585.200,00 -> 1.200.000,00 (-385.200,00)",
                                 "  1.7.21.33.20.00 V0: 600.000,00 -> 985.200,00 (+385.200,00)"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(compared.out);
    const QString revenueTotal = lines.filter(QStringLiteral("total:")).value(1);
    EXPECT_TRUE(revenueTotal.endsWith(QStringLiteral("(+45.315,00)"))) << qPrintable(compared.out);

    // The year's table counts the two and says the last one changed values.
    const Outcome situation = runCommand(&situacao, root, {});
    EXPECT_EQ(0, situation.status) << qPrintable(situation.err);
    EXPECT_TRUE(situation.out.contains(QStringLiteral("\n  gerações: 2; alterações: 3 códigos alterados\n")))
        << qPrintable(situation.out);

    // Ids: the two published runs named in either order; a refused run, an
    // unknown id and a wrong use.
    EXPECT_EQ(0, runCommand(&comparar, root, {latest.id, entries[2].id}).status);
    EXPECT_EQ(1, runCommand(&comparar, root, {entries[0].id}).status);
    EXPECT_EQ(1, runCommand(&comparar, root, {QStringLiteral("20170101-000000-000")}).status);
    EXPECT_EQ(1, runCommand(&comparar, root, {QStringLiteral("../..")}).status);
    EXPECT_EQ(1, runCommand(&comparar, root, {entries[2].id}).status);   // nothing before the first
    EXPECT_EQ(2, runCommand(&comparar, root, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}).status);
    EXPECT_EQ(2, runCommand(&historico, root, {QStringLiteral("--todos")}).status);

    // The newest summary cut at a line end, its last two files gone: marked,
    // and refused for comparison, never read as a run of seven files.
    const QString summary = history.entryFolder(latest.id) + QStringLiteral("/RESUMO.TXT");
    QByteArray cut = bytes(summary);
    cut.truncate(cut.lastIndexOf("Arquivo: "));
    cut.truncate(cut.lastIndexOf("Arquivo: "));
    {
        QFile f(summary);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cut);
    }
    const Outcome marked = runCommand(&historico, root, {});
    EXPECT_TRUE(marked.out.contains(QStringLiteral("7 arquivo(s)  [COM PROBLEMAS: resumo incompleto"))) << qPrintable(marked.out);
    for (const QStringList &args : {QStringList{}, QStringList{latest.id}, QStringList{entries[2].id, latest.id}}) {
        const Outcome refused = runCommand(&comparar, root, args);
        EXPECT_EQ(1, refused.status) << qPrintable(args.join(QLatin1Char(' '))) << qPrintable(refused.out);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("A geração %1 não está inteira no histórico: resumo incompleto").arg(latest.id)))
            << qPrintable(refused.err);
    }
}
