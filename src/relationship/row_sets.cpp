/*
 * Describes each row set the relationship editor works on. rowSetDefinition fills a fresh
 * RowSetDefinition for a page and exercise with the grid's columns, the select that loads them,
 * the sort, the relationship column, the key fields and the parameterised update that writes a
 * code back. The query texts are file-local constants. Only the current exercise's revenue page
 * builds its query at run time, by appending the caller's state filter; every other case uses
 * fixed text. Nothing is stored between calls, so the function can be called in any order and as
 * often as needed.
 */
#include "row_sets.h"

namespace {

// The revenue and expense pages use this one column both as a grid field and as the code field.
// The deduction page uses CONTA_SIOPS instead.
const QString ContaSiops2016 = QStringLiteral("CONTA_SIOPS_2016");

// The design text of the revenue query; the following exercise keeps it.
const char *const RevenueQuery = "SELECT\n"
                                 "  RECDIS.CONTA_SIOPS_2016,\n"
                                 "  RECDIS.FICHA,\n"
                                 "  RECDIS.CODRE,\n"
                                 "  RECTAB.NOMRE\n"
                                 "FROM RECDIS\n"
                                 "INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE\n"
                                 "WHERE\n"
                                 "        (RECDIS.EXTRA='N')\n"
                                 "AND (SUBSTRING(RECDIS.CODRE FROM 1 FOR 4) <> '9510')\n"
                                 "order by RECDIS.CODRE";

// Expense elements of health appropriations, directly or through a commitment.
const char *const ExpenseQuery = "SELECT\n"
                                 "  T.CONTA_SIOPS_2016,\n"
                                 "  T.CATEC,\n"
                                 "  UPPER(T.NOME) AS NOME\n"
                                 "\n"
                                 "FROM TABCATEC AS T\n"
                                 "WHERE\n"
                                 "    (\n"
                                 "     (EXISTS (SELECT Z.CATEC FROM DESDIS Z WHERE\n"
                                 "                                              (Z.CATEC = T.CATEC)\n"
                                 "                                          AND (NOT Z.EXTRA = 'S')\n"
                                 "                                          AND (Z.FUNCAO LIKE '10%')))\n"
                                 "     or\n"
                                 "     (EXISTS (SELECT Z.CATEC FROM DESPES Z\n"
                                 "                             INNER JOIN DESDIS D ON D.FICHA = Z.FICHA\n"
                                 "                                           WHERE\n"
                                 "                                              (Z.CATEC = T.CATEC)\n"
                                 "                                          AND (NOT D.EXTRA = 'S')\n"
                                 "                                          AND (D.FUNCAO LIKE '10%')))\n"
                                 "     )\n"
                                 "ORDER BY T.CATEC";

// One row per deduction record whose referenced revenue code starts with 9510, the prefix the
// revenue query leaves out. A row is kept only when its RECDIS entry has EXTRA 'N'. The name comes
// from RECTAB by D.CODRE, while the code shown is CODRE_REF. There is no ORDER BY: the
// definition's sortFields supplies CODRE_REF as the order.
const char *const DeductionQuery = "SELECT\n"
                                   "   D.CONTA_SIOPS,\n"
                                   "   D.FICHA,\n"
                                   "   D.CODRE_REF,\n"
                                   "   T.NOMRE\n"
                                   "FROM RECORC_DEDUCOES D\n"
                                   "INNER JOIN RECDIS R ON R.FICHA  = D.FICHA\n"
                                   "INNER JOIN RECTAB T ON T.CODRE  = D.CODRE\n"
                                   "WHERE\n"
                                   "    (R.EXTRA = 'N')\n"
                                   "AND (SUBSTRING(D.CODRE_REF FROM 1 FOR 4) = '9510')";

// Same columns as RevenueQuery, with RECDIS aliased as R. The fixed 9510 exclusion and the ORDER
// BY are replaced by filtroDeducaoUF, so the filter must be a condition on R's columns. The order
// then comes from sortFields.
QString currentRevenueQuery(const QString &filtroDeducaoUF)
{
    // The filter text is concatenated directly after "AND ", with nothing added after it.
    return QStringLiteral("SELECT    R.CONTA_SIOPS_2016,    R.FICHA,    R.CODRE,    RECTAB.NOMRE  FROM RECDIS R  INNER "
                          "JOIN RECTAB ON RECTAB.CODRE=R.CODRE WHERE    (R.EXTRA='N') AND ")
        + filtroDeducaoUF;
}

} // namespace

