/*
 * Checks toPositional, which rewrites named :parameters in SQL text as positional ? markers and
 * returns their names in order. One table of cases drives a single loop, and each case gives the
 * input SQL, the rewritten text expected and the name list expected. The cases set real parameters
 * apart from look-alikes inside quoted strings, doubled quotes, double-quoted identifiers,
 * comments and q'…' literals. They also cover names that start with a digit, an unterminated
 * literal, EXECUTE BLOCK headers against bodies, and DDL bodies.
 */
#include "db/fb_sql_text.h"

#include <gtest/gtest.h>

namespace {

// One row of the table. names holds the upper-cased names in the order their markers appear, and a
// name used twice is listed twice.
struct Case {
    const char *sql;
    const char *text;
    QStringList names;
};

TEST(FbSqlText, RewritesNamedParametersOutsideLiteralsAndComments)
{
    // Example: "WHERE A = :a_1 OR B = :A_1" gives two markers and {"A_1", "A_1"}, so the list has
    // one entry per marker and is not a set. ":1X" stays as it is and adds no name.
    const Case cases[] = {
        {"SELECT * FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A", "SELECT * FROM RECEITA_NIVEL(?,?) A",
         {"DATAINI", "DATAFIM"}},
        {"WHERE A = :a_1 OR B = :A_1", "WHERE A = ? OR B = ?", {"A_1", "A_1"}},
        {"WHERE S = ':X' AND D = :D", "WHERE S = ':X' AND D = ?", {"D"}},
        {"WHERE S = 'it'':s :X' AND D = :D", "WHERE S = 'it'':s :X' AND D = ?", {"D"}},
        {"SELECT \"A:B\" FROM T WHERE X = :V$1", "SELECT \"A:B\" FROM T WHERE X = ?", {"V$1"}},
        {"SELECT 1 -- :X\nFROM T /* :Y */ WHERE Z = :Z", "SELECT 1 -- :X\nFROM T /* :Y */ WHERE Z = ?", {"Z"}},
        {"SELECT '10:30' FROM T WHERE A=:1X", "SELECT '10:30' FROM T WHERE A=:1X", {}},
        {"UPDATE T SET S = 'sem fim", "UPDATE T SET S = 'sem fim", {}},
        // Alternative literals: the delimiter pairs up, a quote inside is text.
        {"SELECT q'{a :X 'b'}' FROM T WHERE Y = :Y", "SELECT q'{a :X 'b'}' FROM T WHERE Y = ?", {"Y"}},
        {"SELECT Q'(:X)', q'!it's :X!' FROM T WHERE Y = :Y", "SELECT Q'(:X)', q'!it's :X!' FROM T WHERE Y = ?", {"Y"}},
        {"SELECT q'<:X>' FROM T", "SELECT q'<:X>' FROM T", {}},
        {"SELECT ABq FROM T WHERE S = 'q' AND Y = :Y", "SELECT ABq FROM T WHERE S = 'q' AND Y = ?", {"Y"}},
        // EXECUTE BLOCK: parameters in its header, its body's :variables kept.
        {"EXECUTE BLOCK (A INTEGER = :A) RETURNS (R INTEGER) AS DECLARE X INTEGER; BEGIN X = :A; R = :X; SUSPEND; END",
         "EXECUTE BLOCK (A INTEGER = ?) RETURNS (R INTEGER) AS DECLARE X INTEGER; BEGIN X = :A; R = :X; SUSPEND; END",
         {"A"}},
        {"execute block returns (r int) as begin r = 1; end", "execute block returns (r int) as begin r = 1; end", {}},
        // DDL: a procedure body keeps every :variable.
        {"/* x */ CREATE PROCEDURE P (A INT) AS BEGIN A = :A; END", "/* x */ CREATE PROCEDURE P (A INT) AS BEGIN A = :A; END", {}},
        {"recreate trigger T1 for T before insert as begin new.x = :y; end",
         "recreate trigger T1 for T before insert as begin new.x = :y; end", {}},
    };
    for (const Case &c : cases) {
        const PositionalSql out = toPositional(QString::fromUtf8(c.sql));
        // Streaming c.sql into each expectation shows which row failed, since every row runs on
        // the same source line.
        EXPECT_EQ(out.text, QString::fromUtf8(c.text)) << c.sql;
        EXPECT_EQ(out.names, c.names) << c.sql;
    }
}

}  // namespace
