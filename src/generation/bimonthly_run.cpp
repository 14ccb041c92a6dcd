#include "bimonthly_run.h"

#include "expense_statements.h"
#include "import_merge.h"
#include "import_tables.h"
#include "revenue_statements.h"
#include "run_user.h"
#include "value_file.h"
#include "value_file_lines.h"
#include "config/ini_file.h"
#include "db/atomic_file.h"
#include "db/data_module.h"
#include "db/shared_ops.h"
#include "errors/app_error.h"
#include "parameters/entity_list.h"
#include "relationship/catalogue.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <functional>

#include <algorithm>

namespace {

const QString kParameterFile = QStringLiteral("SIOPSZOPA.INI");
const QString kParameterSection = QStringLiteral("SIOPS");

QString catalogueMissingText()
{
    return QStringLiteral("Arquivo de Parametro Não Encontrado!\r\n"
                          "Faça uma Atualização do Módulo \"Arquivos Auxiliares (Quetral)\"");
}

QString followingDatabaseMissingText(const QString &database)
{
    return QStringLiteral("A base de dados do exercício seguinte não foi encontrada: %1\r\n"
                          "Sem ela não é possível gerar os arquivos do exercício seguinte (6º bimestre).")
        .arg(QDir::toNativeSeparators(database));
}

QString unknownEntityText(int entity)
{
    return QStringLiteral("A Entidade %1 não está cadastrada! Informe o código de uma entidade existente.").arg(entity);
}

QString invalidMunicipalityText(const QString &edIBGE)
{
    return QStringLiteral("Código do Município inválido: \"%1\". Informe o código do município com 6 ou 7 "
                          "dígitos, sem espaços nem outros caracteres.")
        .arg(edIBGE);
}

// The value-file warning, with the file that failed and why under it.
QString fileFailureText(const QString &why)
{
    return valueFileWarningText() + QStringLiteral("\r\n\r\n") + why;
}

QString expenseCountText(bool followingExercise)
{
    return (followingExercise
                ? QStringLiteral("Nenhuma Conta de Despesa foi Relacionada em 2018! Acesse o Menu Relacionamento das Tabelas!")
                : QStringLiteral("Nenhuma Conta de Despesa foi Relacionada! Acesse o Menu Relacionamento das Tabelas!"))
        + QStringLiteral("\r\rNa Ultima versão mudamos a maneira de relacionar as contas de Despesa, favor "
                         "Relacionar novamente caso já tenha feito essa operação");
}

// Shows the wait window for a block of work. On the normal path hide() is
// called; while an error unwinds, the destructor hides it and lets that first
// error be the one reported.
class WaitWindow {
public:
    explicit WaitWindow(RunUser &user) : m_user(user) { m_user.showWait(); }
    ~WaitWindow()
    {
        if (m_shown) {
            try {
                m_user.hideWait();
            } catch (...) {
            }
        }
    }
    void hide()
    {
        m_shown = false;
        m_user.hideWait();
    }

private:
    RunUser &m_user;
    bool m_shown = true;
};

} // namespace

// Values worked out once per run.
struct BimonthlyRun::Context {
    BimonthlyParams p;
    QString ano;
    int year = 0;
    bool sixth = false;
    bool entityForm = false;
    int entity = 0;
    QDate start, end;
    QString folderD;
    QString suffix;
    int totalPosition = 0;

    SqlParams bimesterDates() const
    {
        return {{QStringLiteral("DATAINI"), start}, {QStringLiteral("DATAFIM"), end}};
    }
    SqlParams followingDates(const QDate &from) const
    {
        return {{QStringLiteral("DATAINI"), from}, {QStringLiteral("DATAFIM"), QDate(year + 1, 12, 31)}};
    }
    // The revenue statements of an entity take its code as :EMPRESA.
    SqlParams withEntity(SqlParams params) const
    {
        if (entityForm)
            params.push_back({QStringLiteral("EMPRESA"), entity});
        return params;
    }
    // With an entity only its rows count, whatever the statement returned.
    void keepEntity(MemTable &result) const
    {
        if (!entityForm) {
            result.clearFilter();
            return;
        }
        const int field = result.requireField(QStringLiteral("EMPRESA"));
        const qlonglong wanted = entity;
        result.setFilter([field, wanted](const MemTable::Row &row) {
            return row[field].isValid() && row[field].toLongLong() == wanted;
        });
    }
};

