/*
 * Drives one generation run and the window's side of it. run() resets the run's state, takes the
 * RunLock, finishes any half-published set, clears unfinished history, creates the RunFiles, then
 * calls the body. The body uses the check methods and runSections. For each plan, runSection loads
 * the catalogue, rebuilds the import table and calls fillFile per file (query, entity keep, merge,
 * reconcile, stage). publish() puts the staged set in place and records the history; otherwise
 * abandonFiles discards it. In verify-only runs no lock, parameter file or staged file is written.
 */
#include "run_skeleton.h"

#include "generation/output/reconciliation.h"
#include "publish_journal.h"
#include "run_files.h"
#include "run_lock.h"
#include "run_user.h"
#include "generation/output/value_file.h"
#include "generation/output/value_file_lines.h"
#include "config/ini_file.h"
#include "db/data_module.h"
#include "db/data_packet.h"
#include "db/shared_ops.h"
#include "errors/app_error.h"
#include "files/atomic_file.h"
#include "parameters/entity_list.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// The text of the error being handled (inside a catch block).
QString currentErrorText()
{
    // The rethrow reuses the exception in flight, so this must be called inside a catch block.
    try {
        throw;
    } catch (const AppError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
}

// The section of SIOPSZOPA.INI that writeParameterFile fills.
const QString kParameterSection = QStringLiteral("SIOPS");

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
    // The file and its cause follow the warning after a blank line (two CRLF pairs).
    return valueFileWarningText() + QStringLiteral("\r\n\r\n") + why;
}

const QString kNothingReplaced =
    QStringLiteral("Nenhum arquivo foi substituído: os arquivos da geração anterior continuam como estavam.");

} // namespace

// Shows the wait window at once. The destructor hides it only while m_shown is set and swallows
// errors, because it may run during unwinding.
WaitWindowGuard::WaitWindowGuard(RunUser &user) : m_user(user)
{
    m_user.showWait();
}

WaitWindowGuard::~WaitWindowGuard()
{
    if (m_shown) {
        try {
            m_user.hideWait();
        } catch (...) {
        }
    }
}

void WaitWindowGuard::hide()
{
    // Cleared before hiding, so the destructor never tries a second hide, even when this hideWait
    // throws.
    m_shown = false;
    m_user.hideWait();
}

// m_user is bound to m_shown rather than to the given user, so all output passes through m_shown.
// run() reads the last message from m_shown and clears it; m_shown is also handed a callback that
// drops the lock.
RunSkeleton::RunSkeleton(Tdm &dm, RunUser &user)
    : m_dm(dm), m_shown(user, [this] { m_lock.reset(); }), m_user(m_shown)
{
}

RunSkeleton::~RunSkeleton() = default;

QString RunSkeleton::catalogueMissingText()
{
    return QStringLiteral("Arquivo de Parametro Não Encontrado!\r\n"
                          "Faça uma Atualização do Módulo \"Arquivos Auxiliares (Quetral)\"");
}

QString RunSkeleton::successText() const
{
    QString text = QStringLiteral("Arquivos Gerados Com Sucesso!");
    // arg(int) fills %1 and the two-string arg fills %2 and %3. With 3 findings the text reads "3
    // inconsistências encontradas nos arquivos: <place>", and with 1 it uses the singular.
    if (m_findings > 0)
        text += QStringLiteral("\r\n\r\n%1 %2 nos arquivos: %3.")
                    .arg(m_findings)
                    .arg(m_findings == 1 ? QStringLiteral("inconsistência encontrada")
                                         : QStringLiteral("inconsistências encontradas"),
                         m_user.findingsPlace());
    return text;
}

QString RunSkeleton::folderD() const
{
    // Callers append file names directly to this path (SIOPSZOPA.INI, the RunFiles folder), so the
    // configured folder is expected to end with a separator.
    return m_dm.config().RetornaPasta(QStringLiteral("D"));
}

bool RunSkeleton::takeLock(const QString &folder)
{
    // A lock that is not held is dropped at once. m_lockFailed tells run() to answer
    // ValueFileFailed, for an unwritable lock file, instead of Busy.
    m_lock = std::make_unique<RunLock>(folder, whoRuns());
    if (m_lock->held())
        return true;
    m_lockFailed = m_lock->state() == RunLock::State::Failed;
    // A lock that cannot be written (a full disk) fails the run before it changed anything.
    const QString refusal =
        m_lock->refusal() + (m_lockFailed ? QStringLiteral("\r\n\r\n") + kNothingReplaced : QString());
    m_lock.reset();
    m_user.message(refusal, FocusField::None);
    return false;
}

