/*
 * Maps a value file's column tag to a caption. sectionOf sorts the file by its name into revenue,
 * expense or subfunction, and the run's kind picks the annual table or the bimonthly one. Each
 * table is a function-local static QHash, built once on first use. A tag absent from its table
 * gives an empty string, which callers show as the bare tag. bimonthlyColumnCaption is also
 * exported on its own for the bimonthly report's headings.
 */
#include "value_columns.h"

#include <QHash>

namespace {

enum class Section { Receita, Despesa, SubFunc, None };

// The tests run in this order and ignore case, so a name containing both "SubFunc" and "Despesa"
// counts as SubFunc. A name matching none of them gives None.
Section sectionOf(const QString &file)
{
    // The annual names carry "SubFuncao_Adm_Direta", the bimonthly "SubFunc".
    if (file.contains(QLatin1String("SubFunc"), Qt::CaseInsensitive))
        return Section::SubFunc;
    if (file.contains(QLatin1String("Despesa"), Qt::CaseInsensitive))
        return Section::Despesa;
    if (file.contains(QLatin1String("Receita"), Qt::CaseInsensitive))
        return Section::Receita;
    return Section::None;
}

// The bimonthly revenue file: each tag is an import-table column (V8-V12 and
// V15-V19 repeat the realised deductions).
const QHash<QString, QString> &bimonthlyRevenue()
{
    // Tags not listed, such as V3, V4 or V6, get no caption.
    static const QHash<QString, QString> captions{
        {QStringLiteral("V0"), QStringLiteral("Previsão Inicial das Receitas Brutas (a)")},
        {QStringLiteral("V1"), QStringLiteral("Outras Deduções das Receitas (b)")},
        {QStringLiteral("V2"), QStringLiteral("Renúncia (c)")},
        {QStringLiteral("V5"), QStringLiteral("Deduções Para Formação do FUNDEB (e)")},
        {QStringLiteral("V7"), QStringLiteral("Previsão Atualizada das Receitas Brutas (g)")},
        {QStringLiteral("V8"), QStringLiteral("Outras Deduções das Receitas (n)")},
        {QStringLiteral("V9"), QStringLiteral("Renúncia (o)")},
        {QStringLiteral("V12"), QStringLiteral("Deduções Para Formação do FUNDEB (e)")},
        {QStringLiteral("V14"), QStringLiteral("Receitas Realizadas Brutas (m)")},
        {QStringLiteral("V15"), QStringLiteral("Outras Deduções das Receitas (n)")},
        {QStringLiteral("V16"), QStringLiteral("Renúncia (o)")},
        {QStringLiteral("V19"), QStringLiteral("Deduções Para Formação do FUNDEB (e)")},
        // Sixth bimester only; the report has no column for it.
        {QStringLiteral("V21"), QStringLiteral("Receita Orçada do Exercício Seguinte")},
    };
    return captions;
}

const QHash<QString, QString> &bimonthlyExpense()
{
    // V5 is not listed, so that tag gets no caption in the expense file.
    static const QHash<QString, QString> captions{
        {QStringLiteral("V0"), QStringLiteral("ORC. INICIAL")},
        {QStringLiteral("V1"), QStringLiteral("ORC. ATUAL")},
        {QStringLiteral("V2"), QStringLiteral("EMPENHADO")},
        {QStringLiteral("V3"), QStringLiteral("LIQUIDADO")},
        {QStringLiteral("V4"), QStringLiteral("PAGO")},
        {QStringLiteral("V6"), QStringLiteral("DOTAÇÃO DO EXERCÍCIO SEGUINTE")},
    };
    return captions;
}

const QHash<QString, QString> &bimonthlySubFunc()
{
    // Compared with the expense file there is no ORC. ATUAL column, so every later tag sits one
    // lower: here V1 is already EMPENHADO.
    static const QHash<QString, QString> captions{
        {QStringLiteral("V0"), QStringLiteral("ORC. INICIAL")},
        {QStringLiteral("V1"), QStringLiteral("EMPENHADO")},
        {QStringLiteral("V2"), QStringLiteral("LIQUIDADO")},
        {QStringLiteral("V3"), QStringLiteral("PAGO")},
        {QStringLiteral("V4"), QStringLiteral("DOTAÇÃO DO EXERCÍCIO SEGUINTE")},
    };
    return captions;
}

const QHash<QString, QString> &annualRevenue()
{
    // The annual revenue file has only three captioned tags, V0 to V2.
    static const QHash<QString, QString> captions{
        {QStringLiteral("V0"), QStringLiteral("Previsão Atualizada")},
        {QStringLiteral("V1"), QStringLiteral("Receitas Realizadas")},
        {QStringLiteral("V2"), QStringLiteral("Receita Orçada do Exercício Seguinte")},
    };
    return captions;
}

const QHash<QString, QString> &annualExpense()
{
    // These annual expense captions serve both the annual expense file and the annual subfunction
    // file.
    static const QHash<QString, QString> captions{
        {QStringLiteral("V0"), QStringLiteral("Dotação Atualizada")},
        {QStringLiteral("V1"), QStringLiteral("Despesa Empenhada")},
        {QStringLiteral("V2"), QStringLiteral("Despesa Liquidada")},
        {QStringLiteral("V3"), QStringLiteral("Despesa Paga")},
        {QStringLiteral("V4"), QStringLiteral("Despesa Orçada do Exercício Seguinte")},
    };
    return captions;
}

} // namespace

QString bimonthlyColumnCaption(BimonthlyFile file, const QString &tag)
{
    // The switch covers every enumerator; the return after it gives an empty caption for any value
    // outside them.
    switch (file) {
    case BimonthlyFile::Receita: return bimonthlyRevenue().value(tag);
    case BimonthlyFile::Despesa: return bimonthlyExpense().value(tag);
    case BimonthlyFile::SubFunc: return bimonthlySubFunc().value(tag);
    }
    return {};
}

QString valueColumnCaption(const QString &kind, const QString &file, const QString &tag)
{
    // Only the exact kind "anual" selects the annual tables; every other kind, "bimestral"
    // included, uses the bimonthly ones.
    const bool annual = kind == QLatin1String("anual");
    switch (sectionOf(file)) {
    case Section::Receita: return annual ? annualRevenue().value(tag) : bimonthlyColumnCaption(BimonthlyFile::Receita, tag);
    case Section::Despesa: return annual ? annualExpense().value(tag) : bimonthlyColumnCaption(BimonthlyFile::Despesa, tag);
    // For example, tag V2 gives "Despesa Liquidada" for an annual file named with
    // "SubFuncao_Adm_Direta", and "LIQUIDADO" for a bimonthly "SubFunc" file.
    case Section::SubFunc: return annual ? annualExpense().value(tag) : bimonthlyColumnCaption(BimonthlyFile::SubFunc, tag);
    // A file matching no section falls through to the empty caption below.
    case Section::None: break;
    }
    return {};
}
