#pragma once

#include "generation/output/import_merge.h"
#include "lock_releasing_user.h"
#include "generation/output/import_tables.h"
#include "generation/output/merge_support.h"
#include "run_history_keeper.h"
#include "generation/statements/entity_choice.h"
#include "db/fb_connection.h"
#include "db/mem_table.h"
#include "relationship/catalogue.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class RunFiles;
class RunLock;
class RunUser;
class Tdm;

// What the user chose in a generation window (or on the command line) that
// both runs share.
struct GenerationParams {
    QString entity;            // entity code; blank means a consolidated run
    QString entityName;        // entity name, only remembered in the parameter file
    QString municipality;      // municipality code, as typed
    QString version;           // collector version, as typed
    QString folder;            // folder of the value files, as typed
    bool revenue = true;       // "Exportar Receitas"
    bool expenses = true;      // "Exportar Despesas"
    bool verifyOnly = false;   // only the reconciliation: no file written
};

// How a run ended when it did not throw.
enum class RunOutcome {
    Success,           // "Arquivos Gerados Com Sucesso!" was shown
    Refused,           // a check refused the run; its message was shown
    CatalogueMissing,  // a section's catalogue is missing; earlier sections' files stay
    ValueFileFailed,   // a file of the run could not be written or put in place (the
                       // lock file included, or a set a killed run left could not be
                       // made whole); the message with the file and the cause was shown
    SilentStop,        // the following exercise's database does not exist; the run
                       // said which database it looked for
    Busy,              // another live run holds the installation; nothing was written
};

// One fill of a section's import table from one statement, then its save.
struct SectionFile {
    QString caption;                    // status entry and lblStatus
    std::function<MemTable()> open;     // runs the statement
    const MergeRule *merge;             // how its rows reach the import table
    QString path;                       // the import table file staged afterwards
    // The local accounts behind codes the catalogue does not name (see
    // reconciliation_accounts.h); empty where the findings name codes only.
    std::function<MemTable(const QStringList &codes)> accounts = {};
};

// Whether the wait window is shown while a section runs: a window of its
// own, the previous section's (kept open across both), or none.
enum class Wait { None, Own, WithPrevious };

// A related-account check before the sections: refused with its message
// when the statement finds no related account.
struct RelatedCheck {
    FbConnection *db;
    QString sql;
    SqlParams params;
    QString refusal;
};

// How one catalogue's section is produced.
struct SectionPlan {
    SiopsCatalogue::Kind catalogue;
    bool orderByCodigo;
    MemTable *table;
    std::function<QString()> create;    // the table defined empty; returns the full file's path
    QVector<SectionFile> files;
    std::function<QStringList(const MemTable &)> valueLines;
    QString valueFile;
    bool annual = false;                // grouped by CONTA_SIOPS (see FindingContext)
    Wait wait = Wait::Own;
};

// Shows the wait window for a block of work. On the normal path hide() is
// called; while an error unwinds, the destructor hides it and lets that first
// error be the one reported.
class WaitWindowGuard {
public:
    explicit WaitWindowGuard(RunUser &user);
    ~WaitWindowGuard();
    WaitWindowGuard(const WaitWindowGuard &) = delete;
    WaitWindowGuard &operator=(const WaitWindowGuard &) = delete;
    void hide();

private:
    RunUser &m_user;
    bool m_shown = true;
};

// The skeleton both generation runs share: start and final step, the checks
// that guard the file names and statements, the parameter file, and the
// sections (catalogue, import table, status entries, progress, value file).
class RunSkeleton {
public:
    RunSkeleton(Tdm &dm, RunUser &user);
    ~RunSkeleton();

    // The user a run's body talks to: the given one, with the installation's
    // lock released before any message (see LockReleasingUser).
    RunUser &user() { return m_shown; }

    // runStarted, the installation's lock (a run that cannot take it ends as
    // Busy after its message, or ValueFileFailed when the lock file cannot be
    // written), the completion or rollback of a set a killed run left (told
    // while the lock is not held), the body, and always the final step (bars to
    // 0, status text cleared, runFinished). A silent stop (SilentAbort)
    // becomes SilentStop after the message silentStopText (the database it
    // looked for is added). Other errors are thrown on after the final step.
    // Files are staged while the body runs; the body puts them in place with
    // publish() before it says that the files were generated. Whatever ends
    // the run before that leaves the earlier run's files as they were, and the
    // user is told so.
    RunOutcome run(const std::function<RunOutcome()> &body, const QString &silentStopText);
    // Replaces the earlier run's files with this run's, as one set, and
    // releases the installation's lock before any message. False after the
    // warning when a file could not be put in place.
    bool publish();