QString RunSkeleton::whoRuns() const
{
    return RunLock::userOnThisComputer(m_user.suiteUser());
}

RunOutcome RunSkeleton::run(const std::function<RunOutcome()> &body, const QString &silentStopText)
{
    // Every field a run touches is reset here, so one RunSkeleton can run again after any outcome.
    m_totalMaximum = 0;
    m_totalPosition = 0;
    m_findings = 0;
    m_entriesCompleted = false;
    m_lockFailed = false;
    m_files.reset();
    m_shown.forgetMessages();
    m_published = false;
    // Read again on each run, since the suite's user may have changed.
    m_history.setUser(m_user.suiteUser());
    RunOutcome outcome;
    try {
        m_user.runStarted();
        // Verify-only runs leave m_files empty. stage() then writes nothing and publish() has
        // nothing to place.
        if (!m_verifyOnly) {
            const QString folder = folderD();
            if (!takeLock(folder)) {
                keepStopped(RunOutcome::Busy, m_shown.lastMessage());
                finalStep();
                // Both refusals keep a history line first; that line is the lock's refusal
                // message.
                return m_lockFailed ? RunOutcome::ValueFileFailed : RunOutcome::Busy;
            }
            // A set a killed run left mixed is made whole before anything else.
            const PublishRecovery recovery = recoverPublish(folder);
            if (recovery.happened()) {
                // Never hold the installation while a message waits.
                m_lock.reset();
                m_user.message(recovery.text(folder), FocusField::None);
                if (recovery.result == PublishRecovery::Result::Failed) {
                    keepStopped(RunOutcome::ValueFileFailed, m_shown.lastMessage());
                    finalStep();
                    return RunOutcome::ValueFileFailed;
                }
                // The lock was dropped for the message, so it is taken again; a run that started
                // meanwhile turns this one away as Busy.
                if (!takeLock(folder)) {
                    keepStopped(RunOutcome::Busy, m_shown.lastMessage());
                    finalStep();
                    return m_lockFailed ? RunOutcome::ValueFileFailed : RunOutcome::Busy;
                }
            }
            // Held now: no other run is filling a history entry.
            RunHistoryKeeper::clearUnfinished(folder);
            m_files = std::make_unique<RunFiles>(folder);
        }
        // The body returns its outcome and calls publish() itself; whatever it left staged is
        // discarded below.
        outcome = body();
    } catch (const SilentAbort &) {
        // A SilentAbort is not an error: it becomes SilentStop and gets its message after this
        // block.
        outcome = RunOutcome::SilentStop;
    } catch (...) {
        // The caller's handler reports the first error; the window must still be reset.
        try {
            // Errors of the cleanup are swallowed, so the rethrow carries the body's own error to
            // the caller.
            abandonFiles();
            m_lock.reset();
            keepStopped(RunOutcome::ValueFileFailed, currentErrorText());
            finalStep();
        } catch (...) {
        }
        throw;
    }
    try {
        // publish() resets m_files, so a set already in place is never discarded here.
        abandonFiles();
        m_lock.reset();
        if (outcome == RunOutcome::SilentStop)
            // Where the run once stopped without a word, it says which database it looked for.
            m_user.message(silentStopText.arg(QDir::toNativeSeparators(m_dm.followingDatabase())), FocusField::None);
        // Skips success and published runs; any other outcome gets a history line with the last
        // message shown.
        keepStopped(outcome, m_shown.lastMessage());
    } catch (...) {
        // The window is reset even when the cleanup above throws, before the error leaves run().
        try {
            finalStep();
        } catch (...) {
        }
        throw;
    }
    finalStep();
    return outcome;
}

