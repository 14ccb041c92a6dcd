// The files of a run as one set, and the lock that keeps runs one at a time,
// on plain folders.

#include "generation/run_files.h"
#include "generation/run_lock.h"

#include "file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

struct Folders {
    QTemporaryDir dir;
    QString d = dir.filePath(QStringLiteral("D/"));
    QString out = dir.filePath(QStringLiteral("saida/"));
    Folders()
    {
        QDir().mkpath(d);
        QDir().mkpath(out);
    }
};

TEST(RunFiles, NothingChangesUntilPublishAndThenEverythingDoes)
{
    Folders f;
    const QString table = f.d + QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML");
    const QString value = f.out + QStringLiteral("EXP_17_M431234_1702130_Receita.IMPT");
    const QString stale = f.out + QStringLiteral("EXP_17_M431234_1702130_Despesa.IMPT");
    writeBytes(table, "tabela antiga");
    writeBytes(value, "valores antigos");
    writeBytes(stale, "despesas antigas");

    QStringList placed;
    {
        RunFiles files(f.d);
        files.stage(table, "");        // the empty table first, as every section starts
        files.stage(value, "valores novos");
        files.stage(table, "tabela nova");
        files.removeOnPublish(stale);
        EXPECT_EQ(files.targets(), QStringList({table, value, stale}));
        EXPECT_EQ(readAll(table), QByteArray("tabela antiga"));
        EXPECT_EQ(readAll(value), QByteArray("valores antigos"));
        EXPECT_TRUE(QFile::exists(stale));
        placed = files.publish(QStringLiteral("ana no computador PREFEITURA-01"));
    }
    EXPECT_EQ(placed, QStringList({table, value}));
    EXPECT_EQ(readAll(table), QByteArray("tabela nova"));
    EXPECT_EQ(readAll(value), QByteArray("valores novos"));
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_EQ(entries(f.d), QStringList(QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML")));
    EXPECT_EQ(entries(f.out), QStringList(QStringLiteral("EXP_17_M431234_1702130_Receita.IMPT")));
    EXPECT_FALSE(RunFiles::interrupted(f.d));
}

// A run that stops before publishing leaves the earlier files and no
// temporary file; one killed outright leaves temporary files, which the next
// run removes, and only those.
TEST(RunFiles, AStoppedOrKilledRunLeavesTheEarlierFiles)
{
    Folders f;
    const QString table = f.d + QStringLiteral("IMPORTAR_DESPESA_SIOPS.XML");
    writeBytes(table, "tabela antiga");
    writeBytes(f.d + QStringLiteral(".siops-outro"), "arquivo de outro programa");
    {
        RunFiles stopped(f.d);
        stopped.stage(table, "nova");
    }
    EXPECT_EQ(entries(f.d), QStringList({QStringLiteral(".siops-outro"), QStringLiteral("IMPORTAR_DESPESA_SIOPS.XML")}));

    // What a killed run leaves: its staged files, never discarded.
    stageFile(table, "nova");
    stageFile(f.out + QStringLiteral("A.IMPT"), "nova");
    EXPECT_EQ(entries(f.d).size(), 3);
    EXPECT_EQ(entries(f.out).size(), 1);

    RunFiles next(f.d);
    next.stage(table, "da próxima");
    next.stage(f.out + QStringLiteral("B.IMPT"), "da próxima");
    next.publish(QStringLiteral("ana no computador PREFEITURA-01"));
    EXPECT_EQ(entries(f.d), QStringList({QStringLiteral(".siops-outro"), QStringLiteral("IMPORTAR_DESPESA_SIOPS.XML")}));
    EXPECT_EQ(entries(f.out), QStringList(QStringLiteral("B.IMPT")));
    EXPECT_EQ(readAll(table), QByteArray("da próxima"));
}

// A rename that fails part way leaves the journal that names the run and
// its files; one that fails before anything changed leaves none.
TEST(RunFiles, AnInterruptedPublishLeavesItsJournal)
{
    Folders f;
    const QString first = f.d + QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML");
    const QString blocked = f.out + QStringLiteral("A.IMPT");
    RunFiles files(f.d);
    files.stage(first, "nova");
    files.stage(blocked, "nova");
    // The folder of the second file is gone when its turn comes.
    QDir(f.out).removeRecursively();
    EXPECT_THROW(files.publish(QStringLiteral("ana no computador PREFEITURA-01")), FileWriteError);
    EXPECT_EQ(readAll(first), QByteArray("nova"));

    const auto journal = RunFiles::interrupted(f.d);
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->who, QStringLiteral("ana no computador PREFEITURA-01"));
    EXPECT_EQ(journal->files, QStringList({QDir::toNativeSeparators(first), QDir::toNativeSeparators(blocked)}));
    EXPECT_LE(journal->started.secsTo(QDateTime::currentDateTime()), 60);
    const QString text = RunFiles::interruptedText(*journal);
    EXPECT_TRUE(text.startsWith(QStringLiteral("A geração de %1 foi interrompida enquanto substituía os arquivos")
                                    .arg(journal->started.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))))
        << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("Gere os arquivos novamente."))) << qPrintable(text);

    Folders g;
    RunFiles unchanged(g.d);
    unchanged.stage(g.out + QStringLiteral("A.IMPT"), "nova");
    QDir(g.out).removeRecursively();
    EXPECT_THROW(unchanged.publish(QStringLiteral("ana")), FileWriteError);
    EXPECT_FALSE(RunFiles::interrupted(g.d));
}

TEST(RunLock, OneRunAtATimeAndTheRefusalNamesWhoAndSince)
{
    QTemporaryDir dir;
    {
        RunLock first(dir.path(), QStringLiteral("ana no computador PREFEITURA-01"));
        ASSERT_TRUE(first.held());
        RunLock second(dir.path(), QStringLiteral("rui no computador PREFEITURA-02"));
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.refusal().startsWith(QStringLiteral(
            "Outra geração de arquivos está em andamento nesta instalação, iniciada por ana no computador "
            "PREFEITURA-01 em ")))
            << qPrintable(second.refusal());
        EXPECT_TRUE(second.refusal().contains(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    }
    RunLock after(dir.path(), QStringLiteral("rui no computador PREFEITURA-02"));
    EXPECT_TRUE(after.held());

    RunLock nowhere(dir.filePath(QStringLiteral("nao/existe")), QStringLiteral("rui"));
    EXPECT_FALSE(nowhere.held());
    EXPECT_TRUE(nowhere.refusal().startsWith(QStringLiteral("Não foi possível criar o arquivo de controle")))
        << qPrintable(nowhere.refusal());
}

} // namespace
