#pragma once

#include "db/mem_table.h"

#include <QString>

class RunUser;
class Tdm;

// What the user chose in the bimonthly window (or on the command line).
struct BimonthlyParams {
    int bimesterIndex = -1;   // cboReferencia index: -1 nothing chosen, 0..5 the bimesters
    QString bimesterText;     // the chosen item's text; the bimester number is its first
                              // character. Empty: the number is bimesterIndex + 1.
    QString entity;            // entity code; blank means a consolidated run
    QString entityName;        // entity name, only remembered in the parameter file
    QString municipality;      // municipality code, as typed
    QString version;           // collector version, as typed
    QString folder;            // folder of the value files, as typed
    bool revenue = true;       // "Exportar Receitas"
    bool expenses = true;      // "Exportar Despesas"
    bool printReport = false;  // "Imprimir Relatórios"
};

// How a run ended when it did not throw.
enum class RunOutcome {
    Success,           // "Arquivos Gerados Com Sucesso!" was shown
    Refused,           // a check refused the run; its message was shown
    CatalogueMissing,  // a section's catalogue is missing; earlier sections' files stay
    ValueFileFailed,   // a file of the run could not be written (or a stale value file
                       // removed); the warning with the file and the cause was shown
    SilentStop,        // the following exercise's database does not exist; the run
                       // said which database it looked for
};

// One bimonthly generation: parameter file, checks, the revenue, expense and
// subfunction sections with their import tables and value files, the status
// entries and the optional preview. One object serves many runs; the three
// import tables keep the last run's rows until the next run rebuilds them.
class BimonthlyRun {
public:
    BimonthlyRun(Tdm &dm, RunUser &user);
    ~BimonthlyRun();
    BimonthlyRun(const BimonthlyRun &) = delete;
    BimonthlyRun &operator=(const BimonthlyRun &) = delete;

    // Runs one generation (what "Gerar Arquivos" does). Messages, status
    // entries and progress go to the RunUser; runFinished() is always the last
    // call. Errors other than the outcomes above (database, file, catalogue
    // format) are thrown after the final step, for the caller's error handler.
    RunOutcome run(const BimonthlyParams &params);

    const MemTable &cdsGERAR_REC() const { return m_rec; }
    const MemTable &cdsGERAR_DES() const { return m_des; }
    const MemTable &cdsGERAR_DES_SUB() const { return m_sub; }

private:
    struct Context;
    struct SectionPlan;
    struct FileStep;
    RunOutcome execute(const BimonthlyParams &params);
    bool checkCounts(const Context &ctx);
    RunOutcome runSection(Context &ctx, const SectionPlan &plan);
    // Fills the table from one statement and saves it; false when the import
    // table could not be written (the warning was shown). lines: the entry's count.
    bool fillFile(Context &ctx, const SectionPlan &plan, const MemTable &catalogue, const FileStep &step, int &lines);
    void finalStep();

    Tdm &m_dm;
    RunUser &m_user;
    MemTable m_rec;
    MemTable m_des;
    MemTable m_sub;
};