bool RunSkeleton::publish()
{
    // Nothing staged (verify-only) counts as published.
    if (!m_files)
        return true;
    try {
        // who names the user and the computer in the journal while the renames last.
        const QStringList placed = m_files->publish(whoRuns());
        m_files.reset();
        m_published = true;
        // Kept while the installation is still held; a history that cannot be
        // written is a finding of this run, never its failure.
        if (const QString failed = m_history.published(folderD(), placed, m_findings); !failed.isEmpty()) {
            // The lost history entry is counted, so successText reports it with the other
            // findings.
            ++m_findings;
            m_user.reportFinding(QStringLiteral("O histórico desta geração não pôde ser gravado: ") + failed,
                                 QStringLiteral("Os arquivos foram gerados e substituídos normalmente; só a cópia no "
                                                "histórico (pasta HISTORICO) falta. Confira a pasta e o espaço em disco."));
        }
        // The set is whole: the next run may start while this one's messages wait.
        m_lock.reset();
        // Each placed file is announced only after the lock is released.
        for (const QString &path : placed)
            m_user.fileWritten(path);
        return true;
    } catch (const FileWriteError &e) {
        // A journal still present means the set was left partly changed or unconfirmed, and the
        // next run's recoverPublish handles it. Without one, every earlier file is back, so the
        // user is also told nothing was published.
        const bool left = PublishJournal::read(folderD()).has_value();
        m_files.reset();
        m_lock.reset();
        QString outcome = kNothingReplaced;
        if (left && e.cause() == WriteCause::NotConfirmed)
            outcome = QStringLiteral("Os arquivos desta geração foram postos no lugar, mas o disco não confirmou a "
                                     "gravação. Ao gerar os arquivos de novo, o programa confere a substituição e a "
                                     "conclui ou desfaz.");
        else if (left)
            outcome = QStringLiteral("A substituição dos arquivos parou no meio e não pôde ser desfeita: alguns "
                                     "arquivos são desta geração e outros da anterior. Ao gerar os arquivos de novo, "
                                     "o programa tenta desfazê-la outra vez.");
        m_user.valueFileWarning(fileFailureText(e.text()) + QStringLiteral("\r\n\r\n") + outcome);
        if (!left)
            m_user.filesNotPublished(kNothingReplaced);
        return false;
    }
}

void RunSkeleton::keepStopped(RunOutcome outcome, const QString &reason)
{
    // A run whose set was published keeps its published entry and gets no stopped line.
    if (m_verifyOnly || m_published || outcome == RunOutcome::Success)
        return;
    // A lost line is said, as a published run's lost entry is.
    if (const QString lost = m_history.stopped(folderD(), reason); !lost.isEmpty())
        m_user.reportFinding(QStringLiteral("O registro desta geração no histórico não pôde ser gravado: ") + lost,
                             QStringLiteral("Só a linha desta geração no histórico (pasta HISTORICO) falta; por que ela "
                                            "parou, a mensagem diz. Confira a pasta e o espaço em disco."));
}

void RunSkeleton::abandonFiles()
{
    if (!m_files)
        return;
    m_files.reset();
    // The nothing-replaced notice is given only once fillFile has completed an entry; before that
    // no entry was shown as generated.
    if (m_entriesCompleted)
        m_user.filesNotPublished(kNothingReplaced);
}

QString RunSkeleton::notReplacedText() const
{
    // Added to the catalogue-missing message on the same rule as abandonFiles.
    return m_entriesCompleted ? QStringLiteral("\r\n\r\n") + kNothingReplaced : QString();
}

void RunSkeleton::finalStep()
{
    // Unlike resetWindow, this also ends the run in the window through runFinished.
    m_user.setProgressPosition(ProgressBar::GParte, 0);
    m_user.setProgressPosition(ProgressBar::GTodos, 0);
    m_user.setStatusText(QString());
    m_user.processEvents();
    m_user.runFinished();
}

void RunSkeleton::resetWindow()
{
    m_user.clearStatus();
    m_user.setProgressPosition(ProgressBar::GParte, 0);
    m_user.setProgressPosition(ProgressBar::GTodos, 0);
    m_user.setStatusText(QString());
    m_user.processEvents();
}

bool RunSkeleton::checkEntity(const QString &entityText, EntityChoice &choice)
{
    // The entity code reaches the statements only as a bound integer.
    const QString code = entityText.trimmed();
    // Reset first: a blank code leaves entityForm false and no entity, which means every entity.
    choice = EntityChoice{};
    choice.entityForm = !code.isEmpty();
    if (!choice.entityForm)
        return true;
    bool ok = false;
    // Trimmed first, so " 12 " reads as 12; "12a" fails toInt and is refused.
    choice.entity = code.toInt(&ok);
    if (!ok) {
        m_user.message(QStringLiteral("O Código da Entidade deve ser um número inteiro!"), FocusField::Empresa);
        return false;
    }
    // An unknown entity would select no row and still report success.
    if (!entityName(m_dm.Conexao(), choice.entity)) {
        m_user.message(unknownEntityText(choice.entity), FocusField::Empresa);
        return false;
    }
    return true;
}

