#pragma once

#include "run_skeleton.h"
#include "db/mem_table.h"

class RunUser;
class Tdm;

// What the user chose in the annual window (or on the command line).
struct AnnualParams : GenerationParams {};

// One annual generation: the exercise of ZOPA.INI (key Ano, read at every
// run) with the following exercise's budget, the revenue, expense and
// subfunction sections of the 2016 catalogues, their import tables (full
// files only) and the annual value files. The same skeleton, sections and
// value-file writer as the bimonthly run; no report, no wait window during
// the sections. One object serves many runs; the three import tables keep the
// last run's rows until the next run rebuilds them.
class AnnualRun {
public:
    AnnualRun(Tdm &dm, RunUser &user);
    ~AnnualRun();
    AnnualRun(const AnnualRun &) = delete;
    AnnualRun &operator=(const AnnualRun &) = delete;

    // Runs one generation. runFinished() is always the last call of the
    // RunUser; errors other than the outcomes (database, file, an Ano that is
    // not a number) are thrown after the final step.
    RunOutcome run(const AnnualParams &params);

    const MemTable &cdsGERAR_REC() const { return m_rec; }
    const MemTable &cdsGERAR_DES() const { return m_des; }
    const MemTable &cdsGERAR_DES_SUB() const { return m_sub; }

private:
    RunOutcome execute(const AnnualParams &params);

    Tdm &m_dm;
    RunSkeleton m_skeleton;
    RunUser &m_user;   // the skeleton's: messages release the installation first
    MemTable m_rec;
    MemTable m_des;
    MemTable m_sub;
};
