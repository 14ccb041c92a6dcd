/*
 * Drives the annual value-file generation: it checks the parameters and the database, then hands
 * each chosen section to the shared RunSkeleton as a plan of two saves. The first save merges this
 * exercise's rows from Conexao, and the second merges the following exercise's budget from
 * ConexaoSeg into the same import table file. The three member tables are defined in the
 * constructor and handed to the sections. A refusal or a failed section returns before publishing,
 * and a verify-only run stops before it too.
 */
#include "annual_run.h"

#include "annual_statements.h"
#include "import_merge.h"
#include "import_tables.h"
#include "reconciliation_accounts.h"
#include "run_user.h"
#include "value_file.h"
#include "value_file_lines.h"
#include "db/data_module.h"
#include "db/shared_ops.h"
#include "errors/app_error.h"

#include <QDate>

// Each member table gets the annual field list of its section up front, before any plan creates or
// merges into it.
AnnualRun::AnnualRun(Tdm &dm, RunUser &user) : m_dm(dm), m_user(user), m_skeleton(dm, user)
{
    m_rec.define(annualImportFields(Section::Receita));
    m_des.define(annualImportFields(Section::Despesa));
    m_sub.define(annualImportFields(Section::DespesaSub));
}

AnnualRun::~AnnualRun() = default;

// Verify-only is set on the skeleton before it starts, and the skeleton receives the text to show
// when the following exercise's database is missing, since the second save of each section reads
// that database.
RunOutcome AnnualRun::run(const AnnualParams &params)
{
    m_skeleton.setVerifyOnly(params.verifyOnly);
    return m_skeleton.run([&] { return execute(params); },
                          QStringLiteral("A base de dados do exercício seguinte não foi encontrada: %1\r\n"
                                         "Sem ela não é possível gerar os arquivos anuais (orçamento do exercício "
                                         "seguinte)."));
}

