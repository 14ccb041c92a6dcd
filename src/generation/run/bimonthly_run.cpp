/*
 * Drives one bimonthly generation. run() describes the run with year 0 and lets the skeleton run
 * execute(), which reads the exercise, describes the run again with it and then checks bimester,
 * folder, exercise, the sixth-bimester limit, entity, municipality and related accounts in that
 * order. Each refusal messages the user with the field to focus and returns Refused. On success
 * the bimonthly plan's sections fill the three import tables, the staged files are published
 * unless the run is a check, and the optional report follows the success message.
 */
#include "bimonthly_run.h"

#include "run_plans.h"

#include "generation/statements/expense_statements.h"
#include "generation/output/import_tables.h"
#include "generation/statements/revenue_statements.h"
#include "run_user.h"
#include "generation/output/value_file.h"
#include "db/data_module.h"

#include <QFileInfo>

namespace {

// followingExercise picks the heading that names the following exercise; both headings get the
// same closing note about relating the expense accounts again.
QString expenseCountText(bool followingExercise)
{
    return (followingExercise
                ? QStringLiteral("Nenhuma Conta de Despesa foi Relacionada em 2018! Acesse o Menu Relacionamento das Tabelas!")
                : QStringLiteral("Nenhuma Conta de Despesa foi Relacionada! Acesse o Menu Relacionamento das Tabelas!"))
        + QStringLiteral("\r\rNa Ultima versão mudamos a maneira de relacionar as contas de Despesa, favor "
                         "Relacionar novamente caso já tenha feito essa operação");
}

// year is 0 while the exercise is not yet known; run() passes 0 and execute() passes the exercise
// read from the client query.
RunDescription description(const BimonthlyParams &p, int year)
{
    RunDescription run{QStringLiteral("bimestral"), p.bimester.period(), p.municipality, p.entity.trimmed(),
                       p.version, QFileInfo(p.folder).absoluteFilePath()};
    run.runKind = RunKind::Bimonthly;
    run.bimester = p.bimester;
    run.year = year;
    return run;
}

} // namespace

BimonthlyRun::BimonthlyRun(Tdm &dm, RunUser &user) : m_dm(dm), m_skeleton(dm, user), m_user(m_skeleton.user())
{
    m_rec.define(importFields(Section::Receita));
    m_des.define(importFields(Section::Despesa));
    m_sub.define(importFields(Section::DespesaSub));
}

BimonthlyRun::~BimonthlyRun() = default;

RunOutcome BimonthlyRun::run(const BimonthlyParams &params)
{
    m_skeleton.setVerifyOnly(params.verifyOnly);
    m_skeleton.describe(description(params, 0));
    return m_skeleton.run([&] { return execute(params); },
                          QStringLiteral("A base de dados do exercício seguinte não foi encontrada: %1\r\n"
                                         "Sem ela não é possível gerar os arquivos do exercício seguinte (6º bimestre)."));
}

RunOutcome BimonthlyRun::execute(const BimonthlyParams &p)
{
    const MemTable cliente = m_dm.qrCliente();
    // An empty client query gives an empty exercise, which describes the run with year 0 and later
    // fails the exercise check.
    const QString ano = cliente.rowCount() > 0 ? cliente.text(0, QStringLiteral("MEXER")).trimmed() : QString();
    // The exercise is known only now; the history entry keeps it.
    m_skeleton.describe(description(p, ano.toInt()));

    if (!p.bimester.isChosen()) {
        m_user.message(QStringLiteral("Escolha o Bimestre de Referência !"), FocusField::Bimestre);
        return RunOutcome::Refused;
    }
    // Remembered before the other checks, so a refused run keeps what was
    // typed; but nothing is written for a run that has no folder for its files.
    if (!m_skeleton.checkFolder(p.folder) || !m_skeleton.writeParameterFile(p, QStringLiteral("VERSAO")))
        return RunOutcome::Refused;
    // Only the exercise text "2017" passes; any other, including an empty one, is refused after
    // the parameter file has been written.
    if (ano != QLatin1String("2017")) {
        m_user.message(QStringLiteral("Não Disponivel para o Exercício ") + ano + QStringLiteral(" !"),
                       FocusField::Bimestre);
        return RunOutcome::Refused;
    }
    // Bimesters past the sixth are refused here, after the exercise check, so an unsupported
    // exercise is reported first.
    if (p.bimester.isPastSixth()) {
        m_user.message(QStringLiteral("Disponível Somente até o Sexto Bimestre para o SIOPS 2017 !"),
                       FocusField::Bimestre);
        return RunOutcome::Refused;
    }
    EntityChoice entity;
    if (!m_skeleton.checkEntity(p.entity, entity) || !m_skeleton.checkMunicipality(p.municipality)
        || !m_skeleton.checkRelated(relatedChecks(p, ano), true))
        return RunOutcome::Refused;

    // The window is reset only once the checks above have passed; municipality and version are
    // then checked with their own message.
    m_skeleton.resetWindow();
    if (!m_skeleton.checkMunicipalityAndVersion(
            p, QStringLiteral("Informe o Código do Município, Antes de Gerar o Arquivo!")))
        return RunOutcome::Refused;
    m_skeleton.setTotalMaximum(3);

    // The value files are named with a suffix built from the bimester's file code and the version.
    const RunPlace place{m_skeleton.folderD(), valueFileFolder(p.folder), p.municipality,
                         valueFileSuffix(p.bimester.fileCode(), p.version)};
    const RunOutcome outcome =
        m_skeleton.runSections(bimonthlyPlan(m_dm, p, entity, ano.toInt(), p.bimester, place, {m_rec, m_des, m_sub}),
                               entity);
    if (outcome != RunOutcome::Success || p.verifyOnly)
        return outcome;
    if (!m_skeleton.publish())
        return RunOutcome::ValueFileFailed;
    m_user.message(m_skeleton.successText(), FocusField::None);

    // The report comes only after the files are published, and only when at least one of the three
    // import tables has rows; otherwise the user is told there is nothing to print.
    if (p.printReport) {
        if (!m_rec.isEmpty() || !m_des.isEmpty() || !m_sub.isEmpty())
            m_user.showReport(m_rec, m_des, m_sub);
        else
            m_user.message(QStringLiteral("Não existe dados a ser impressos!"), FocusField::None);
    }
    return RunOutcome::Success;
}

// Each chosen section gets one count on the main connection and, in the sixth bimester, a second
// on ConexaoSeg for the following exercise. The revenue statement is told which exercise it
// counts; the expense statement is the same on both connections and only the message differs.
QVector<RelatedCheck> BimonthlyRun::relatedChecks(const BimonthlyParams &p, const QString &ano)
{
    const bool sixth = p.bimester.isSixth();
    QVector<RelatedCheck> checks;
    if (p.revenue) {
        checks.push_back({&m_dm.Conexao(), revenueCountStatement(ano, false), {},
                          QStringLiteral("Nenhuma Conta de Receita foi Relacionada! Acesse o Menu Relacionamento das "
                                         "Tabelas!")});
        if (sixth)
            checks.push_back({&m_dm.ConexaoSeg(), revenueCountStatement(ano, true), {},
                              QStringLiteral("Nenhuma Conta de Receita foi Relacionada em 2018! Acesse o Menu "
                                             "Relacionamento das Tabelas!")});
    }
    if (p.expenses) {
        checks.push_back({&m_dm.Conexao(), expenseCountStatement(), {}, expenseCountText(false)});
        if (sixth)
            checks.push_back({&m_dm.ConexaoSeg(), expenseCountStatement(), {}, expenseCountText(true)});
    }
    return checks;
}