// How one catalogue's section is produced.
struct BimonthlyRun::SectionPlan {
    Section section;
    SiopsCatalogue::Kind catalogue;
    bool orderByCodigo;
    MemTable *table;
    QString (*create)(MemTable &, const QString &);
    QString bimesterCaption;
    QString followingCaption;
    std::function<MemTable()> openBimester;
    std::function<MemTable()> openFollowing;
    int (*mergeBimester)(const MemTable &, const MemTable &, MemTable &, const MergeProgress &);
    int (*mergeFollowing)(const MemTable &, const MemTable &, MemTable &, const MergeProgress &);
    QStringList (*valueLines)(const MemTable &, bool);
};

// One save of the section's import table.
struct BimonthlyRun::FileStep {
    QString caption;
    const std::function<MemTable()> &open;
    int (*merge)(const MemTable &, const MemTable &, MemTable &, const MergeProgress &);
    QString file;
};

BimonthlyRun::BimonthlyRun(Tdm &dm, RunUser &user) : m_dm(dm), m_user(user)
{
    m_rec.define(importFields(Section::Receita));
    m_des.define(importFields(Section::Despesa));
    m_sub.define(importFields(Section::DespesaSub));
}

BimonthlyRun::~BimonthlyRun() = default;

RunOutcome BimonthlyRun::run(const BimonthlyParams &params)
{
    RunOutcome outcome;
    try {
        m_user.runStarted();
        outcome = execute(params);
    } catch (const SilentAbort &) {
        outcome = RunOutcome::SilentStop;
    } catch (...) {
        // The caller's handler reports the first error; the window must still be reset.
        try {
            finalStep();
        } catch (...) {
        }
        throw;
    }
    if (outcome == RunOutcome::SilentStop) {
        // Where the run once stopped without a word, it says which database it looked for.
        try {
            m_user.message(followingDatabaseMissingText(m_dm.followingDatabase()), FocusField::None);
        } catch (...) {
            try {
                finalStep();
            } catch (...) {
            }
            throw;
        }
    }
    finalStep();
    return outcome;
}

void BimonthlyRun::finalStep()
{
    m_user.setProgressPosition(ProgressBar::GParte, 0);
    m_user.setProgressPosition(ProgressBar::GTodos, 0);
    m_user.setStatusText(QString());
    m_user.processEvents();
    m_user.runFinished();
}