bool RunSkeleton::checkFolder(const QString &folder)
{
    // A verify-only run writes no file, so its folder is not checked.
    if (m_verifyOnly)
        return true;
    if (folder.trimmed().isEmpty()) {
        m_user.message(QStringLiteral("Informe a Pasta onde Salvar os Arquivos, Antes de Gerar o Arquivo!"),
                       FocusField::Caminho);
        return false;
    }
    // Found only at the end, a missing folder would read as a write failure
    // of the collector's file.
    if (!QFileInfo::exists(QDir::cleanPath(QDir::fromNativeSeparators(folder)))) {
        m_user.message(QStringLiteral("A Pasta onde Salvar os Arquivos não existe: \"%1\".\r\n"
                                      "Crie a pasta ou informe outra, antes de gerar os arquivos.")
                           .arg(QDir::toNativeSeparators(folder)),
                       FocusField::Caminho);
        return false;
    }
    return true;
}

// A blank code is accepted here; checkMunicipalityAndVersion refuses it with the caller's own
// text.
bool RunSkeleton::checkMunicipality(const QString &municipality)
{
    // The code goes into file names; a blank one is refused with its own message.
    if (municipality.trimmed().isEmpty() || validMunicipalityCode(municipality))
        return true;
    m_user.message(invalidMunicipalityText(municipality), FocusField::IBGE);
    return false;
}

bool RunSkeleton::writeParameterFile(const GenerationParams &p, const QString &versionKey)
{
    if (m_verifyOnly)
        return true;
    // The parameters go to SIOPSZOPA.INI in folder D, and only outside verify-only runs.
    const IniFile ini(folderD() + QStringLiteral("SIOPSZOPA.INI"));
    try {
        ini.writeStrings(kParameterSection, {{QStringLiteral("EMPRESA"), p.entity},
                                             {QStringLiteral("NOME"), p.entityName},
                                             {QStringLiteral("CAMINHO"), p.folder},
                                             {QStringLiteral("IBGE"), p.municipality},
                                             {versionKey, p.version}});
    } catch (const IniValueError &e) {
        const QString key = e.key().toUpper();
        // The key is compared uppercased, so a versionKey with lowercase letters never matches and
        // focuses no field.
        const FocusField focus = key == QLatin1String("EMPRESA") ? FocusField::Empresa
            : key == QLatin1String("CAMINHO")                    ? FocusField::Caminho
            : key == QLatin1String("IBGE")                       ? FocusField::IBGE
            : key == versionKey                                  ? FocusField::Versao
                                                                 : FocusField::None;
        m_user.message(e.text(), focus);
        return false;
    } catch (const FileWriteError &e) {
        // The first file a run writes: its failure comes before any other.
        throw GeneralError(e.text() + QStringLiteral("\r\n\r\n") + kNothingReplaced);
    }
    // Reported only after the whole write succeeded.
    m_user.fileWritten(ini.path());
    return true;
}

qlonglong RunSkeleton::count(FbConnection &db, const QString &sql, const SqlParams &params)
{
    const MemTable t = db.query(sql, params);
    // The statement must name its count TOT; a result without rows counts as 0.
    return t.rowCount() > 0 ? t.value(0, QStringLiteral("TOT")).toLongLong() : 0;
}

bool RunSkeleton::checkMunicipalityAndVersion(const GenerationParams &p, const QString &blankMunicipalityText)
{
    if (p.municipality.trimmed().isEmpty()) {
        m_user.message(blankMunicipalityText, FocusField::IBGE);
        return false;
    }
    // The version is refused when SomenteNumeros leaves it blank.
    if (SomenteNumeros(p.version).trimmed().isEmpty()) {
        m_user.message(QStringLiteral("Informe o Número da Versão do Coletor do SIOPS, Antes de Gerar o Arquivo!"),
                       FocusField::Versao);
        return false;
    }
    return true;
}

