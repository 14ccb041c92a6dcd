/*
 * Drives the bimonthly value-file generation, which accepts only the 2017 exercise: it checks the
 * bimester, folder, year, entity, municipality, version and related-account counts, then runs each
 * chosen section through the shared RunSkeleton. Each section saves the bimester's rows from
 * Conexao into its bimester import file; the sixth bimester adds a second save that merges the
 * following exercise from ConexaoSeg into the full import file. The three member tables are handed
 * to the sections and afterwards feed the optional report. Value files are published only when
 * every section succeeded and the run is not verify-only.
 */
#include "bimonthly_run.h"

#include "expense_statements.h"
#include "import_merge.h"
#include "import_tables.h"
#include "revenue_statements.h"
#include "run_user.h"
#include "value_file.h"
#include "reconciliation_accounts.h"
#include "value_file_lines.h"
#include "db/data_module.h"
#include "db/shared_ops.h"
#include "errors/app_error.h"

#include <QDate>

namespace {

// The following-exercise text names 2018 because execute refuses every exercise but 2017; both
// texts add the note about the changed way of relating expense accounts.
QString expenseCountText(bool followingExercise)
{
    return (followingExercise
                ? QStringLiteral("Nenhuma Conta de Despesa foi Relacionada em 2018! Acesse o Menu Relacionamento das Tabelas!")
                : QStringLiteral("Nenhuma Conta de Despesa foi Relacionada! Acesse o Menu Relacionamento das Tabelas!"))
        + QStringLiteral("\r\rNa Ultima versão mudamos a maneira de relacionar as contas de Despesa, favor "
                         "Relacionar novamente caso já tenha feito essa operação");
}

} // namespace

// Each member table gets the bimonthly field list of its section, not the annual one.
BimonthlyRun::BimonthlyRun(Tdm &dm, RunUser &user) : m_dm(dm), m_user(user), m_skeleton(dm, user)
{
    m_rec.define(importFields(Section::Receita));
    m_des.define(importFields(Section::Despesa));
    m_sub.define(importFields(Section::DespesaSub));
}

BimonthlyRun::~BimonthlyRun() = default;

// The skeleton receives the text for a missing following-exercise database, which only a
// sixth-bimester run reads.
RunOutcome BimonthlyRun::run(const BimonthlyParams &params)
{
    m_skeleton.setVerifyOnly(params.verifyOnly);
    return m_skeleton.run([&] { return execute(params); },
                          QStringLiteral("A base de dados do exercício seguinte não foi encontrada: %1\r\n"
                                         "Sem ela não é possível gerar os arquivos do exercício seguinte (6º bimestre)."));
}

