#include "relationship/auto_relationship.h"

#include "literal_auto_relationship.h"

#include "table_rows.h"

#include "generation/qt_printers.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

struct Line {
    const char *codigo, *chave, *tag;
};

SiopsCatalogue catalogueOf(const QVector<Line> &lines)
{
    SiopsCatalogue c;
    c.table().define(SiopsCatalogue::columns());
    for (const Line &l : lines)
        c.table().appendRow({QStringLiteral("A"), QString::fromLatin1(l.codigo), QStringLiteral("linha"),
                             QString::fromLatin1(l.chave), *l.tag ? QVariant(QString::fromLatin1(l.tag)) : QVariant()});
    return c;
}

// Codes by local code, so the table's order does not matter.
QStringList codesByLocal(const RelationshipTable &t)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.localCode(r) + QLatin1Char('=') + t.code(r);
    out.sort();
    return out;
}

} // namespace

TEST(AutoRelationship, LongestPrefixWithAnAssignableLine)
{
    // In supplier order; the relationship sees them by CODIGO.
    SiopsCatalogue catalogue = catalogueOf({
        {"1721330000", "N", "#L1"},    // grouping: never assigned
        {"1721331000", "#R1", "#L2"},
        {"1112020000", "#R2", "#L3"},
        {"1000000000", "", ""},        // title line, not excluded; empty CHAVE is assignable
        {"4490000000", "N", ""},       // only grouping lines under 449
        {"4490510000", "N", "#L5"},
        {"3190110000", "#D1", "#C1"},
    });
    struct Case {
        RelationshipPage page;
        const char *local;
        const char *code;       // stored before the run
        const char *expected;
    };
    const Case cases[] = {
        // The whole dotless code begins a line.
        {RelationshipPage::Receita, "1721.33.10", "", "1721331000"},
        // Nothing begins with the whole code; one character less does.
        {RelationshipPage::Receita, "1112.02.01", "", "1112020000"},
        // The group's own line is "N": the first assignable line under the prefix.
        {RelationshipPage::Receita, "1721.33", "", "1721331000"},
        // Eight dotless digits matching nothing: the ninth attempt has the
        // empty prefix, whose only match, the first assignable line of the
        // whole catalogue (a title line), is no proposal.
        {RelationshipPage::Despesa, "5.5.55.55.55", "", ""},
        // Nine digits: the ninth attempt keeps the first digit and finds a line.
        {RelationshipPage::Receita, "3999.99.999", "", "3190110000"},
        // Ten digits: the ninth attempt keeps two, and there is no tenth.
        {RelationshipPage::Receita, "3999.99.9999", "", ""},
        // Ten digits whose nine longest prefixes (down to "44") have only
        // grouping lines under them: no code.
        {RelationshipPage::Receita, "4490.52.00.99", "", ""},
        // Six digits with only grouping lines under every prefix reach the
        // empty prefix on the seventh attempt: no code.
        {RelationshipPage::Despesa, "4.4.90.51", "", ""},
        // Dots anywhere are removed.
        {RelationshipPage::Despesa, "3.1.90.1.1", "", "3190110000"},
        // A row with a code, valid or not, is left alone.
        {RelationshipPage::Receita, "1721.33.10", "1112020000", "1112020000"},
        {RelationshipPage::Receita, "1721.33.10", "999", "999"},
    };
    for (const Case &c : cases) {
        RelationshipTable t = tableOf(c.page, {QString::fromLatin1(c.local)}, {QString::fromLatin1(c.code)});
        const int related = autoRelate(t, catalogue);
        EXPECT_EQ(QString::fromLatin1(c.expected), t.code(0)) << c.local << " / " << c.code;
        const bool proposed = *c.code == 0 && *c.expected != 0;
        EXPECT_EQ(proposed ? 1 : 0, related) << c.local;
        EXPECT_EQ(proposed, t.isProposal(0)) << c.local;
        EXPECT_EQ(*c.expected == 0 ? 1 : 0, t.rowsWithoutCode()) << c.local;
    }
}

TEST(AutoRelationship, APrefixEveryLineSharesIsNoMatch)
{
    struct Case {
        QVector<Line> catalogue;
        const char *local;
        const char *expected;
    };
    // Revenue lines of one category: all begin with "1".
    const QVector<Line> oneCategory = {
        {"1000000000", "N", ""}, {"1112020000", "#R1", "#L1"}, {"1721331000", "#R2", "#L2"}};
    const Case cases[] = {
        // Down to "1", which every assignable line shares: the first line
        // whatever the account is, so no code.
        {oneCategory, "1610.01.00", ""},
        {oneCategory, "1112.02.00", "1112020000"},
        // "17" is not shared by all: a match.
        {oneCategory, "1799", "1721331000"},
        // With one assignable line there is nothing to choose among; only
        // the empty prefix is refused.
        {{{"1112020000", "#R1", "#L1"}}, "1610.01", "1112020000"},
        {{{"1112020000", "#R1", "#L1"}}, "5610.01", ""},
        // The same line twice is still one line.
        {{{"1112020000", "#R1", "#L1"}, {"1112020000", "#R1", "#L1"}}, "1610.01", "1112020000"},
    };
    for (const Case &c : cases) {
        SiopsCatalogue catalogue = catalogueOf(c.catalogue);
        RelationshipTable fast = tableOf(RelationshipPage::Receita, {QString::fromLatin1(c.local)});
        RelationshipTable literal = tableOf(RelationshipPage::Receita, {QString::fromLatin1(c.local)});
        autoRelate(fast, catalogue);
        literalAutoRelate(literal, catalogue);
        EXPECT_EQ(QString::fromLatin1(c.expected), fast.code(0)) << c.local;
        EXPECT_EQ(QString::fromLatin1(c.expected), literal.code(0)) << c.local;
    }
}