RunOutcome AnnualRun::execute(const AnnualParams &p)
{
    // Ano arrives from the configuration as text; it is parsed only after the parameter and entity
    // checks, so a refused run never meets a bad year.
    const QString ano = m_dm.config().value(QStringLiteral("Ano"));
    m_skeleton.resetWindow();

    if (p.municipality.trimmed().isEmpty()) {
        m_user.message(QStringLiteral("Informe o Código do Municípo, Antes de Gerar o Arquivo!"), FocusField::IBGE);
        return RunOutcome::Refused;
    }
    // The version is tested after SomenteNumeros has filtered it, so text it reduces to blanks is
    // refused like an empty field.
    if (SomenteNumeros(p.version).trimmed().isEmpty()) {
        m_user.message(QStringLiteral("Informe o Número da Versão do Coletor do SIOPS, Antes de Gerar o Arquivo!"),
                       FocusField::Versao);
        return RunOutcome::Refused;
    }
    EntityChoice entity;
    // The entity filled here is used later for its form flag and to add its parameters to every
    // exercise query.
    if (!m_skeleton.checkEntity(p.entity, entity) || !m_skeleton.checkMunicipality(p.municipality))
        return RunOutcome::Refused;

    // The year reaches the statements only as bound dates.
    bool numeric = false;
    // A non-numeric year throws ConversionError rather than refusing with a message.
    const int year = ano.trimmed().toInt(&numeric);
    if (!numeric)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(ano));
    // For year Y, current binds 1 January to 31 December of Y, and following binds the same days
    // of Y + 1.
    const SqlParams current{{QStringLiteral("DATAINI"), QDate(year, 1, 1)},
                            {QStringLiteral("DATAFIM"), QDate(year, 12, 31)}};
    const SqlParams following{{QStringLiteral("DATAINI"), QDate(year + 1, 1, 1)},
                              {QStringLiteral("DATAFIM"), QDate(year + 1, 12, 31)}};

    // The revenue count runs on this exercise's connection with the current dates; zero related
    // accounts refuse the run before the folder is checked or any file is written.
    if (p.revenue) {
        // The wait window covers only the count and is hidden before any refusal message appears.
        WaitWindowGuard wait(m_user);
        const bool related = RunSkeleton::count(m_dm.Conexao(), annualRevenueCountStatement(), current) > 0;
        wait.hide();
        if (!related) {
            m_user.message(QStringLiteral("Nenhuma Conta de Receita foi Relacionada! Acesse o Menu Relacionamento das Tabelas!"),
                           FocusField::None);
            return RunOutcome::Refused;
        }
    }
    if (p.expenses) {
        WaitWindowGuard wait(m_user);
        // Unlike the revenue count, the expense count is run with no bound dates.
        const bool related = RunSkeleton::count(m_dm.Conexao(), annualExpenseCountStatement()) > 0;
        wait.hide();
        if (!related) {
            m_user.message(QStringLiteral("Nenhuma Conta de Despesa foi Relacionada! Acesse o Menu Relacionamento das "
                                          "Tabelas!\r\rNa Ultima versão mudamos a maneira de relacionar as contas de "
                                          "Despesa, favor Relacionar novamente caso já tenha feito essa operação"),
                           FocusField::None);
            return RunOutcome::Refused;
        }
    }

    // The folder check and the parameter file come only after every earlier check has passed, so a
    // refused run writes nothing.
    if (!m_skeleton.checkFolder(p.folder) || !m_skeleton.writeParameterFile(p, QStringLiteral("VERSAO_ANUAL")))
        return RunOutcome::Refused;
    const QString suffix = annualValueFileSuffix(year, p.version);
    // Six matches the two saves made by each of the three sections.
    m_skeleton.setTotalMaximum(6);

    const QString folderD = m_skeleton.folderD();
    const QString folder = valueFileFolder(p.folder);
    const QString thisYear = QString::number(year);
    const QString nextYear = QString::number(year + 1);
    const bool entityForm = entity.entityForm;

    // Both steps of a section save the full file: the exercise, then the
    // following exercise's budget merged in.
    auto plan = [&](Section section, SiopsCatalogue::Kind catalogue, bool ordered, MemTable &table,
                    const QString &label, const QString &currentSql, MergeFunction mergeCurrent,
                    const QString &followingSql, MergeFunction mergeFollowing, const ValueFileLayout &layout) {
        // The table's creation and both saves of the section use this one path, so the following
        // exercise's merge lands in the file the current one wrote.
        const QString tablePath = folderD + importFullFileName(section);
        // The plan carries the catalogue, the ordered flag, the table and how to create it, how to
        // turn it into value lines with this year's layout, and the value file's path.
        SectionPlan s{catalogue, ordered, &table,
                      [&table, section, tablePath] {
                          return createImportTable(table, annualImportFields(section), tablePath);
                      },
                      {},
                      [layout](const MemTable &t) { return valueLines(t, layout); },
                      annualValueFilePath(section, folder, p.municipality, suffix)};
        s.annual = true;
        // The first save queries Conexao with the current dates plus the entity's parameters; the
        // captured references to current, following and entity stay valid because each plan is run
        // inside this call.
        s.files.push_back({label + thisYear,
                           [this, currentSql, &current, &entity] {
                               return m_dm.Conexao().query(currentSql, entity.with(current));
                           },
                           mergeCurrent, tablePath});
        // The second save reads the following exercise's database through ConexaoSeg with the
        // following dates.
        s.files.push_back({label + nextYear,
                           [this, followingSql, &following, &entity] {
                               return m_dm.ConexaoSeg().query(followingSql, entity.with(following));
                           },
                           mergeFollowing, tablePath});
        return s;
    };

    // The findings name the accounts behind each dropped code, as the
    // bimonthly ones do, through the annual relationship column.
    const auto accounts = [&](SectionPlan s, std::function<MemTable(const QStringList &)> lookup) {
        // Only the first save, the current exercise, gets the account lookup; the second keeps
        // none.
        s.files[0].accounts = std::move(lookup);
        return s;
    };
    // Revenue runs first, and any outcome but Success ends the run, so later sections and
    // publishing are skipped.
    if (p.revenue) {
        const RunOutcome o = m_skeleton.runSection(
            accounts(plan(Section::Receita, SiopsCatalogue::Kind::Receita2016, true, m_rec,
                          QStringLiteral("Receita da Administração Direta - Exercicio "),
                          annualRevenueCurrentStatement(entityForm), &mergeAnnualRevenueCurrent,
                          annualRevenueFollowingStatement(entityForm), &mergeAnnualRevenueFollowing,
                          annualReceitaLayout(year)),
                     [&](const QStringList &codes) {
                         // Revenue accounts are looked up with the current dates through the
                         // annual relationship column.
                         return revenueAccounts(m_dm.Conexao(), m_dm.fragments(), current, entity, codes,
                                                RelationshipColumn::Annual);
                     }),
            entity);
        if (o != RunOutcome::Success)
            return o;
    }
    if (p.expenses) {
        RunOutcome o = m_skeleton.runSection(
            accounts(plan(Section::Despesa, SiopsCatalogue::Kind::Despesa2016, false, m_des,
                          QStringLiteral("Despeas da Administração Direta - Exercicio "),
                          annualExpenseCurrentStatement(entityForm), &mergeAnnualExpenseCurrent,
                          annualExpenseFollowingStatement(entityForm), &mergeAnnualExpenseFollowing,
                          annualDespesaLayout(year)),
                     [&](const QStringList &codes) {
                         return expenseAccounts(m_dm.Conexao(), entity, codes, RelationshipColumn::Annual);
                     }),
            entity);
        if (o != RunOutcome::Success)
            return o;
        // The sub-function section is reached only when the expense section succeeded.
        o = m_skeleton.runSection(
            accounts(plan(Section::DespesaSub, SiopsCatalogue::Kind::DespesaSub2016, false, m_sub,
                          QStringLiteral("Despeas da Administração Direta - Por SubFunção - Exercicio "),
                          annualSubFuncCurrentStatement(entityForm), &mergeAnnualSubFuncCurrent,
                          annualSubFuncFollowingStatement(entityForm), &mergeAnnualSubFuncFollowing,
                          annualSubFuncLayout(year)),
                     [&](const QStringList &codes) { return subFunctionAccounts(m_dm.Conexao(), entity, codes); }),
            entity);
        if (o != RunOutcome::Success)
            return o;
    }

    // A verify-only run stops once every chosen section has been checked, before publishing and
    // before the success message.
    if (p.verifyOnly)
        return RunOutcome::Success;
    // A failed publish returns ValueFileFailed and shows no success message.
    if (!m_skeleton.publish())
        return RunOutcome::ValueFileFailed;
    m_user.message(m_skeleton.successText(), FocusField::None);
    return RunOutcome::Success;
}
