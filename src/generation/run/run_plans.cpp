/*
 * Turns the run's choices into SectionPlan data for RunSkeleton::runSections without running any
 * statement. bimonthlySections and annualSections build one SectionRecipe per chosen section, in
 * the order revenue, expenses, subfunctions. bimonthlyPlan and annualPlan turn each recipe into a
 * plan through planOf and attach the files built by file(). Each file's query runs only when its
 * open() is called. The lambdas hold dm by reference, so dm and the RunTables must outlive the
 * plans.
 */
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

#include <QDate>

namespace {

// Binds DATAINI and DATAFIM; for the year 2023 the annual run passes 1 Jan 2023 and 31 Dec 2023.
SqlParams period(const QDate &from, const QDate &to)
{
    return {{QStringLiteral("DATAINI"), from}, {QStringLiteral("DATAFIM"), to}};
}

using Connection = FbConnection &(Tdm::*)();
using Accounts = std::function<MemTable(const QStringList &)>;

// One statement of a section: its status caption, its text and how its rows
// reach the import table.
struct Step {
    // Shown in the status line and in findings (FindingContext::caption).
    QString caption;
    QString sql;
    // Points at one of the merges rules and is not owned. fillFile and reconcile use it for the
    // merge and for the compared columns.
    const MergeRule *merge;
};

// What tells one section from another, in both kinds of run.
struct SectionRecipe {
    Section section;
    SiopsCatalogue::Kind catalogue;
    bool ordered = false;   // the value file's rows ordered by CODIGO
    // Points into the caller's RunTables, and the plan keeps the same pointer.
    MemTable *table;
    // runSections reads this value. Own opens a new wait window, WithPrevious keeps the previous
    // section's window, and None leaves the section without one.
    Wait wait;
    Step exercise;          // the bimester's or the year's statement
    Step following;         // the following exercise's
    ValueFileLayout layout;
    Accounts accounts;      // the local accounts behind the codes the exercise's statement left out
};

// A file filled from one statement, the entity bound when given one. The
// connection is opened only when the file's turn comes: the following
// exercise's stops the run there when its database is missing.
SectionFile file(const Step &step, Tdm &dm, Connection connection, const SqlParams &params,
                 const EntityChoice &entity, const QString &path)
{
    // sql and the entity-bound params are copied into the lambda, while dm is held by reference
    // together with the member pointer. The connection getter and the query therefore run only
    // when fillFile calls open().
    return {.caption = step.caption,
            .open = [&dm, connection, sql = step.sql,
                     params = entity.with(params)] { return (dm.*connection)().query(sql, params); },
            .merge = step.merge,
            .path = path};
}

// The section's plan without its files: the import table created empty with
// fields (to be saved as fullFile), and the value file's lines.
SectionPlan planOf(const SectionRecipe &c, const QVector<FieldDef> &fields, const QString &fullFile,
                   const QString &valueFile)
{
    // The lambdas capture the table pointer and a copy of the layout, never c. c is an element of
    // the temporary vector the caller loops over and is gone once the plans are returned.
    MemTable *table = c.table;
    return {.catalogue = c.catalogue,
            .orderByCodigo = c.ordered,
            .table = table,
            .create = [table, fields, fullFile] { return createImportTable(*table, fields, fullFile); },
            .files = {},
            .valueLines = [layout = c.layout](const MemTable &t) { return valueLines(t, layout); },
            .valueFile = valueFile,
            .wait = c.wait};
}

// Only the chosen sections are returned. The sixth bimester changes only the value-file layouts
// here; the extra full-file step is added by bimonthlyPlan.
QVector<SectionRecipe> bimonthlySections(Tdm &dm, const GenerationParams &p, const EntityChoice &entity, int year,
                                         const Bimester &bimester, const SqlParams &dates, RunTables tables)
{
    const bool entityForm = entity.entityForm, sixth = bimester.isSixth();
    const QString ano = QString::number(year), next = QString::number(year + 1);
    // The period end is written into the revenue statement's text as a date; 30 April 2023 becomes
    // "30.04.2023".
    const QString fimBimestre = bimester.periodEnd(year).toString(QStringLiteral("dd.MM.yyyy"));
    QVector<SectionRecipe> chosen;
    // Revenue is the only ordered section, so only its catalogue is put in CODIGO order by
    // runSection. It is also the only statement given the period-end text.
    if (p.revenue)
        chosen.push_back({
            .section = Section::Receita,
            .catalogue = SiopsCatalogue::Kind::Receita2017,
            .ordered = true,
            .table = &tables.receita,
            .wait = Wait::Own,
            .exercise = {QStringLiteral("Receita da Administração Direta - Bimestral - Exercicio ") + ano,
                         revenueBimesterStatement(dm.fragments(), ano, fimBimestre, entityForm),
                         &merges::RevenueBimester},
            .following = {QStringLiteral("Receita da Administração Direta - Exercicio ") + next,
                          revenueFollowingStatement(dm.fragments(), entityForm), &merges::RevenueFollowing},
            .layout = receitaLayout(sixth),
            .accounts = [&dm, dates, entity](const QStringList &codes) {
                // dates is copied and dm is held by reference. reconcile calls this only for the
                // exercise file, and only when it dropped codes.
                return revenueAccounts(dm.Conexao(), dm.fragments(), dates, entity, codes);
            },
        });
    // Choosing expenses adds two sections: the expense one with its own wait window and the
    // subfunction one after it.
    if (p.expenses) {
        chosen.push_back({
            .section = Section::Despesa,
            .catalogue = SiopsCatalogue::Kind::Despesa2017,
            .table = &tables.despesa,
            .wait = Wait::Own,
            .exercise = {QStringLiteral("Despesas da Administração Direta - Bimestral - Exercicio ") + ano,
                         despesaBimesterStatement(entityForm), &merges::ExpenseBimester},
            .following = {QStringLiteral("Despesas da Administração Direta - Exercicio ") + next,
                          despesaFollowingStatement(entityForm), &merges::ExpenseFollowing},
            .layout = despesaLayout(sixth),
            .accounts = [&dm, entity](const QStringList &codes) { return expenseAccounts(dm.Conexao(), entity, codes); },
        });
        // WithPrevious makes runSections keep the expense section's wait window open through this
        // section, so both share one window.
        chosen.push_back({
            .section = Section::DespesaSub,
            .catalogue = SiopsCatalogue::Kind::DespesaSub2017,
            .table = &tables.despesaSub,
            .wait = Wait::WithPrevious,
            .exercise = {QStringLiteral("Despeas da Administração Direta - Por SubFunção - Bimestral - Exercicio ") + ano,
                         subFuncBimesterStatement(entityForm), &merges::SubFuncBimester},
            .following = {QStringLiteral("Despesas da Administração Direta - Por SubFunção - Exercicio ") + next,
                          subFuncFollowingStatement(entityForm), &merges::SubFuncFollowing},
            .layout = subFuncLayout(sixth),
            .accounts = [&dm, entity](const QStringList &codes) {
                return subFunctionAccounts(dm.Conexao(), entity, codes);
            },
        });
    }
    return chosen;
}

// Same sections as the bimonthly run, but with 2016 catalogues, layouts chosen by year and no wait
// windows. The revenue and expense account lookups pass RelationshipColumn::Annual; the
// subfunction lookup passes no column.
QVector<SectionRecipe> annualSections(Tdm &dm, const GenerationParams &p, const EntityChoice &entity, int year,
                                      const SqlParams &dates, RunTables tables)
{
    const bool entityForm = entity.entityForm;
    const QString ano = QString::number(year), next = QString::number(year + 1);
    QVector<SectionRecipe> chosen;
    if (p.revenue) {
        const QString label = QStringLiteral("Receita da Administração Direta - Exercicio ");
        chosen.push_back({
            .section = Section::Receita,
            .catalogue = SiopsCatalogue::Kind::Receita2016,
            .ordered = true,
            .table = &tables.receita,
            .wait = Wait::None,
            .exercise = {label + ano, annualRevenueCurrentStatement(entityForm), &merges::AnnualRevenueCurrent},
            .following = {label + next, annualRevenueFollowingStatement(entityForm), &merges::AnnualRevenueFollowing},
            .layout = annualReceitaLayout(year),
            .accounts = [&dm, dates, entity](const QStringList &codes) {
                return revenueAccounts(dm.Conexao(), dm.fragments(), dates, entity, codes, RelationshipColumn::Annual);
            },
        });
    }
    if (p.expenses) {
        const QString label = QStringLiteral("Despeas da Administração Direta - Exercicio ");
        chosen.push_back({
            .section = Section::Despesa,
            .catalogue = SiopsCatalogue::Kind::Despesa2016,
            .table = &tables.despesa,
            .wait = Wait::None,
            .exercise = {label + ano, annualExpenseCurrentStatement(entityForm), &merges::AnnualExpenseCurrent},
            .following = {label + next, annualExpenseFollowingStatement(entityForm), &merges::AnnualExpenseFollowing},
            .layout = annualDespesaLayout(year),
            .accounts = [&dm, entity](const QStringList &codes) {
                return expenseAccounts(dm.Conexao(), entity, codes, RelationshipColumn::Annual);
            },
        });
        const QString subLabel = QStringLiteral("Despeas da Administração Direta - Por SubFunção - Exercicio ");
        chosen.push_back({
            .section = Section::DespesaSub,
            .catalogue = SiopsCatalogue::Kind::DespesaSub2016,
            .table = &tables.despesaSub,
            .wait = Wait::None,
            .exercise = {subLabel + ano, annualSubFuncCurrentStatement(entityForm), &merges::SubFuncBimester},
            .following = {subLabel + next, annualSubFuncFollowingStatement(entityForm), &merges::SubFuncFollowing},
            .layout = annualSubFuncLayout(year),
            .accounts = [&dm, entity](const QStringList &codes) {
                return subFunctionAccounts(dm.Conexao(), entity, codes);
            },
        });
    }
    return chosen;
}

} // namespace