RunOutcome BimonthlyRun::execute(const BimonthlyParams &params)
{
    Context ctx;
    ctx.p = params;
    const BimonthlyParams &p = ctx.p;

    const MemTable cliente = m_dm.qrCliente();
    ctx.ano = cliente.rowCount() > 0 ? cliente.text(0, QStringLiteral("MEXER")).trimmed() : QString();

    if (p.bimesterIndex < 0) {
        m_user.message(QStringLiteral("Escolha o Bimestre de Referência !"), FocusField::Bimestre);
        return RunOutcome::Refused;
    }

    // Remembered before the other checks, so a refused run keeps what was typed.
    ctx.folderD = m_dm.config().RetornaPasta(QStringLiteral("D"));
    const IniFile ini(ctx.folderD + kParameterFile);
    ini.writeString(kParameterSection, QStringLiteral("EMPRESA"), p.entity);
    ini.writeString(kParameterSection, QStringLiteral("NOME"), p.entityName);
    ini.writeString(kParameterSection, QStringLiteral("CAMINHO"), p.folder);
    ini.writeString(kParameterSection, QStringLiteral("IBGE"), p.municipality);
    ini.writeString(kParameterSection, QStringLiteral("VERSAO"), p.version);
    m_user.fileWritten(ini.path());

    if (ctx.ano != QLatin1String("2017")) {
        m_user.message(QStringLiteral("Não Disponivel para o Exercício ") + ctx.ano + QStringLiteral(" !"),
                       FocusField::Bimestre);
        return RunOutcome::Refused;
    }
    if (p.bimesterIndex > 5) {
        m_user.message(QStringLiteral("Disponível Somente até o Sexto Bimestre para o SIOPS 2017 !"),
                       FocusField::Bimestre);
        return RunOutcome::Refused;
    }

    // The entity code reaches the statements only as a bound integer.
    const QString entityText = p.entity.trimmed();
    ctx.entityForm = !entityText.isEmpty();
    if (ctx.entityForm) {
        bool ok = false;
        ctx.entity = entityText.toInt(&ok);
        if (!ok) {
            m_user.message(QStringLiteral("O Código da Entidade deve ser um número inteiro!"), FocusField::Empresa);
            return RunOutcome::Refused;
        }
        // An unknown entity would select no row and still report success.
        if (!entityName(m_dm.Conexao(), ctx.entity)) {
            m_user.message(unknownEntityText(ctx.entity), FocusField::Empresa);
            return RunOutcome::Refused;
        }
    }

    // The code goes into file names; a blank one is refused further on, with
    // its own message.
    if (!p.municipality.trimmed().isEmpty() && !validMunicipalityCode(p.municipality)) {
        m_user.message(invalidMunicipalityText(p.municipality), FocusField::IBGE);
        return RunOutcome::Refused;
    }

    ctx.year = ctx.ano.toInt();
    ctx.sixth = p.bimesterIndex == 5;
    if (!checkCounts(ctx))
        return RunOutcome::Refused;

    // The bimester number is the first character of the chosen item.
    int b = p.bimesterIndex + 1;
    if (!p.bimesterText.isEmpty()) {
        bool ok = false;
        b = p.bimesterText.left(1).toInt(&ok);
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(p.bimesterText.left(1)));
    }
    ctx.start = QDate(ctx.year, 1, 1);
    ctx.end = QDate(ctx.year, 2 * b, UltimoDiaMes(2 * b, ctx.year));

    m_user.clearStatus();
    m_user.setProgressPosition(ProgressBar::GParte, 0);
    m_user.setProgressPosition(ProgressBar::GTodos, 0);
    m_user.setStatusText(QString());
    m_user.processEvents();

    if (p.municipality.trimmed().isEmpty()) {
        m_user.message(QStringLiteral("Informe o Código do Município, Antes de Gerar o Arquivo!"), FocusField::IBGE);
        return RunOutcome::Refused;
    }
    if (SomenteNumeros(p.version).trimmed().isEmpty()) {
        m_user.message(QStringLiteral("Informe o Número da Versão do Coletor do SIOPS, Antes de Gerar o Arquivo!"),
                       FocusField::Versao);
        return RunOutcome::Refused;
    }

    ctx.suffix = valueFileSuffix(p.bimesterIndex, p.version);
    m_user.setProgressMaximum(ProgressBar::GTodos, 3);

    const QString ano = ctx.ano;
    const QString next = QString::number(ctx.year + 1);
    const QString fimBimestre = ctx.end.toString(QStringLiteral("dd.MM.yyyy"));
    const bool entityForm = ctx.entityForm;
    const QDate nextStart(ctx.year + 1, 1, 1);
    const QDate nextNovember(ctx.year + 1, 11, 1);

    if (p.revenue) {
        WaitWindow wait(m_user);
        const SectionPlan receita{
            Section::Receita, SiopsCatalogue::Kind::Receita2017, true, &m_rec, &CRIA_XML_RECEITA,
            QStringLiteral("Receita da Administração Direta - Bimestral - Exercicio ") + ano,
            QStringLiteral("Receita da Administração Direta - Exercicio ") + next,
            [&] {
                return m_dm.Conexao().query(revenueBimesterStatement(m_dm.fragments(), ano, fimBimestre, entityForm),
                                            ctx.withEntity(ctx.bimesterDates()));
            },
            [&] {
                return m_dm.ConexaoSeg().query(revenueFollowingStatement(m_dm.fragments(), entityForm),
                                               ctx.withEntity(ctx.followingDates(nextStart)));
            },
            &mergeRevenueBimester, &mergeRevenueFollowing, &receitaValueLines};
        const RunOutcome o = runSection(ctx, receita);
        wait.hide();
        if (o != RunOutcome::Success)
            return o;
    }

    if (p.expenses) {
        WaitWindow wait(m_user);
        const SectionPlan despesa{
            Section::Despesa, SiopsCatalogue::Kind::Despesa2017, false, &m_des, &CRIA_XML_DESPESA,
            QStringLiteral("Despesas da Administração Direta - Bimestral - Exercicio ") + ano,
            QStringLiteral("Despesas da Administração Direta - Exercicio ") + next,
            [&] { return m_dm.Conexao().query(despesaBimesterStatement(entityForm), ctx.bimesterDates()); },
            [&] {
                return m_dm.ConexaoSeg().query(despesaFollowingStatement(entityForm), ctx.followingDates(nextNovember));
            },
            &mergeExpenseBimester, &mergeExpenseFollowing, &despesaValueLines};
        RunOutcome o = runSection(ctx, despesa);
        if (o == RunOutcome::Success) {
            const SectionPlan subFuncao{
                Section::DespesaSub, SiopsCatalogue::Kind::DespesaSub2017, false, &m_sub,
                &CRIA_XML_DESPESA_SUB,
                QStringLiteral("Despeas da Administração Direta - Por SubFunção - Bimestral - Exercicio ") + ano,
                QStringLiteral("Despesas da Administração Direta - Por SubFunção - Exercicio ") + next,
                [&] { return m_dm.Conexao().query(subFuncBimesterStatement(entityForm), ctx.bimesterDates()); },
                [&] {
                    return m_dm.ConexaoSeg().query(subFuncFollowingStatement(entityForm),
                                                   ctx.followingDates(nextNovember));
                },
                &mergeSubFuncBimester, &mergeSubFuncFollowing, &subFuncValueLines};
            o = runSection(ctx, subFuncao);
        }
        wait.hide();
        if (o != RunOutcome::Success)
            return o;
    }

    m_user.message(QStringLiteral("Arquivos Gerados Com Sucesso!"), FocusField::None);

    if (p.printReport) {
        if (!m_rec.isEmpty() || !m_des.isEmpty() || !m_sub.isEmpty())
            m_user.showReport(m_rec, m_des, m_sub);
        else
            m_user.message(QStringLiteral("Não existe dados a ser impressos!"), FocusField::None);
    }
    return RunOutcome::Success;
}

