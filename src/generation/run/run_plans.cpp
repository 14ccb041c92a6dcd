#include "run_plans.h"

#include "generation/statements/annual_statements.h"
#include "generation/statements/expense_statements.h"
#include "generation/output/import_merge.h"
#include "generation/output/import_tables.h"
#include "generation/statements/reconciliation_accounts.h"
#include "generation/statements/revenue_statements.h"
#include "generation/output/value_file.h"
#include "generation/output/value_file_lines.h"
#include "db/data_module.h"
#include "db/shared_ops.h"

#include <QDate>

namespace {

SqlParams period(const QDate &from, const QDate &to)
{
    return {{QStringLiteral("DATAINI"), from}, {QStringLiteral("DATAFIM"), to}};
}

using Connection = FbConnection &(Tdm::*)();

// A file filled from one statement, the entity bound when given one. The
// connection is opened only when the file's turn comes: the following
// exercise's stops the run there when its database is missing.
SectionFile file(const QString &caption, Tdm &dm, Connection connection, const QString &sql,
                 const SqlParams &params, const EntityChoice &entity, const MergeRule *merge, const QString &path)
{
    return {caption,
            [&dm, connection, sql, params = entity.with(params)] { return (dm.*connection)().query(sql, params); },
            merge, path};
}

// What tells one bimonthly section from another.
struct BimonthlySection {
    Section section;
    SiopsCatalogue::Kind catalogue;
    bool ordered;
    MemTable *table;
    QString (*create)(MemTable &, const QString &);   // CRIA_XML_...
    Wait wait;
    QString bimesterCaption;
    QString bimesterSql;
    const MergeRule *bimesterMerge;
    QString followingCaption;
    QString followingSql;
    const MergeRule *followingMerge;
    QStringList (*lines)(const MemTable &, bool);
};

QVector<BimonthlySection> bimonthlySections(Tdm &dm, const GenerationParams &p, bool entityForm, int year,
                                            const QString &fimBimestre, RunTables tables)
{
    const QString ano = QString::number(year), next = QString::number(year + 1);
    QVector<BimonthlySection> chosen;
    if (p.revenue)
        chosen.push_back({Section::Receita, SiopsCatalogue::Kind::Receita2017, true, &tables.receita,
                          &CRIA_XML_RECEITA, Wait::Own,
                          QStringLiteral("Receita da Administração Direta - Bimestral - Exercicio ") + ano,
                          revenueBimesterStatement(dm.fragments(), ano, fimBimestre, entityForm),
                          &merges::RevenueBimester, QStringLiteral("Receita da Administração Direta - Exercicio ") + next,
                          revenueFollowingStatement(dm.fragments(), entityForm), &merges::RevenueFollowing,
                          &receitaValueLines});
    if (p.expenses) {
        chosen.push_back({Section::Despesa, SiopsCatalogue::Kind::Despesa2017, false, &tables.despesa,
                          &CRIA_XML_DESPESA, Wait::Own,
                          QStringLiteral("Despesas da Administração Direta - Bimestral - Exercicio ") + ano,
                          despesaBimesterStatement(entityForm), &merges::ExpenseBimester,
                          QStringLiteral("Despesas da Administração Direta - Exercicio ") + next,
                          despesaFollowingStatement(entityForm), &merges::ExpenseFollowing, &despesaValueLines});
        chosen.push_back(
            {Section::DespesaSub, SiopsCatalogue::Kind::DespesaSub2017, false, &tables.despesaSub,
             &CRIA_XML_DESPESA_SUB, Wait::WithPrevious,
             QStringLiteral("Despeas da Administração Direta - Por SubFunção - Bimestral - Exercicio ") + ano,
             subFuncBimesterStatement(entityForm), &merges::SubFuncBimester,
             QStringLiteral("Despesas da Administração Direta - Por SubFunção - Exercicio ") + next,
             subFuncFollowingStatement(entityForm), &merges::SubFuncFollowing, &subFuncValueLines});
    }
    return chosen;
}

// The local accounts behind the codes a bimester statement left out.
std::function<MemTable(const QStringList &)> bimonthlyAccounts(Tdm &dm, Section section, const SqlParams &dates,
                                                               const EntityChoice &entity)
{
    switch (section) {
    case Section::Receita:
        return [&dm, dates, entity](const QStringList &codes) {
            return revenueAccounts(dm.Conexao(), dm.fragments(), dates, entity, codes);
        };
    case Section::Despesa:
        return [&dm, entity](const QStringList &codes) { return expenseAccounts(dm.Conexao(), entity, codes); };
    case Section::DespesaSub: break;
    }
    return [&dm, entity](const QStringList &codes) { return subFunctionAccounts(dm.Conexao(), entity, codes); };
}

// What tells one annual section from another.
struct AnnualSection {
    Section section;
    SiopsCatalogue::Kind catalogue;
    bool ordered;
    MemTable *table;
    QString label;
    QString currentSql;
    const MergeRule *mergeCurrent;
    QString followingSql;
    const MergeRule *mergeFollowing;
    ValueFileLayout layout;
    std::function<MemTable(const QStringList &)> accounts;   // behind the codes left out
};

QVector<AnnualSection> annualSections(Tdm &dm, const GenerationParams &p, const EntityChoice &entity, int year,
                                      const SqlParams &current, RunTables tables)
{
    const bool entityForm = entity.entityForm;
    QVector<AnnualSection> chosen;
    if (p.revenue)
        chosen.push_back({Section::Receita, SiopsCatalogue::Kind::Receita2016, true, &tables.receita,
                          QStringLiteral("Receita da Administração Direta - Exercicio "),
                          annualRevenueCurrentStatement(entityForm), &merges::AnnualRevenueCurrent,
                          annualRevenueFollowingStatement(entityForm), &merges::AnnualRevenueFollowing,
                          annualReceitaLayout(year), [&dm, current, entity](const QStringList &codes) {
                              return revenueAccounts(dm.Conexao(), dm.fragments(), current, entity, codes,
                                                     RelationshipColumn::Annual);
                          }});
    if (p.expenses) {
        chosen.push_back({Section::Despesa, SiopsCatalogue::Kind::Despesa2016, false, &tables.despesa,
                          QStringLiteral("Despeas da Administração Direta - Exercicio "),
                          annualExpenseCurrentStatement(entityForm), &merges::AnnualExpenseCurrent,
                          annualExpenseFollowingStatement(entityForm), &merges::AnnualExpenseFollowing,
                          annualDespesaLayout(year), [&dm, entity](const QStringList &codes) {
                              return expenseAccounts(dm.Conexao(), entity, codes, RelationshipColumn::Annual);
                          }});
        chosen.push_back({Section::DespesaSub, SiopsCatalogue::Kind::DespesaSub2016, false, &tables.despesaSub,
                          QStringLiteral("Despeas da Administração Direta - Por SubFunção - Exercicio "),
                          annualSubFuncCurrentStatement(entityForm), &merges::SubFuncBimester,
                          annualSubFuncFollowingStatement(entityForm), &merges::SubFuncFollowing,
                          annualSubFuncLayout(year), [&dm, entity](const QStringList &codes) {
                              return subFunctionAccounts(dm.Conexao(), entity, codes);
                          }});
    }
    return chosen;
}

} // namespace

