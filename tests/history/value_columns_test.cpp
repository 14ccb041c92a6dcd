/*
 * Checks valueColumnCaption, which turns a run kind, an export file name and a value tag into the
 * caption of that column. The cases cover the bimonthly revenue, expense and subfunction files and
 * the annual ones, and a tag whose field is empty gives an empty caption.
 */
#include "history/value_columns.h"

#include <gtest/gtest.h>

// Each file's tags by what they hold: the annual names ("Despesa_Adm_Direta",
// "SubFuncao_Adm_Direta") and the bimonthly ones lay their columns out apart.
TEST(ValueColumns, EachTagByWhatItHoldsInItsFile)
{
    struct Case {
        const char *kind;
        const char *file;
        const char *tag;
        const char *caption;
    };
    // A tag alone does not decide the caption: V1 reads ORC. ATUAL in the bimonthly Despesa file
    // but EMPENHADO in SubFunc, so each case fixes kind, file and tag together.
    const Case cases[] = {
        {"bimestral", "EXP_17_M431234_1702130_Receita.IMPT", "V0", "Previsão Inicial das Receitas Brutas (a)"},
        {"bimestral", "EXP_17_M431234_1702130_Receita.IMPT", "V14", "Receitas Realizadas Brutas (m)"},
        {"bimestral", "EXP_17_M431234_1702130_Receita.IMPT", "V21", "Receita Orçada do Exercício Seguinte"},
        {"bimestral", "EXP_17_M431234_1702130_Receita.IMPT", "V3", ""},   // an empty field of the line
        {"bimestral", "EXP_18_M431234_1702130_Despesa.IMPT", "V1", "ORC. ATUAL"},
        {"bimestral", "EXP_19_M431234_1702130_SubFunc.IMPT", "V1", "EMPENHADO"},
        {"anual", "EXP_03_M431234_1614000_Receita_Adm_Direta.IMPT", "V1", "Receitas Realizadas"},
        {"anual", "EXP_01_M431234_1614000_Despesa_Adm_Direta.IMPT", "V4", "Despesa Orçada do Exercício Seguinte"},
        {"anual", "EXP_02_M431234_1614000_SubFuncao_Adm_Direta.IMPT", "V0", "Dotação Atualizada"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QString::fromUtf8(c.caption), valueColumnCaption(QString::fromUtf8(c.kind), QString::fromUtf8(c.file),
                                                                   QString::fromUtf8(c.tag)))
            << c.file << " " << c.tag;
}
