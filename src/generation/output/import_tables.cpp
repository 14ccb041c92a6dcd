/*
 * Describes the three SIOPS import tables for each section. It gives the file names for a full and
 * a bimester export, the column lists for the bimester and annual layouts, and a helper that
 * defines a MemTable with those columns. The merges look columns up by name, so the names here
 * must match the ones their copies and baseRow use; the list order sets the table's column order.
 */
#include "import_tables.h"

#include "db/data_packet.h"

namespace {

// Every text column, codes included, is declared with size 30, and every value column as Float
// with size 0.
FieldDef text(const char *name) { return {QLatin1String(name), FieldType::String, 30}; }
FieldDef value(const char *name) { return {QLatin1String(name), FieldType::Float, 0}; }

} // namespace

QString importFullFileName(Section section)
{
    switch (section) {
    case Section::Receita: return QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML");
    case Section::Despesa: return QStringLiteral("IMPORTAR_DESPESA_SIOPS.XML");
    case Section::DespesaSub: return QStringLiteral("IMPORTAR_DESPESA_SUB_SIOPS.XML");
    }
    // Reached only for a value outside the enum; the caller then gets an empty name.
    return {};
}

QString importBimesterFileName(Section section)
{
    switch (section) {
    case Section::Receita: return QStringLiteral("IMPORTAR_RECEITA_SIOPS_BIM.XML");
    case Section::Despesa: return QStringLiteral("IMPORTAR_DESPESA_SIOPS_BIM.XML");
    case Section::DespesaSub: return QStringLiteral("IMPORTAR_DESPESA_SUB_SIOPS_BIM.XML");
    }
    return {};
}

QVector<FieldDef> importFields(Section section)
{
    switch (section) {
    case Section::Receita:
        // The numbering skips VALOR10.
        return {text("TIPO"), text("CODIGO"), value("VALOR1"), value("VALOR2"), value("VALOR3"),
                value("VALOR4"), value("VALOR5"), value("VALOR6"), value("VALOR7"), value("VALOR8"),
                value("VALOR9"), value("VALOR11"), value("VALOR12"), value("VALOR13"), text("CHAVE"),
                text("TAG")};
    // Only the expense layouts have CATEC, which the merges fill with the code's first nine
    // characters.
    case Section::Despesa:
        return {text("TIPO"), text("CODIGO"), text("CATEC"), value("VALOR1"), value("VALOR2"),
                value("VALOR3"), value("VALOR4"), value("VALOR5"), value("VALOR6"), value("VALOR7"),
                text("CHAVE"), text("TAG")};
    case Section::DespesaSub:
        return {text("TIPO"), text("CODIGO"), value("VALOR1"), value("VALOR2"), value("VALOR3"),
                value("VALOR4"), value("VALOR5"), text("CHAVE"), text("TAG")};
    }
    return {};
}

QVector<FieldDef> annualImportFields(Section section)
{
    switch (section) {
    case Section::Receita:
        return {text("TIPO"), text("CODIGO"), value("VALOR1"), value("VALOR2"), value("VALOR3"), text("CHAVE"),
                text("TAG")};
    case Section::Despesa:
        return {text("TIPO"), text("CODIGO"), text("CATEC"), value("VALOR1"), value("VALOR2"), value("VALOR3"),
                value("VALOR4"), value("VALOR5"), text("CHAVE"), text("TAG")};
    case Section::DespesaSub:
        return {text("TIPO"), text("CODIGO"), value("VALOR1"), value("VALOR2"), value("VALOR3"), value("VALOR4"),
                value("VALOR5"), text("CHAVE"), text("TAG")};
    }
    return {};
}

QString createImportTable(MemTable &table, const QVector<FieldDef> &fields, const QString &path)
{
    // Only defines the columns: nothing is written to path, which is returned unchanged.
    table.define(fields);
    return path;
}

