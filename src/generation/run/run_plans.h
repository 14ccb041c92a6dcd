#pragma once

#include "db/bimester.h"
#include "run_skeleton.h"

#include <QString>
#include <QVector>

class MemTable;
class Tdm;

// The three import tables a run fills, in section order.
struct RunTables {
    MemTable &receita;
    MemTable &despesa;
    MemTable &despesaSub;
};

// Where a run's files go and how they are named.
struct RunPlace {
    QString folderD;       // import tables
    QString valueFolder;   // value files, with its separator
    QString municipality;  // as typed
    QString suffix;        // of the value-file names
};

// The sections of a bimonthly run, as data for RunSkeleton::runSections:
// revenue (if chosen), then expenses and subfunctions (if chosen), each from
// the bimester statement into the bimester file and, in the sixth bimester,
// from the following exercise's statement into the full file. The year is
// the exercise; the period ends with the bimester's last month.
QVector<SectionPlan> bimonthlyPlan(Tdm &dm, const GenerationParams &p, const EntityChoice &entity, int year,
                                   const Bimester &bimester, const RunPlace &place, RunTables tables);

// The sections of an annual run: each fills its full file from the
// exercise's statement, then from the following exercise's budget. No wait
// window during the sections; findings grouped by CONTA_SIOPS.
QVector<SectionPlan> annualPlan(Tdm &dm, const GenerationParams &p, const EntityChoice &entity, int year,
                                const RunPlace &place, RunTables tables);