// With oneWaitWindow, one window covers the checks until one fails; otherwise each check opens and
// hides its own. The window is hidden before any refusal message is shown.
bool RunSkeleton::checkRelated(const QVector<RelatedCheck> &checks, bool oneWaitWindow)
{
    std::optional<WaitWindowGuard> wait;
    for (const RelatedCheck &c : checks) {
        // A window reset after the previous check, or none yet, is opened before the next query.
        if (!wait)
            wait.emplace(m_user);
        const bool related = count(*c.db, c.sql, c.params) > 0;
        // With two related checks and oneWaitWindow set, the window stays open through both and is
        // hidden at the end.
        if (!related || !oneWaitWindow) {
            wait->hide();
            wait.reset();
        }
        if (!related) {
            m_user.message(c.refusal, FocusField::None);
            return false;
        }
    }
    if (wait)
        wait->hide();
    return true;
}

// Expenses (Own) followed by subfunctions (WithPrevious) share one window, while revenue has its
// own. Annual plans, all None, show none.
RunOutcome RunSkeleton::runSections(const QVector<SectionPlan> &plans, const EntityChoice &entity)
{
    std::optional<WaitWindowGuard> wait;
    for (const SectionPlan &plan : plans) {
        // Only WithPrevious keeps the current window; every other plan closes it first.
        if (plan.wait != Wait::WithPrevious) {
            if (wait)
                wait->hide();
            wait.reset();
            if (plan.wait == Wait::Own)
                wait.emplace(m_user);
        }
        const RunOutcome outcome = runSection(plan, entity);
        // The first section that does not succeed stops the rest, and its outcome is the run's.
        if (outcome != RunOutcome::Success) {
            if (wait)
                wait->hide();
            return outcome;
        }
    }
    if (wait)
        wait->hide();
    return RunOutcome::Success;
}

void RunSkeleton::setTotalMaximum(int maximum)
{
    // fillFile caps the total bar's position at this maximum.
    m_totalMaximum = maximum;
    m_user.setProgressMaximum(ProgressBar::GTodos, maximum);
}

RunOutcome RunSkeleton::runSection(const SectionPlan &plan, const EntityChoice &entity)
{
    // A missing catalogue stops the run with CatalogueMissing before the section's table is
    // touched.
    const QString path = SiopsCatalogue::path(m_dm.config(), plan.catalogue);
    if (!QFileInfo::exists(path)) {
        m_user.catalogueMissing(catalogueMissingText() + notReplacedText());
        return RunOutcome::CatalogueMissing;
    }
    SiopsCatalogue catalogue = SiopsCatalogue::load(path);
    // Set only by revenue plans.
    if (plan.orderByCodigo)
        catalogue.orderByCodigo();

    // An empty catalogue is a section with no rows: its table is rebuilt
    // empty, so neither the report nor a value file shows an earlier run's rows.
    const QString fullFile = plan.create();
    // Staged with no lines and no errors, so a failure here writes no status entry. An empty table
    // thus replaces an earlier run's rows even when no file adds any.
    if (!stage(fullFile, [&] { return serializeDataPacket(*plan.table); }, 0, 0))
        return RunOutcome::ValueFileFailed;
    // Carries the last file's merged line count to the value file's status.
    int lines = 0;
    for (const SectionFile &file : plan.files)
        if (!fillFile(plan, catalogue.table(), file, entity, lines))
            return RunOutcome::ValueFileFailed;

    MemTable &table = *plan.table;
    // A verify-only run ends each section after filling: no value file and no removal.
    if (m_verifyOnly)
        return RunOutcome::Success;
    if (table.isEmpty()) {
        // A file of this name from an earlier run must not pass for this one's.
        m_files->removeOnPublish(plan.valueFile);
        // The section still succeeds; only the earlier value file goes at publish.
        return RunOutcome::Success;
    }
    // Sorted by CODIGO before its lines are taken.
    table.setSortFields({QStringLiteral("CODIGO")});
    // One error is passed so that a failed value file writes a WrongData status with the section's
    // lines.
    return stage(plan.valueFile, [&] { return encodeValueFile(plan.valueLines(table)); }, lines, 1)
               ? RunOutcome::Success
               : RunOutcome::ValueFileFailed;
}

