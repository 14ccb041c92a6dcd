/*
 * Tests the deadlines of an exercise and the per-year table built from the run history. Deadlines
 * default to thirty days after each bimester ends, and a SIOPSZOPA.INI parameter file can override
 * them, with unreadable keys reported. A RunHistory in a temporary folder is filled with published
 * runs, a refused run, an earlier-format summary and an unreadable one. yearTable then places each
 * entry in a row, counts generations, compares the last run with the one before it and formats the
 * deadline. A last test round-trips kind, bimester and year through the summary text.
 */
#include "history/deadlines.h"
#include "history/history_summary.h"
#include "history/run_history.h"
#include "history/year_table.h"

#include "file_bytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QDate date(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy")); }

} // namespace

TEST(Deadlines, ThirtyDaysAfterEachBimesterUnlessTheParameterFileSaysOtherwise)
{
    // Bimester 1 ends on 28 February 2017 and on 29 February 2016, and thirty days later is 30
    // March in both years; bimester 6 ends on 31 December, giving 30 January of the next year.
    const struct {
        int year;
        int bimester;
        const char *deadline;
    } defaults[] = {
        {2017, 1, "30/03/2017"}, {2016, 1, "30/03/2016"},   // 28 and 29 February
        {2017, 2, "30/05/2017"}, {2017, 3, "30/07/2017"}, {2017, 4, "30/09/2017"},
        {2017, 5, "30/11/2017"}, {2017, 6, "30/01/2018"},
    };
    for (const auto &c : defaults) {
        const Bimester b = Bimester::fromNumber(c.bimester);
        EXPECT_EQ(date(c.deadline), Deadlines(c.year).of(b)) << c.year << " " << c.bimester;
        // A parameter file that does not exist leaves every default in place.
        EXPECT_EQ(date(c.deadline), Deadlines::read(QStringLiteral("/nenhum/SIOPSZOPA.INI"), c.year).of(b));
    }
    // There is no default annual deadline; only PRAZO_ANUAL sets one.
    EXPECT_FALSE(Deadlines(2017).annual().isValid());

    // An ordinance's extension replaces the default; a key that is not a date
    // keeps it and is reported.
    QTemporaryDir dir;
    // PRAZO_3 names 31 June, a date no calendar has, so it is unreadable; PRAZO_5 is empty and
    // counts as not set, with no problem reported.
    const QString ini = writtenFile(dir.filePath(QStringLiteral("SIOPSZOPA.INI")),
                              "[SIOPS]\r\nEMPRESA=1\r\nPRAZO_2=15/06/2017\r\nPRAZO_3=31/06/2017\r\nPRAZO_5=\r\n"
                              "PRAZO_ANUAL=30/04/2018\r\n");
    const Deadlines d = Deadlines::read(ini, 2017);
    EXPECT_EQ(date("15/06/2017"), d.of(Bimester::fromNumber(2)));
    EXPECT_EQ(date("30/07/2017"), d.of(Bimester::fromNumber(3)));
    EXPECT_TRUE(d.unreadable(Bimester::fromNumber(3)));
    EXPECT_FALSE(d.unreadable(Bimester::fromNumber(2)));
    EXPECT_EQ(date("30/11/2017"), d.of(Bimester::fromNumber(5)));   // empty: not set
    EXPECT_EQ(date("30/04/2018"), d.annual());
    EXPECT_EQ(QStringList{QStringLiteral("PRAZO_3 = \"31/06/2017\" no SIOPSZOPA.INI não é uma data dd/mm/aaaa: vale "
                                         "o prazo padrão, 30/07/2017.")},
              d.problems());
    // From 1 July to 30 July is 29 days, and the unreadable key is named in the line.
    EXPECT_EQ(QStringLiteral("Prazo no coletor: 30/07/2017 (faltam 29 dias) - PRAZO_3 ilegível no SIOPSZOPA.INI, "
                             "vale o prazo padrão"),
              bimesterDeadlineLine(d, Bimester::fromNumber(3), date("01/07/2017")));

    // From 1 January to 30 March 2017 is 30 + 28 + 30 = 88 days; one day left is singular, the
    // deadline day itself reads último dia, and the day after reads as closed.
    const struct {
        const char *today;
        const char *text;
    } against[] = {
        {"29/03/2017", "30/03/2017 (falta 1 dia)"},
        {"30/03/2017", "30/03/2017 (último dia)"},
        {"31/03/2017", "prazo encerrado em 30/03/2017"},
        {"01/01/2017", "30/03/2017 (faltam 88 dias)"},
    };
    for (const auto &c : against)
        EXPECT_EQ(QString::fromUtf8(c.text), deadlineText(date("30/03/2017"), date(c.today)));
}