// The switch sets every member for each RelationshipPage value. Exercise changes the query only
// for Receita; Despesa and Deducao use the same text for both exercises, and the exercise is only
// recorded in the definition.
RowSetDefinition rowSetDefinition(RelationshipPage page, Exercise exercise, const QString &filtroDeducaoUF)
{
    RowSetDefinition d;
    d.page = page;
    d.exercise = exercise;
    switch (page) {
    case RelationshipPage::Receita:
        // The order of this list is the grid's column order, with the code column first. FICHA is
        // an integer with width 0; the string widths are 25, 25 and 60.
        d.fields = {{ContaSiops2016, FieldType::String, 25},
                    {QStringLiteral("FICHA"), FieldType::Integer, 0},
                    {QStringLiteral("CODRE"), FieldType::String, 25},
                    {QStringLiteral("NOMRE"), FieldType::String, 60}};
        // For example, Receita with Exercise::Seguinte gets the fixed text, which drops codes
        // starting with 9510 and sorts by CODRE. Receita with Exercise::Atual gets the filtered
        // query instead.
        d.query = exercise == Exercise::Atual ? currentRevenueQuery(filtroDeducaoUF) : QString::fromLatin1(RevenueQuery);
        d.sortFields = {QStringLiteral("CODRE")};
        d.codeField = ContaSiops2016;
        d.keyFields = {QStringLiteral("FICHA")};
        // :CODIGO is bound to the new code and :FICHA to the row's key value, so each name in
        // keyFields must match a placeholder.
        d.updateStatement = QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = :CODIGO WHERE FICHA = :FICHA");
        d.prefixField = QStringLiteral("CODRE");
        d.nameField = QStringLiteral("NOMRE");
        break;
    case RelationshipPage::Despesa:
        d.fields = {{ContaSiops2016, FieldType::String, 25},
                    {QStringLiteral("CATEC"), FieldType::String, 12},
                    {QStringLiteral("NOME"), FieldType::String, 60}};
        // sortFields stays empty here, so the rows keep the query's ORDER BY T.CATEC.
        d.query = QString::fromLatin1(ExpenseQuery);
        d.codeField = ContaSiops2016;
        d.keyFields = {QStringLiteral("CATEC")};
        d.updateStatement = QStringLiteral("UPDATE TABCATEC SET CONTA_SIOPS_2016 = :CODIGO WHERE CATEC = :CATEC");
        d.prefixField = QStringLiteral("CATEC");
        d.nameField = QStringLiteral("NOME");
        break;
    case RelationshipPage::Deducao:
        d.fields = {{QStringLiteral("CONTA_SIOPS"), FieldType::String, 25},
                    {QStringLiteral("FICHA"), FieldType::Integer, 0},
                    {QStringLiteral("CODRE_REF"), FieldType::String, 25},
                    {QStringLiteral("NOMRE"), FieldType::String, 60}};
        d.query = QString::fromLatin1(DeductionQuery);
        d.sortFields = {QStringLiteral("CODRE_REF")};
        d.codeField = QStringLiteral("CONTA_SIOPS");
        // FICHA alone does not identify a deduction row; the pair does. The pair is listed in the
        // order of the WHERE placeholders below.
        d.keyFields = {QStringLiteral("FICHA"), QStringLiteral("CODRE_REF")};
        d.updateStatement = QStringLiteral(
            "UPDATE RECORC_DEDUCOES SET CONTA_SIOPS = :CODIGO WHERE FICHA = :FICHA AND CODRE_REF = :CODRE_REF");
        d.prefixField = QStringLiteral("CODRE_REF");
        d.nameField = QStringLiteral("NOMRE");
        break;
    }
    return d;
}