RunOutcome BimonthlyRun::execute(const BimonthlyParams &p)
{
    // The exercise is the trimmed MEXER column of the first qrCliente row; with no row it stays
    // empty, and the year check below refuses it.
    const MemTable cliente = m_dm.qrCliente();
    const QString ano = cliente.rowCount() > 0 ? cliente.text(0, QStringLiteral("MEXER")).trimmed() : QString();

    // A negative index means no bimester was chosen.
    if (p.bimesterIndex < 0) {
        m_user.message(QStringLiteral("Escolha o Bimestre de Referência !"), FocusField::Bimestre);
        return RunOutcome::Refused;
    }

    // Remembered before the other checks, so a refused run keeps what was
    // typed; but nothing is written for a run that has no folder for its files.
    const QString folderD = m_skeleton.folderD();
    if (!m_skeleton.checkFolder(p.folder) || !m_skeleton.writeParameterFile(p, QStringLiteral("VERSAO")))
        return RunOutcome::Refused;

    // Only 2017 passes, so the toInt below always receives that text.
    if (ano != QLatin1String("2017")) {
        m_user.message(QStringLiteral("Não Disponivel para o Exercício ") + ano + QStringLiteral(" !"),
                       FocusField::Bimestre);
        return RunOutcome::Refused;
    }
    // Indices run 0 to 5; the sixth bimester is index 5.
    if (p.bimesterIndex > 5) {
        m_user.message(QStringLiteral("Disponível Somente até o Sexto Bimestre para o SIOPS 2017 !"),
                       FocusField::Bimestre);
        return RunOutcome::Refused;
    }

    EntityChoice entity;
    if (!m_skeleton.checkEntity(p.entity, entity) || !m_skeleton.checkMunicipality(p.municipality))
        return RunOutcome::Refused;

    const int year = ano.toInt();
    // sixth decides both the extra count checks and the second save of each section; it follows
    // the index, not the item text.
    const bool sixth = p.bimesterIndex == 5;
    if (!checkCounts(p, ano, sixth))
        return RunOutcome::Refused;

    // The bimester number is the first character of the chosen item.
    int b = p.bimesterIndex + 1;
    // For an item starting "3", b is 3 and the period ends in month 6 on the day UltimoDiaMes
    // gives; an item starting with a non-digit throws ConversionError.
    if (!p.bimesterText.isEmpty()) {
        bool ok = false;
        b = p.bimesterText.left(1).toInt(&ok);
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(p.bimesterText.left(1)));
    }
    // The period always starts on 1 January, so each bimester covers the year to date, ending in
    // month 2 × b.
    const QDate start(year, 1, 1);
    const QDate end(year, 2 * b, UltimoDiaMes(2 * b, year));

    // Reached only after the checks above; the municipality and version checks below run after the
    // window is reset.
    m_skeleton.resetWindow();

    if (p.municipality.trimmed().isEmpty()) {
        m_user.message(QStringLiteral("Informe o Código do Município, Antes de Gerar o Arquivo!"), FocusField::IBGE);
        return RunOutcome::Refused;
    }
    if (SomenteNumeros(p.version).trimmed().isEmpty()) {
        m_user.message(QStringLiteral("Informe o Número da Versão do Coletor do SIOPS, Antes de Gerar o Arquivo!"),
                       FocusField::Versao);
        return RunOutcome::Refused;
    }

    // The suffix depends on the bimester index and the version.
    const QString suffix = valueFileSuffix(p.bimesterIndex, p.version);
    m_skeleton.setTotalMaximum(3);

    const QString next = QString::number(year + 1);
    // The bimester's end as text, passed with ano into the revenue statement's construction rather
    // than bound as a parameter.
    const QString fimBimestre = end.toString(QStringLiteral("dd.MM.yyyy"));
    const bool entityForm = entity.entityForm;
    const SqlParams bimesterDates{{QStringLiteral("DATAINI"), start}, {QStringLiteral("DATAFIM"), end}};
    // The following-exercise queries run from a given start to 31 December of year + 1: revenue
    // from 1 January, expenses and sub-functions from 1 November.
    auto followingDates = [&](const QDate &from) {
        return SqlParams{{QStringLiteral("DATAINI"), from}, {QStringLiteral("DATAFIM"), QDate(year + 1, 12, 31)}};
    };
    const QDate nextStart(year + 1, 1, 1);
    const QDate nextNovember(year + 1, 11, 1);
    const QString folder = valueFileFolder(p.folder);

    // The bimester fills the bimester file; the sixth bimester then merges
    // the following exercise in and saves the full file.
    auto plan = [&](Section section, SiopsCatalogue::Kind catalogue, bool ordered, MemTable &table,
                    QString (*create)(MemTable &, const QString &), const QString &bimesterCaption,
                    std::function<MemTable()> openBimester, MergeFunction mergeBimester,
                    const QString &followingCaption, std::function<MemTable()> openFollowing,
                    MergeFunction mergeFollowing, QStringList (*lines)(const MemTable &, bool)) {
        // The creator builds the table in folder D; the value-line function receives sixth, so the
        // sixth bimester can produce different lines.
        SectionPlan s{catalogue, ordered, &table, [create, &table, &folderD] { return create(table, folderD); }, {},
                      [lines, sixth](const MemTable &t) { return lines(t, sixth); },
                      valueFilePath(section, folder, p.municipality, suffix)};
        // The first save always writes the bimester import file; only the sixth bimester adds a
        // save into the full import file.
        s.files.push_back({bimesterCaption, std::move(openBimester), mergeBimester,
                           folderD + importBimesterFileName(section)});
        if (sixth)
            s.files.push_back({followingCaption, std::move(openFollowing), mergeFollowing,
                               folderD + importFullFileName(section)});
        return s;
    };

    if (p.revenue) {
        // The wait window stays up for the whole section and is hidden before the outcome is
        // returned.
        WaitWindowGuard wait(m_user);
        SectionPlan receita = plan(
            Section::Receita, SiopsCatalogue::Kind::Receita2017, true, m_rec, &CRIA_XML_RECEITA,
            QStringLiteral("Receita da Administração Direta - Bimestral - Exercicio ") + ano,
            [&] {
                // Revenue queries add the entity's parameters to the dates; the expense and
                // sub-function queries below bind the dates alone.
                return m_dm.Conexao().query(revenueBimesterStatement(m_dm.fragments(), ano, fimBimestre, entityForm),
                                            entity.with(bimesterDates));
            },
            &mergeRevenueBimester, QStringLiteral("Receita da Administração Direta - Exercicio ") + next,
            [&] {
                return m_dm.ConexaoSeg().query(revenueFollowingStatement(m_dm.fragments(), entityForm),
                                               entity.with(followingDates(nextStart)));
            },
            &mergeRevenueFollowing, &receitaValueLines);
        // Only the bimester save gets the account lookup, and it uses the bimester's dates.
        receita.files[0].accounts = [&](const QStringList &codes) {
            return revenueAccounts(m_dm.Conexao(), m_dm.fragments(), bimesterDates, entity, codes);
        };
        const RunOutcome o = m_skeleton.runSection(receita, entity);
        wait.hide();
        if (o != RunOutcome::Success)
            return o;
    }

    if (p.expenses) {
        WaitWindowGuard wait(m_user);
        SectionPlan despesa = plan(
            Section::Despesa, SiopsCatalogue::Kind::Despesa2017, false, m_des, &CRIA_XML_DESPESA,
            QStringLiteral("Despesas da Administração Direta - Bimestral - Exercicio ") + ano,
            [&] { return m_dm.Conexao().query(despesaBimesterStatement(entityForm), bimesterDates); },
            &mergeExpenseBimester, QStringLiteral("Despesas da Administração Direta - Exercicio ") + next,
            [&] { return m_dm.ConexaoSeg().query(despesaFollowingStatement(entityForm), followingDates(nextNovember)); },
            &mergeExpenseFollowing, &despesaValueLines);
        despesa.files[0].accounts = [&](const QStringList &codes) {
            return expenseAccounts(m_dm.Conexao(), entity, codes);
        };
        RunOutcome o = m_skeleton.runSection(despesa, entity);
        if (o == RunOutcome::Success) {
            // The sub-function section runs only when the expense section succeeded, under the
            // same wait window.
            SectionPlan subFuncao = plan(
                Section::DespesaSub, SiopsCatalogue::Kind::DespesaSub2017, false, m_sub, &CRIA_XML_DESPESA_SUB,
                QStringLiteral("Despeas da Administração Direta - Por SubFunção - Bimestral - Exercicio ") + ano,
                [&] { return m_dm.Conexao().query(subFuncBimesterStatement(entityForm), bimesterDates); },
                &mergeSubFuncBimester,
                QStringLiteral("Despesas da Administração Direta - Por SubFunção - Exercicio ") + next,
                [&] {
                    return m_dm.ConexaoSeg().query(subFuncFollowingStatement(entityForm), followingDates(nextNovember));
                },
                &mergeSubFuncFollowing, &subFuncValueLines);
            subFuncao.files[0].accounts = [&](const QStringList &codes) {
                return subFunctionAccounts(m_dm.Conexao(), entity, codes);
            };
            o = m_skeleton.runSection(subFuncao, entity);
        }
        wait.hide();
        if (o != RunOutcome::Success)
            return o;
    }

    // A verify-only run returns here, before publishing, the success message and the report.
    if (p.verifyOnly)
        return RunOutcome::Success;
    if (!m_skeleton.publish())
        return RunOutcome::ValueFileFailed;
    m_user.message(m_skeleton.successText(), FocusField::None);

    // The report follows the success message only on published runs, and only when at least one of
    // the three tables is not empty.
    if (p.printReport) {
        if (!m_rec.isEmpty() || !m_des.isEmpty() || !m_sub.isEmpty())
            m_user.showReport(m_rec, m_des, m_sub);
        else
            m_user.message(QStringLiteral("Não existe dados a ser impressos!"), FocusField::None);
    }
    return RunOutcome::Success;
}