// The bytes come from a callback, so nothing is serialized when there is no RunFiles.
bool RunSkeleton::stage(const QString &path, const std::function<QByteArray()> &bytes, int lines, int errors)
{
    if (!m_files)
        return true;
    try {
        m_files->stage(path, bytes());
        return true;
    } catch (const FileWriteError &e) {
        // Only callers that pass errors above zero get a WrongData status entry; the full-file
        // stage in runSection passes zero.
        if (errors > 0)
            m_user.ESCREVE_ESTATUS(QString(), EntryState::WrongData, lines, errors);
        // Nothing of this run is in place before its publish, whichever file failed.
        m_user.valueFileWarning(fileFailureText(e.text()) + QStringLiteral("\r\n\r\n") + kNothingReplaced);
        return false;
    }
}

bool RunSkeleton::fillFile(const SectionPlan &plan, const MemTable &catalogue, const SectionFile &file,
                           const EntityChoice &entity, int &lines)
{
    m_user.ESCREVE_ESTATUS(file.caption, EntryState::BeingFilled, 0, 0);
    m_user.setStatusText(file.caption);

    m_user.setProgressMaximum(ProgressBar::GParte, catalogue.rowCount());
    m_user.setProgressPosition(ProgressBar::GParte, 0);
    // The statement runs here; for the following exercise its connection is opened only now.
    MemTable result = file.open();
    // keep is applied to every result, revenue included, before the merge.
    entity.keep(result);
    // The callback moves the section bar by the catalogue rows walked and keeps the window
    // responsive.
    lines = mergeInto(*file.merge, catalogue, result, *plan.table, [this](int walked) {
        m_user.setProgressPosition(ProgressBar::GParte, walked);
        m_user.processEvents();
    });
    const int findings = reconcile(plan, file, catalogue, result);

    // findings + 1 is never zero, so a failed stage here always writes a WrongData status.
    if (!stage(file.path, [&] { return serializeDataPacket(*plan.table); }, lines, findings + 1))
        return false;
    const EntryState state = plan.table->isEmpty() ? EntryState::NothingFound : EntryState::Generated;
    // Later saves past the maximum keep the bar full.
    m_totalPosition = std::min(m_totalPosition + 1, m_totalMaximum);
    m_user.setProgressPosition(ProgressBar::GTodos, m_totalPosition);
    m_user.ESCREVE_ESTATUS(QString(), state, lines, findings);
    // From now on, a run that ends unpublished tells the user that nothing was replaced.
    m_entriesCompleted = true;
    m_user.processEvents();
    return true;
}

int RunSkeleton::reconcile(const SectionPlan &plan, const SectionFile &file, const MemTable &catalogue,
                           const MemTable &result)
{
    // With nothing dropped and no differences, no account query runs and no finding is reported.
    const FileCheck check = checkFile(catalogue, result, *plan.table, file.merge->columns);
    if (check.dropped.isEmpty() && check.differences.isEmpty())
        return 0;
    std::optional<MemTable> accounts;
    // Accounts are queried only for the codes dropped, and only for a file that has a lookup.
    if (file.accounts && !check.dropped.isEmpty()) {
        QStringList codes;
        for (const FileCheck::Dropped &d : check.dropped)
            codes << d.code;
        accounts = file.accounts(codes);
    }
    FindingContext context;
    context.caption = file.caption;
    context.catalogueFile = SiopsCatalogue::fileName(plan.catalogue);
    context.valueFile = QFileInfo(plan.valueFile).fileName();
    context.annual = plan.annual;
    // Both catalogue years of a section give the same kind of finding.
    switch (plan.catalogue) {
    case SiopsCatalogue::Kind::Receita2017:
    case SiopsCatalogue::Kind::Receita2016: context.kind = FindingContext::Kind::Revenue; break;
    case SiopsCatalogue::Kind::Despesa2017:
    case SiopsCatalogue::Kind::Despesa2016: context.kind = FindingContext::Kind::Expense; break;
    case SiopsCatalogue::Kind::DespesaSub2017:
    case SiopsCatalogue::Kind::DespesaSub2016: context.kind = FindingContext::Kind::SubFunction; break;
    }
    const QVector<Finding> findings = findingsOf(check, context, accounts ? &*accounts : nullptr);
    for (const Finding &f : findings)
        m_user.reportFinding(f.problem, f.solution);
    // Added to the run's total for successText, and also returned for the file's status entry.
    m_findings += int(findings.size());
    return int(findings.size());
}
