#pragma once

#include "merge_support.h"

#include <QPair>
#include <QVector>

class MemTable;

// The merges that fill the import tables from a statement result, walking the
// catalogue in its current row order (revenue ordered by CODIGO, expenses in
// file order). A catalogue row yields a line only when the result holds its
// exact code; result codes that no catalogue row names are not exported.
// Every merge is the one walk below driven by a rule: data, not code.

// The statement columns a merge reads: the code it looks up in the catalogue
// and, per value, the import-table column it fills from a result column.
struct MergeColumns {
    const char *key;
    QVector<QPair<const char *, const char *>> copies;   // {import column, result column}
};

struct MergeRule {
    enum class Code { Formatted, AsIs };    // the table's CODIGO: FormataCodigo(code), or the code as it is
    enum class Values { AsReturned, Rounded };   // Rounded: to cents
    enum class Rows {
        Append,             // one row appended per catalogue row whose code the result holds
        AppendNewCatec,     // the same, but not when the table already has a row whose CATEC
                            // (the code's first nine characters) equals the catalogue code
        SetOrAppend,        // the values go to the table's first row with the code, or to a new row
    };
    MergeColumns columns;
    Code code;
    Values values;
    Rows rows;
};

// Fills the table by the rule; returns the number of lines appended or
// updated. progress (may be empty) is called after every catalogue row.
int mergeInto(const MergeRule &rule, const MemTable &catalogue, const MemTable &result, MemTable &table,
              const MergeProgress &progress);

// The rules of the runs. Bimester revenue values are copied as returned (an
// unset sum stays unset), expense and subfunction values rounded to cents;
// the subfunction code is kept unformatted, and so is every code of the
// annual tables. The following exercise's value goes to VALOR7 (revenue,
// expense) or VALOR5 (subfunction); in the annual tables to VALOR3 (revenue)
// or VALOR5. The annual subfunction rules are the bimester ones.
namespace merges {
extern const MergeRule RevenueBimester;
extern const MergeRule RevenueFollowing;
extern const MergeRule ExpenseBimester;
extern const MergeRule ExpenseFollowing;
extern const MergeRule SubFuncBimester;
extern const MergeRule SubFuncFollowing;
extern const MergeRule AnnualRevenueCurrent;
extern const MergeRule AnnualRevenueFollowing;
extern const MergeRule AnnualExpenseCurrent;
extern const MergeRule AnnualExpenseFollowing;
} // namespace merges
