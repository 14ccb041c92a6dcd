#pragma once

#include "db/bimester.h"
#include "run_skeleton.h"
#include "db/mem_table.h"

#include <QString>

class RunUser;
class Tdm;

// What the user chose in the bimonthly window (or on the command line).
struct BimonthlyParams : GenerationParams {
    Bimester bimester;         // "Bimestre de Referência"
    bool printReport = false;  // "Imprimir Relatórios"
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
    RunOutcome execute(const BimonthlyParams &params);
    QVector<RelatedCheck> relatedChecks(const BimonthlyParams &p, const QString &ano);

    Tdm &m_dm;
    RunSkeleton m_skeleton;
    RunUser &m_user;   // the skeleton's: messages release the installation first
    MemTable m_rec;
    MemTable m_des;
    MemTable m_sub;
};