bool BimonthlyRun::checkCounts(const Context &ctx)
{
    if (!ctx.p.revenue && !ctx.p.expenses)
        return true;
    auto count = [](FbConnection &db, const QString &sql) {
        const MemTable t = db.query(sql);
        return t.rowCount() > 0 ? t.value(0, QStringLiteral("TOT")).toLongLong() : 0;
    };
    WaitWindow wait(m_user);
    if (ctx.p.revenue) {
        if (count(m_dm.Conexao(), revenueCountStatement(ctx.ano, false)) == 0) {
            wait.hide();
            m_user.message(QStringLiteral("Nenhuma Conta de Receita foi Relacionada! Acesse o Menu Relacionamento das Tabelas!"),
                           FocusField::None);
            return false;
        }
        if (ctx.sixth && count(m_dm.ConexaoSeg(), revenueCountStatement(ctx.ano, true)) == 0) {
            wait.hide();
            m_user.message(QStringLiteral("Nenhuma Conta de Receita foi Relacionada em 2018! Acesse o Menu Relacionamento das Tabelas!"),
                           FocusField::None);
            return false;
        }
    }
    if (ctx.p.expenses) {
        if (count(m_dm.Conexao(), expenseCountStatement()) == 0) {
            wait.hide();
            m_user.message(expenseCountText(false), FocusField::None);
            return false;
        }
        if (ctx.sixth && count(m_dm.ConexaoSeg(), expenseCountStatement()) == 0) {
            wait.hide();
            m_user.message(expenseCountText(true), FocusField::None);
            return false;
        }
    }
    wait.hide();
    return true;
}