    // Clears the status list and the error log, both bars and lblStatus.
    void resetWindow();
    // The entity code must be a whole number of an existing entity; false
    // after the message (focus on the entity field).
    bool checkEntity(const QString &entityText, EntityChoice &choice);
    // A municipality code that is not blank must be six or seven digits.
    bool checkMunicipality(const QString &municipality);
    // The value files need a folder: a blank one would be the working folder
    // of whoever started the run, and one that does not exist is refused
    // naming it. False after the message (focus on edCaminho).
    bool checkFolder(const QString &folder);
    // The parameter file "SIOPSZOPA.INI" in folder D, section SIOPS, from the
    // run's values; versionKey is VERSAO or VERSAO_ANUAL. A value the file
    // cannot hold (a line break or another control character) refuses the run
    // before anything is written: false after the message.
    bool writeParameterFile(const GenerationParams &p, const QString &versionKey);
    // Column TOT of a count statement (0 without rows).
    static qlonglong count(FbConnection &db, const QString &sql, const SqlParams &params = {});

    // The blank municipality (its message differs between the windows) and a
    // version without digits; false after the message.
    bool checkMunicipalityAndVersion(const GenerationParams &p, const QString &blankMunicipalityText);
    // The related-account checks in order, under one wait window or one each;
    // false after the first refusal's message.
    bool checkRelated(const QVector<RelatedCheck> &checks, bool oneWaitWindow);

    // GTodos: its maximum; every saved import table advances it, held there.
    void setTotalMaximum(int maximum);
    // The sections in order, each under its wait window; the first that does
    // not succeed ends them.
    RunOutcome runSections(const QVector<SectionPlan> &plans, const EntityChoice &entity);
    RunOutcome runSection(const SectionPlan &plan, const EntityChoice &entity);

    // What the run is asked to do, for its history entry (folder D's
    // HISTORICO): set before run(). Every run that is not verify-only keeps
    // an entry: the published set, or the reason it stopped.
    void describe(const RunDescription &run) { m_history.describe(run); }

    // Only the reconciliation: the statements run and their findings are
    // reported, but no file is written (neither the parameter file nor the
    // import tables and value files) and the installation is not locked.
    // Set before run().
    void setVerifyOnly(bool verifyOnly) { m_verifyOnly = verifyOnly; }
    bool verifyOnly() const { return m_verifyOnly; }
    // Findings reported since the run started.
    int findings() const { return m_findings; }

    // "Arquivos Gerados Com Sucesso!", with a line counting the findings and
    // saying where to read them when the run had any.
    QString successText() const;

    QString folderD() const;
    static QString catalogueMissingText();

private:
    bool takeLock(const QString &folder);
    QString whoRuns() const;
    bool fillFile(const SectionPlan &plan, const MemTable &catalogue, const SectionFile &file,
                  const EntityChoice &entity, int &lines);
    void finalStep();
    // Stages a file of the run (nothing in a verify-only run). False after
    // the warning when it cannot be written; with errors > 0 the current
    // status entry first takes state 4 with those lines and errors.
    bool stage(const QString &path, const std::function<QByteArray()> &bytes, int lines, int errors);
    // The run ends without publishing: staged files are discarded, and the
    // entries already completed say that their files were not replaced.
    void abandonFiles();
    QString notReplacedText() const;
    // A run that did not publish keeps its history line, or reports as a
    // finding that the line is lost.
    void keepStopped(RunOutcome outcome, const QString &reason);
    // Compares the file's statement rows with the import table after the
    // merge and reports what did not reach it; returns the findings' count.
    int reconcile(const SectionPlan &plan, const SectionFile &file, const MemTable &catalogue, const MemTable &result);

    Tdm &m_dm;
    LockReleasingUser m_shown;
    RunUser &m_user;   // m_shown
    int m_totalMaximum = 0;
    int m_totalPosition = 0;
    bool m_verifyOnly = false;
    int m_findings = 0;
    std::unique_ptr<RunFiles> m_files;
    std::unique_ptr<RunLock> m_lock;   // held from the start to the publish
    RunHistoryKeeper m_history;
    bool m_published = false;           // this run's set is in place
    bool m_lockFailed = false;
    bool m_entriesCompleted = false;   // a status entry of this run was completed
};