namespace {

const QString Revenue = QStringLiteral("EXP_17_M431234_1702130_Receita.IMPT");
const RunAuthor Ana{QStringLiteral("ana"), QStringLiteral("PREFEITURA-01"), QStringLiteral("8.17.1.0")};

// Sets runKind, bimester and year as values after the text fields, because the table reads those
// values to place a run.
RunDescription bimonthly(int number, int year)
{
    RunDescription run{QStringLiteral("bimestral"), Bimester::fromNumber(number).period(), QStringLiteral("431234"),
                       QString(), QStringLiteral("1.3.0"), QStringLiteral("/srv/siops")};
    run.runKind = RunKind::Bimonthly;
    run.bimester = Bimester::fromNumber(number);
    run.year = year;
    return run;
}

RunDescription annual(int year)
{
    RunDescription run{QStringLiteral("anual"), QString::number(year), QStringLiteral("431234"), QStringLiteral("2"),
                       QStringLiteral("1.3.0"), QStringLiteral("/srv/siops")};
    run.runKind = RunKind::Annual;
    run.year = year;
    return run;
}

QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

// A hand-made history of 2017: the sixth bimester generated twice with a
// change between, the first once and then damaged, the second only in a
// summary of the earlier format (texts, no values), a refused run, and runs
// of 2016 that stay out of the table.
TEST(YearTable, EachPeriodsLastRunHowManyWhatChangedAndItsDeadline)
{
    QTemporaryDir dir;
    const QString folderD = dir.filePath(QStringLiteral("D/"));
    const QString out = dir.filePath(QStringLiteral("saida/"));
    RunHistory history(folderD);
    // Writes the revenue file into the output folder with the given content, then records the run
    // as published with that file, its count of findings and a fixed time.
    const auto publish = [&](const RunDescription &run, const QByteArray &revenue, const char *when, int findings) {
        return history.recordPublished(run, Ana, {writtenFile(out + Revenue, revenue)}, findings, at(when));
    };
    // Between the two sixth-bimester runs R01 changes from 850,00 to 860,00, R02 disappears and
    // R03 appears: three changed codes.
    publish(bimonthly(6, 2017), "0A;1.1.12.02.00.00;V0:[>850,00<];#R01;\r\n0A;1.7.22.01.01.00;V0:[>1,00<];#R02;\r\n",
            "20/01/2018 10:00", 3);
    publish(bimonthly(6, 2017), "0A;1.1.12.02.00.00;V0:[>860,00<];#R01;\r\n0A;1.7.22.99.00.00;V0:[>1,00<];#R03;\r\n",
            "25/01/2018 09:30", 1);
    const HistoryEntry first = publish(bimonthly(1, 2017), "0A;1.1.12.02.00.00;V0:[>1,00<];#R01;\r\n",
                                       "10/03/2017 08:00", 0);
    // Overwriting the stored copy of the first bimester's file makes that entry damaged, so it is
    // not compared.
    writtenFile(history.entryFolder(first.id) + QLatin1Char('/') + Revenue, "mudado depois");
    // Published in February 2017 but for exercise 2016, so it must land only in the 2016 table.
    publish(annual(2016), "0A;1.1.12.02.00.00;V0:[>1,00<];#R01;\r\n", "10/02/2017 08:00", 0);
    // The same bimester a year before: never the run the 2017 one is compared with.
    publish(bimonthly(2, 2016), "0A;1.1.12.02.00.00;V0:[>7,00<];#R01;\r\n", "20/05/2016 10:00", 0);
    // A refused run is an entry, yet the fourth bimester row still shows no last run and no
    // generations.
    history.recordFailure(bimonthly(4, 2017), Ana, QStringLiteral("Código do Município inválido"),
                          at("01/09/2017 08:00"));
    // The earlier format: kind and period only as text.
    HistoryEntry legacy;
    // Year 0, no bimester and an unknown kind leave only the text fields, yet the table still
    // places this entry in the second bimester of 2017.
    legacy.when = at("20/05/2017 14:00");
    legacy.author = Ana;
    legacy.run = bimonthly(2, 0);
    legacy.run.runKind = RunKind::Unknown;
    legacy.run.bimester = Bimester();
    writtenFile(history.entryFolder(QStringLiteral("20170520-140000-000")) + QStringLiteral("/RESUMO.TXT"),
          history_summary::summary(legacy));
    // A summary that cannot be read is listed as unplaced rather than dropped.
    writtenFile(history.entryFolder(QStringLiteral("20170601-140000-000")) + QStringLiteral("/RESUMO.TXT"), "lixo");

    const QList<HistoryEntry> entries = history.entries();
    // Eight entries: two sixth-bimester runs, the first bimester, the 2016 annual and second
    // bimester, the failure and both hand-written summaries.
    ASSERT_EQ(8, entries.size());
    const YearTable table = yearTable(history, entries, 2017, Deadlines(2017));
    ASSERT_EQ(7, table.rows.size());
    const QDate today = date("15/05/2017");

    const PeriodSituation &sixth = table.rows[5];
    ASSERT_TRUE(sixth.last);
    EXPECT_EQ(at("25/01/2018 09:30"), sixth.last->when);
    EXPECT_EQ(2, sixth.generations);
    EXPECT_EQ(QStringLiteral("3 códigos alterados"), sixth.change);   // one changed, one gone, one new
    EXPECT_EQ(QStringLiteral("25/01/2018 09:30:00, ana, consolidado, 1 inconsistência(s)"), lastRunText(sixth));
    // From 15 May 2017 to 30 January 2018: 16 + 30 + 31 + 31 + 30 + 31 + 30 + 31 + 30 = 260 days.
    EXPECT_EQ(QStringLiteral("30/01/2018 (faltam 260 dias)"), deadlineColumn(sixth, today));

    const PeriodSituation &firstRow = table.rows[0];
    ASSERT_TRUE(firstRow.last);
    EXPECT_TRUE(firstRow.last->damaged());
    EXPECT_EQ(QStringLiteral("não comparada"), firstRow.change);
    EXPECT_TRUE(lastRunText(firstRow).contains(QStringLiteral("[COM PROBLEMAS: ") + Revenue)) << qPrintable(lastRunText(firstRow));
    EXPECT_EQ(QStringLiteral("prazo encerrado em 30/03/2017"), deadlineColumn(firstRow, today));

    const PeriodSituation &second = table.rows[1];
    ASSERT_TRUE(second.last);
    EXPECT_EQ(QStringLiteral("20170520-140000-000"), second.last->id);
    EXPECT_EQ(1, second.generations);
    // A single generation has nothing earlier to compare with.
    EXPECT_EQ(QStringLiteral("primeira geração"), second.change);

    // The third to fifth bimesters and the annual row have no run; this includes the fourth, whose
    // run was refused.
    for (int r : {2, 3, 4, 6}) {
        EXPECT_FALSE(table.rows[r].last) << r;
        EXPECT_EQ(0, table.rows[r].generations) << r;
    }
    EXPECT_EQ(QStringLiteral("anual"), table.rows[6].label);
    EXPECT_EQ(QStringLiteral("sem prazo informado"), deadlineColumn(table.rows[6], today));
    EXPECT_EQ(QStringList{QStringLiteral("20170601-140000-000: resumo ilegível")}, table.unplaced);

    const QStringList lines = yearTableLines(table, today);
    EXPECT_EQ(QStringLiteral("Situação do exercício 2017 (em 15/05/2017)"), lines.value(0));
    // From 15 May to 30 July: 16 + 30 + 30 = 76 days.
    EXPECT_TRUE(lines.contains(QStringLiteral("3º bimestre - prazo: 30/07/2017 (faltam 76 dias)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  gerações: 2; alterações: 3 códigos alterados")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  20170601-140000-000: resumo ilegível")));

    // The annual run of 2016 is that year's.
    const YearTable before = yearTable(history, entries, 2016, Deadlines(2016));
    // For 2016 the annual row and the second bimester each hold one run, and the sixth holds none.
    EXPECT_EQ(1, before.rows[6].generations);
    EXPECT_EQ(1, before.rows[1].generations);
    EXPECT_FALSE(before.rows[5].last);
}

// Kind, bimester and exercise go into the summary as values and come back.
TEST(YearTable, TheSummaryKeepsKindBimesterAndYearAsValues)
{
    HistoryEntry e;
    e.when = at("20/05/2017 14:00");
    e.run = bimonthly(3, 2018);
    const QByteArray text = history_summary::summary(e);
    // The bimester goes in as its number, on a line of its own.
    EXPECT_TRUE(text.contains("\r\nBimestre: 3\r\n")) << text.constData();
    const HistoryEntry back = history_summary::readSummary(QStringLiteral("x"), text);
    EXPECT_EQ(RunKind::Bimonthly, back.run.runKind);
    EXPECT_EQ(Bimester::fromNumber(3), back.run.bimester);
    EXPECT_EQ(2018, back.run.year);

    e.run = annual(2016);
    const HistoryEntry year = history_summary::readSummary(QStringLiteral("y"), history_summary::summary(e));
    EXPECT_EQ(RunKind::Annual, year.run.runKind);
    EXPECT_FALSE(year.run.bimester.isChosen());
    EXPECT_EQ(2016, year.run.year);
}