// The connections are only named here (Tdm::Conexao for the exercise, Tdm::ConexaoSeg for the
// following one). They are used when each file is opened.
QVector<SectionPlan> bimonthlyPlan(Tdm &dm, const GenerationParams &p, const EntityChoice &entity, int year,
                                   const Bimester &bimester, const RunPlace &place, RunTables tables)
{
    // From 1 January to the bimester's last day, so each bimester's figures are cumulative for the
    // year.
    const SqlParams bimesterDates = period(QDate(year, 1, 1), bimester.periodEnd(year));
    // For the year 2023, nextYear covers 2024-01-01 to 2024-12-31 and nextNovember covers
    // 2024-11-01 to 2024-12-31.
    const SqlParams nextYear = period(QDate(year + 1, 1, 1), QDate(year + 1, 12, 31));
    const SqlParams nextNovember = period(QDate(year + 1, 11, 1), QDate(year + 1, 12, 31));

    // The bimester's statement fills the bimester file; in the sixth bimester
    // the following exercise's fills the full file.
    QVector<SectionPlan> plans;
    for (const SectionRecipe &c : bimonthlySections(dm, p, entity, year, bimester, bimesterDates, tables)) {
        // folderD is joined to the name without a separator, so it must already end with one.
        const QString fullFile = place.folderD + importFullFileName(c.section);
        SectionPlan s = planOf(c, importFields(c.section), fullFile,
                               valueFilePath(c.section, place.valueFolder, place.municipality, place.suffix));
        // Only the revenue statements name the entity; the expense rows are
        // kept by entity after they are read (EntityChoice::keep).
        const EntityChoice binds = c.section == Section::Receita ? entity : EntityChoice{};
        // The bimester file is the section's first file, which reconcile gives the account lookup
        // below.
        s.files.push_back(file(c.exercise, dm, &Tdm::Conexao, bimesterDates, binds,
                               place.folderD + importBimesterFileName(c.section)));
        // Only the exercise's file gets the lookup. Codes dropped by the following exercise's
        // statement are reported without local accounts.
        s.files.first().accounts = c.accounts;
        // The second file's path is the same fullFile that runSection first stages empty. Staging
        // it again replaces the empty copy, so the published full file holds the filled table.
        if (bimester.isSixth())
            // The following exercise's revenue budget is read from January,
            // its expenses from November (the statements' own periods).
            s.files.push_back(file(c.following, dm, &Tdm::ConexaoSeg,
                                   c.section == Section::Receita ? nextYear : nextNovember, binds, fullFile));
        // The plan is moved into the list once its files are complete.
        plans.push_back(std::move(s));
    }
    return plans;
}