TEST(AutoRelationship, SameResultAsTheLiteralWalkOnRandomCharts)
{
    QRandomGenerator rng(20171213);
    const auto digits = [&rng](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + char16_t(rng.bounded(4)));   // few digits: many shared prefixes
        return s;
    };
    int related = 0;
    for (int round = 0; round < 60; ++round) {   // 60 charts of 50 rows
        QVector<Line> lines;
        std::vector<QByteArray> keep;   // owns the texts the lines point to
        const int lineCount = 1 + rng.bounded(40);
        keep.reserve(size_t(lineCount));
        for (int i = 0; i < lineCount; ++i) {
            keep.push_back(digits(1 + rng.bounded(10)).toLatin1());
            const char *chave = rng.bounded(3) == 0 ? "N" : rng.bounded(5) == 0 ? "" : "#R";
            lines.push_back({keep.back().constData(), chave, rng.bounded(4) == 0 ? "" : "#L"});
        }
        QStringList locals, codes;
        for (int i = 0; i < 50; ++i) {
            QString local = digits(rng.bounded(13));
            for (int dot = 0; dot < rng.bounded(3); ++dot)
                local.insert(rng.bounded(local.size() + 1), QLatin1Char('.'));
            locals << local;
            codes << (rng.bounded(6) == 0 ? digits(4) : QString());
        }
        const RelationshipPage page = round % 2 ? RelationshipPage::Despesa : RelationshipPage::Receita;
        RelationshipTable fast = tableOf(page, locals, codes);
        RelationshipTable literal = tableOf(page, locals, codes);
        SiopsCatalogue catalogue = catalogueOf(lines);
        related += autoRelate(fast, catalogue);
        literalAutoRelate(literal, catalogue);
        ASSERT_EQ(codesByLocal(literal), codesByLocal(fast)) << "round " << round;
    }
    EXPECT_GT(related, 1000);   // the charts do exercise the matching
}

// A proposal is strong when the line begins with the local code less its
// trailing zeros; weak when the match had to cut one of its significant
// digits (a line of a sibling or a cousin). Each names the prefix that found it.
TEST(AutoRelationship, ProposalsSayHowSureTheyAre)
{
    SiopsCatalogue catalogue = catalogueOf({
        {"1112020000", "#R1", "#L1"},   // IPTU
        {"1722010100", "#R2", "#L2"},   // Cota-Parte do ICMS
        {"3190110000", "#D1", "#C1"},
        {"3390300000", "#D2", "#C2"},   // Material de Consumo
    });
    struct Case {
        RelationshipPage page;
        const char *local;
        const char *expected;
        const char *prefix;
        bool weak;
    };
    const Case cases[] = {
        // The whole code, zeros included.
        {RelationshipPage::Receita, "1.1.12.02.00.00", "1112020000", "1112020000", false},
        // Only trailing zeros cut: still the account's own line.
        {RelationshipPage::Receita, "1112.02.00.00.00.0", "1112020000", "1112020000", false},
        // A shorter local code whose line lies below it.
        {RelationshipPage::Receita, "1722.01", "1722010100", "172201", false},
        {RelationshipPage::Despesa, "3.3.90.30.00", "3390300000", "33903000", false},
        // The state's health transfer found through the ICMS line: weak.
        {RelationshipPage::Receita, "1722.01.13", "1722010100", "172201", true},
        // Social subsidies (3.3.50) found through "33", a 3.3.90 line: weak.
        {RelationshipPage::Despesa, "3.3.50.43.00", "3390300000", "33", true},
        // One significant digit cut at the end.
        {RelationshipPage::Receita, "1112.02.01", "1112020000", "1112020", true},
    };
    for (const Case &c : cases) {
        RelationshipTable t = tableOf(c.page, {QString::fromLatin1(c.local)});
        autoRelate(t, catalogue);
        EXPECT_EQ(QString::fromLatin1(c.expected), t.code(0)) << c.local;
        const RelationshipTable::Proposal *proposal = t.proposal(0);
        ASSERT_NE(nullptr, proposal) << c.local;
        EXPECT_EQ(QString::fromLatin1(c.prefix), proposal->prefix) << c.local;
        EXPECT_EQ(c.weak, t.isWeakProposal(0)) << c.local;
        EXPECT_EQ(c.weak ? 1 : 0, t.weakProposalCount()) << c.local;
        // A weak proposal confirmed by hand is no proposal at all.
        t.setCode(0, t.code(0));
        EXPECT_EQ(0, t.weakProposalCount()) << c.local;
    }
}