QVector<SectionPlan> bimonthlyPlan(Tdm &dm, const GenerationParams &p, const EntityChoice &entity, int year,
                                   int bimester, bool sixth, const RunPlace &place, RunTables tables)
{
    const QDate end(year, 2 * bimester, UltimoDiaMes(2 * bimester, year));
    const SqlParams bimesterDates = period(QDate(year, 1, 1), end);
    const SqlParams nextYear = period(QDate(year + 1, 1, 1), QDate(year + 1, 12, 31));
    const SqlParams nextNovember = period(QDate(year + 1, 11, 1), QDate(year + 1, 12, 31));
    const QString fimBimestre = end.toString(QStringLiteral("dd.MM.yyyy"));

    QVector<SectionPlan> plans;
    for (const BimonthlySection &c : bimonthlySections(dm, p, entity.entityForm, year, fimBimestre, tables)) {
        const Section section = c.section;
        MemTable *table = c.table;
        const QString fullFile = place.folderD + importFullFileName(section);
        SectionPlan s{c.catalogue, c.ordered, table,
                      [create = c.create, table, folderD = place.folderD] { return create(*table, folderD); },
                      {},
                      [lines = c.lines, sixth](const MemTable &t) { return lines(t, sixth); },
                      valueFilePath(section, place.valueFolder, place.municipality, place.suffix)};
        s.wait = c.wait;
        // Only the revenue statements name the entity; the expense rows are
        // kept by entity after they are read (EntityChoice::keep).
        const EntityChoice binds = section == Section::Receita ? entity : EntityChoice{};
        s.files.push_back(file(c.bimesterCaption, dm, &Tdm::Conexao, c.bimesterSql, bimesterDates, binds,
                               c.bimesterMerge, place.folderD + importBimesterFileName(section)));
        s.files.first().accounts = bimonthlyAccounts(dm, section, bimesterDates, entity);
        if (sixth)
            // The following exercise's revenue budget is read from January,
            // its expenses from November (the statements' own periods).
            s.files.push_back(file(c.followingCaption, dm, &Tdm::ConexaoSeg, c.followingSql,
                                   section == Section::Receita ? nextYear : nextNovember, binds, c.followingMerge,
                                   fullFile));
        plans.push_back(std::move(s));
    }
    return plans;
}

QVector<SectionPlan> annualPlan(Tdm &dm, const GenerationParams &p, const EntityChoice &entity, int year,
                                const RunPlace &place, RunTables tables)
{
    const QString thisYear = QString::number(year), nextYear = QString::number(year + 1);
    const SqlParams current = period(QDate(year, 1, 1), QDate(year, 12, 31));
    const SqlParams following = period(QDate(year + 1, 1, 1), QDate(year + 1, 12, 31));

    // Both steps of a section go to the full file: the exercise, then the
    // following exercise's budget merged in.
    QVector<SectionPlan> plans;
    for (const AnnualSection &c : annualSections(dm, p, entity, year, current, tables)) {
        const Section section = c.section;
        MemTable *table = c.table;
        const QString fullFile = place.folderD + importFullFileName(section);
        SectionPlan s{c.catalogue, c.ordered, table,
                      [table, section, fullFile] {
                          return createImportTable(*table, annualImportFields(section), fullFile);
                      },
                      {},
                      [layout = c.layout](const MemTable &t) { return valueLines(t, layout); },
                      annualValueFilePath(section, place.valueFolder, place.municipality, place.suffix)};
        s.annual = true;
        s.wait = Wait::None;
        s.files.push_back(file(c.label + thisYear, dm, &Tdm::Conexao, c.currentSql, current, entity,
                               c.mergeCurrent, fullFile));
        s.files.push_back(file(c.label + nextYear, dm, &Tdm::ConexaoSeg, c.followingSql, following, entity,
                               c.mergeFollowing, fullFile));
        s.files.first().accounts = c.accounts;
        plans.push_back(std::move(s));
    }
    return plans;
}