// Unlike the bimonthly plan, the entity is bound for every section here, and both steps read their
// own whole year.
QVector<SectionPlan> annualPlan(Tdm &dm, const GenerationParams &p, const EntityChoice &entity, int year,
                                const RunPlace &place, RunTables tables)
{
    const SqlParams current = period(QDate(year, 1, 1), QDate(year, 12, 31));
    const SqlParams following = period(QDate(year + 1, 1, 1), QDate(year + 1, 12, 31));

    // Both steps of a section go to the full file: the exercise, then the
    // following exercise's budget merged in.
    QVector<SectionPlan> plans;
    for (const SectionRecipe &c : annualSections(dm, p, entity, year, current, tables)) {
        const QString fullFile = place.folderD + importFullFileName(c.section);
        SectionPlan s = planOf(c, annualImportFields(c.section), fullFile,
                               annualValueFilePath(c.section, place.valueFolder, place.municipality, place.suffix));
        // Carried into FindingContext::annual for the findings of this plan.
        s.annual = true;
        // Both files target fullFile. Each one stages the table as the merges have left it, and
        // the last stage is what publish() puts in place.
        s.files.push_back(file(c.exercise, dm, &Tdm::Conexao, current, entity, fullFile));
        s.files.push_back(file(c.following, dm, &Tdm::ConexaoSeg, following, entity, fullFile));
        // Set after both pushes: first() is the exercise's file, so the following exercise's file
        // has no lookup.
        s.files.first().accounts = c.accounts;
        plans.push_back(std::move(s));
    }
    return plans;
}