bool BimonthlyRun::checkCounts(const BimonthlyParams &p, const QString &ano, bool sixth)
{
    // With neither section chosen there is nothing to count and no wait window appears.
    if (!p.revenue && !p.expenses)
        return true;
    WaitWindowGuard wait(m_user);
    // Each refusal hides the wait window before the message is shown.
    auto refuse = [&](const QString &text) {
        wait.hide();
        m_user.message(text, FocusField::None);
        return false;
    };
    if (p.revenue) {
        if (RunSkeleton::count(m_dm.Conexao(), revenueCountStatement(ano, false)) == 0)
            return refuse(QStringLiteral("Nenhuma Conta de Receita foi Relacionada! Acesse o Menu Relacionamento das Tabelas!"));
        // Only the sixth bimester reads the following exercise, so only then are the counts also
        // checked in ConexaoSeg.
        if (sixth && RunSkeleton::count(m_dm.ConexaoSeg(), revenueCountStatement(ano, true)) == 0)
            return refuse(QStringLiteral("Nenhuma Conta de Receita foi Relacionada em 2018! Acesse o Menu Relacionamento das Tabelas!"));
    }
    if (p.expenses) {
        if (RunSkeleton::count(m_dm.Conexao(), expenseCountStatement()) == 0)
            return refuse(expenseCountText(false));
        if (sixth && RunSkeleton::count(m_dm.ConexaoSeg(), expenseCountStatement()) == 0)
            return refuse(expenseCountText(true));
    }
    wait.hide();
    return true;
}
