#pragma once

#include "import_merge.h"

#include <QString>
#include <QStringList>
#include <QVector>

class MemTable;

// A problem the reconciliation found: the PROBLEMA and SOLUCAO texts of a
// block of the run's error log.
struct Finding {
    QString problem;
    QString solution;
};

// What a file's statement rows lost on their way into the import table.
struct FileCheck {
    struct Dropped {
        QString code;               // empty: the accounts without a code
        QVector<double> values;     // per copied column, as the statement summed it
    };
    struct Total {
        QString column;             // the statement's column
        double database = 0;        // over every row of the statement
        double file = 0;            // over the import table's column
    };
    QStringList columns;            // the statement columns, in the merge's order
    QVector<Dropped> dropped;       // codes no catalogue line has, with some value
    QVector<Total> differences;     // columns whose totals differ by a cent or more
};

// Compares the rows of a statement (as the run keeps them) with the import
// table the merge filled: the rows whose code the catalogue does not name
// never reach the file; the totals of each copied column are compared.
FileCheck checkFile(const MemTable &catalogue, const MemTable &result, const MemTable &table,
                    const MergeColumns &columns);

// The words the findings use for one kind of file.
struct FindingContext {
    QString caption;         // the status entry's caption
    QString catalogueFile;   // "SIOPS_RECEITA_2017.XML"
    QString valueFile;       // the value file's name
    enum class Kind { Revenue, Expense, SubFunction } kind = Kind::Revenue;
    // The annual files group by CONTA_SIOPS, which the relationship editor
    // does not set: the advice must not send the user there.
    bool annual = false;
};

// One finding per dropped code (with the accounts behind it when given:
// rows of local code, name and amounts, see accountLines) and one for the
// totals when they differ.
QVector<Finding> findingsOf(const FileCheck &check, const FindingContext &context, const MemTable *accounts);

// A Portuguese name for a statement column ("REALIZADO": "Realizado").
QString columnLabel(const QString &column);

// The lines a block of the error log adds: TIPO "P" the PROBLEMA line and
// MSG; "S" the SOLUCAO line, MSG, a dashed line and an empty line; any other
// TIPO nothing. The fixed lines are 67 characters.
QStringList errorLogLines(const QString &MSG, const QString &TIPO);
