#pragma once

#include "merge_support.h"

#include <QPair>
#include <QVector>

class MemTable;

// The merges that fill the import tables from a statement result, walking the
// catalogue in its current row order (revenue ordered by CODIGO, expenses in
// file order). A catalogue row yields a line only when the result holds its
// exact code; result codes that no catalogue row names are not exported.
// Each returns the number of lines it appended or updated; progress (may be
// empty) is called after every catalogue row.

using MergeFunction = int (*)(const MemTable &catalogue, const MemTable &result, MemTable &table,
                              const MergeProgress &progress);

// The statement columns a merge reads: the code it looks up in the catalogue
// and, per value, the import-table column it fills from a result column.
struct MergeColumns {
    const char *key;
    QVector<QPair<const char *, const char *>> copies;   // {import column, result column}
};
const MergeColumns &mergeColumns(MergeFunction merge);

// Revenue, bimester: one appended row per matching catalogue row; values
// copied as returned (an unset sum stays unset).
int mergeRevenueBimester(const MemTable &catalogue, const MemTable &cdsRECEITAS_BIM, MemTable &cdsGERAR_REC,
                         const MergeProgress &progress);
// Revenue, following exercise: VALOR7 set on the row with the formatted code,
// or a row of its own appended when the current exercise had none.
int mergeRevenueFollowing(const MemTable &catalogue, const MemTable &cdsRECEITAS_SEG, MemTable &cdsGERAR_REC,
                          const MergeProgress &progress);

// Expense by SIOPS element, bimester: values rounded to cents; a row is not
// appended when the table already holds one whose CATEC (the code's first nine
// characters) equals the catalogue code.
int mergeExpenseBimester(const MemTable &catalogue, const MemTable &cdsDESPESA_BIM, MemTable &cdsGERAR_DES,
                         const MergeProgress &progress);
int mergeExpenseFollowing(const MemTable &catalogue, const MemTable &cdsDESPESA_SEG, MemTable &cdsGERAR_DES,
                          const MergeProgress &progress);

// Expense by subfunction: the catalogue code is kept unformatted; the
// following exercise's allocation goes to VALOR5.
int mergeSubFuncBimester(const MemTable &catalogue, const MemTable &cdsSUB_BIM, MemTable &cdsGERAR_DES_SUB,
                         const MergeProgress &progress);
int mergeSubFuncFollowing(const MemTable &catalogue, const MemTable &cdsSUB_SEG, MemTable &cdsGERAR_DES_SUB,
                          const MergeProgress &progress);

// The annual tables keep the catalogue code unformatted. The current
// exercise's merge appends (expenses skip a catalogue code that equals the
// CATEC of a row already there, as the bimester merge); the following
// exercise's sets its value on the row with the code or appends one.
// Revenue values as returned, expense and subfunction values rounded to cents.
int mergeAnnualRevenueCurrent(const MemTable &catalogue, const MemTable &r1, MemTable &cdsGERAR_REC,
                              const MergeProgress &progress);
int mergeAnnualRevenueFollowing(const MemTable &catalogue, const MemTable &r2, MemTable &cdsGERAR_REC,
                                const MergeProgress &progress);
int mergeAnnualExpenseCurrent(const MemTable &catalogue, const MemTable &e1, MemTable &cdsGERAR_DES,
                              const MergeProgress &progress);
int mergeAnnualExpenseFollowing(const MemTable &catalogue, const MemTable &e2, MemTable &cdsGERAR_DES,
                                const MergeProgress &progress);
int mergeAnnualSubFuncCurrent(const MemTable &catalogue, const MemTable &s1, MemTable &cdsGERAR_DES_SUB,
                              const MergeProgress &progress);
int mergeAnnualSubFuncFollowing(const MemTable &catalogue, const MemTable &s2, MemTable &cdsGERAR_DES_SUB,
                                const MergeProgress &progress);