RunOutcome BimonthlyRun::runSection(Context &ctx, const SectionPlan &plan)
{
    const QString path = SiopsCatalogue::path(m_dm.config(), plan.catalogue);
    if (!QFileInfo::exists(path)) {
        m_user.catalogueMissing(catalogueMissingText());
        return RunOutcome::CatalogueMissing;
    }
    SiopsCatalogue catalogue = SiopsCatalogue::load(path);
    if (plan.orderByCodigo)
        catalogue.orderByCodigo();

    // An empty catalogue is a section with no rows: its table is rebuilt
    // empty, so neither the report nor a value file shows an earlier run's rows.
    try {
        m_user.fileWritten(plan.create(*plan.table, ctx.folderD));
    } catch (const FileWriteError &e) {
        m_user.valueFileWarning(fileFailureText(e.text()));
        return RunOutcome::ValueFileFailed;
    }
    int lines = 0;
    if (!fillFile(ctx, plan, catalogue.table(),
                  {plan.bimesterCaption, plan.openBimester, plan.mergeBimester,
                   ctx.folderD + importBimesterFileName(plan.section)},
                  lines))
        return RunOutcome::ValueFileFailed;
    if (ctx.sixth
        && !fillFile(ctx, plan, catalogue.table(),
                     {plan.followingCaption, plan.openFollowing, plan.mergeFollowing,
                      ctx.folderD + importFullFileName(plan.section)},
                     lines))
        return RunOutcome::ValueFileFailed;

    MemTable &table = *plan.table;
    const QString valueFile = valueFilePath(plan.section, valueFileFolder(ctx.p.folder), ctx.p.municipality, ctx.suffix);
    if (table.isEmpty()) {
        // A file of this name from an earlier run must not pass for this one's.
        if (!removeValueFile(valueFile)) {
            m_user.ESCREVE_ESTATUS(QString(), QStringLiteral("4"), 0, 1);
            m_user.valueFileWarning(fileFailureText(
                QStringLiteral("Não foi possível remover o arquivo \"%1\" de uma geração anterior.")
                    .arg(QDir::toNativeSeparators(valueFile))));
            return RunOutcome::ValueFileFailed;
        }
        return RunOutcome::Success;
    }
    table.setSortFields({QStringLiteral("CODIGO")});
    try {
        writeValueFile(valueFile, encodeValueFile(plan.valueLines(table, ctx.sixth)));
    } catch (const FileWriteError &e) {
        m_user.ESCREVE_ESTATUS(QString(), QStringLiteral("4"), lines, 1);
        m_user.valueFileWarning(fileFailureText(e.text()));
        return RunOutcome::ValueFileFailed;
    }
    m_user.fileWritten(valueFile);
    return RunOutcome::Success;
}

bool BimonthlyRun::fillFile(Context &ctx, const SectionPlan &plan, const MemTable &catalogue, const FileStep &step,
                            int &lines)
{
    m_user.ESCREVE_ESTATUS(step.caption, QStringLiteral("2"), 0, 0);
    m_user.setStatusText(step.caption);

    m_user.setProgressMaximum(ProgressBar::GParte, catalogue.rowCount());
    m_user.setProgressPosition(ProgressBar::GParte, 0);
    MemTable result = step.open();
    ctx.keepEntity(result);
    lines = step.merge(catalogue, result, *plan.table, [this](int walked) {
        m_user.setProgressPosition(ProgressBar::GParte, walked);
        m_user.processEvents();
    });

    try {
        saveImportTable(*plan.table, step.file);
    } catch (const FileWriteError &e) {
        m_user.ESCREVE_ESTATUS(QString(), QStringLiteral("4"), lines, 1);
        m_user.valueFileWarning(fileFailureText(e.text()));
        return false;
    }
    m_user.fileWritten(step.file);
    const QString state = plan.table->isEmpty() ? QStringLiteral("3") : QStringLiteral("1");
    // Three saves fill the bar; the sixth bimester's later saves keep it full.
    ctx.totalPosition = std::min(ctx.totalPosition + 1, 3);
    m_user.setProgressPosition(ProgressBar::GTodos, ctx.totalPosition);
    m_user.ESCREVE_ESTATUS(QString(), state, lines, 0);
    m_user.processEvents();
    return true;
}
