/*
 * Drives one annual generation: run() records what the run is and hands execute() to the skeleton,
 * which runs it and supplies the message for a missing following-exercise database. execute()
 * checks municipality, version and entity, converts the exercise year, checks the related accounts
 * and the folder, writes the parameter file, then runs the annual plan's sections into the three
 * import tables. The staged value files are published only when the sections succeed and the run
 * is not a check, and only then is the success message shown.
 */
#include "annual_run.h"

#include "generation/statements/annual_statements.h"
#include "generation/output/import_tables.h"
#include "run_plans.h"
#include "run_user.h"
#include "generation/output/value_file.h"
#include "db/data_module.h"
#include "errors/app_error.h"

#include <QDate>
#include <QFileInfo>

// m_user is bound to the skeleton's user, so m_skeleton must be built before it; the member order
// in the class keeps it so.
AnnualRun::AnnualRun(Tdm &dm, RunUser &user) : m_dm(dm), m_skeleton(dm, user), m_user(m_skeleton.user())
{
    // The fields are defined once per object; each run's sections refill the rows of these three
    // tables.
    m_rec.define(annualImportFields(Section::Receita));
    m_des.define(annualImportFields(Section::Despesa));
    m_sub.define(annualImportFields(Section::DespesaSub));
}

AnnualRun::~AnnualRun() = default;

RunOutcome AnnualRun::run(const AnnualParams &params)
{
    m_skeleton.setVerifyOnly(params.verifyOnly);
    // Ano is read again at every run, so a changed configuration needs no restart; a value that is
    // not a number gives year 0 in the description, and execute() then throws on it.
    const QString ano = m_dm.config().value(QStringLiteral("Ano")).trimmed();
    RunDescription described{QStringLiteral("anual"), ano, params.municipality, params.entity.trimmed(),
                             params.version, QFileInfo(params.folder).absoluteFilePath()};
    described.runKind = RunKind::Annual;
    described.year = ano.toInt();
    m_skeleton.describe(described);
    return m_skeleton.run([&] { return execute(params); },
                          QStringLiteral("A base de dados do exercício seguinte não foi encontrada: %1\r\n"
                                         "Sem ela não é possível gerar os arquivos anuais (orçamento do exercício "
                                         "seguinte)."));
}

RunOutcome AnnualRun::execute(const AnnualParams &p)
{
    const QString ano = m_dm.config().value(QStringLiteral("Ano"));
    m_skeleton.resetWindow();

    EntityChoice entity;
    if (!m_skeleton.checkMunicipalityAndVersion(
            p, QStringLiteral("Informe o Código do Municípo, Antes de Gerar o Arquivo!"))
        || !m_skeleton.checkEntity(p.entity, entity) || !m_skeleton.checkMunicipality(p.municipality))
        return RunOutcome::Refused;

    // The year reaches the statements only as bound dates.
    bool numeric = false;
    // Surrounding spaces are ignored; any other non-numeric text stops the run with
    // ConversionError instead of generating for year 0.
    const int year = ano.trimmed().toInt(&numeric);
    if (!numeric)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(ano));

    QVector<RelatedCheck> checks;
    // Only the revenue count is bound to the exercise, as 1 January to 31 December of year; the
    // expense count takes no parameters.
    if (p.revenue)
        checks.push_back({&m_dm.Conexao(), annualRevenueCountStatement(),
                          {{QStringLiteral("DATAINI"), QDate(year, 1, 1)}, {QStringLiteral("DATAFIM"), QDate(year, 12, 31)}},
                          QStringLiteral("Nenhuma Conta de Receita foi Relacionada! Acesse o Menu Relacionamento das "
                                         "Tabelas!")});
    if (p.expenses)
        checks.push_back({&m_dm.Conexao(), annualExpenseCountStatement(), {},
                          QStringLiteral("Nenhuma Conta de Despesa foi Relacionada! Acesse o Menu Relacionamento das "
                                         "Tabelas!\r\rNa Ultima versão mudamos a maneira de relacionar as contas de "
                                         "Despesa, favor Relacionar novamente caso já tenha feito essa operação")});
    if (!m_skeleton.checkRelated(checks, false) || !m_skeleton.checkFolder(p.folder)
        || !m_skeleton.writeParameterFile(p, QStringLiteral("VERSAO_ANUAL")))
        return RunOutcome::Refused;
    m_skeleton.setTotalMaximum(6);

    // Import tables go to folder D and value files to valueFileFolder(p.folder), named with a
    // suffix built from the year and the version.
    const RunPlace place{m_skeleton.folderD(), valueFileFolder(p.folder), p.municipality,
                         annualValueFileSuffix(year, p.version)};
    const RunOutcome outcome =
        m_skeleton.runSections(annualPlan(m_dm, p, entity, year, place, {m_rec, m_des, m_sub}), entity);
    // A refused or failed section, or a check-only run, ends here: nothing staged is published and
    // no success message is shown.
    if (outcome != RunOutcome::Success || p.verifyOnly)
        return outcome;
    // If the files could not be put in place, the run reports ValueFileFailed and the success
    // message is skipped.
    if (!m_skeleton.publish())
        return RunOutcome::ValueFileFailed;
    m_user.message(m_skeleton.successText(), FocusField::None);
    return RunOutcome::Success;
}
