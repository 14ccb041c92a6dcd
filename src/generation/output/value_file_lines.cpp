/*
 * Turns an import table into the semicolon-separated lines of a value file and encodes them for
 * writing. A layout is a list of ValueField entries, one per output field, built by the small
 * helpers here, plus optional fixed closing lines. valueLines looks up the layout's columns once,
 * renders each row field by field and appends the closing lines. encodeValueFile joins the lines
 * with CRLF and converts them to Windows-1252. The sixth flag adds one more value field to the
 * bimester layouts, and the annual layouts label each value with a caption and a year.
 */
#include "value_file_lines.h"

#include "brazilian_number.h"
#include "db/mem_table.h"
#include "db/shared_ops.h"
#include "files/windows1252.h"

namespace {

using Kind = ValueField::Kind;

ValueField tipo() { return {Kind::Tipo, QStringLiteral("TIPO"), {}, {}}; }
ValueField text(const char *column) { return {Kind::Text, QLatin1String(column), {}, {}}; }
ValueField code() { return {Kind::Code, QStringLiteral("CODIGO"), {}, {}}; }
ValueField empty() { return {Kind::Empty, {}, {}, {}}; }
ValueField literal(const char *text) { return {Kind::Literal, {}, QLatin1String(text), {}}; }
// value("V0", "VALOR1") renders as V0:[> followed by the formatted VALOR1 and <].
QString opening(const char *tag) { return QLatin1String(tag) + QLatin1String(":[>"); }
ValueField value(const char *tag, const char *column)
{
    return {Kind::Value, QLatin1String(column), opening(tag), QStringLiteral("<]")};
}
ValueField zero(const char *tag) { return {Kind::Zero, {}, opening(tag), QStringLiteral("<]")}; }
// An annual value: the number, then what it is and its year.
ValueField named(const char *tag, const char *column, const QString &caption, int year)
{
    // The closing becomes <]:-(caption year); for example, caption Despesa Paga with year 2020
    // closes as <]:-(Despesa Paga 2020).
    return {Kind::Value, QLatin1String(column), opening(tag),
            QStringLiteral("<]:-(") + caption + QLatin1Char(' ') + QString::number(year) + QLatin1Char(')')};
}

QString zeroText()
{
    // Zero fields print whatever formatValorBR gives for an unset value, computed once and then
    // reused.
    static const QString zero = formatValorBR(QVariant());
    return zero;
}

// A line of fields with no table behind it (the fixed closing lines).
QString fixedLine(const QVector<ValueField> &fields)
{
    QString line;
    for (const ValueField &f : fields) {
        // With no row to read, only Zero fields print a number; every other kind contributes its
        // opening alone, which holds the text of a Literal.
        line += f.kind == Kind::Zero ? f.opening + zeroText() + f.closing : f.opening;
        line += QLatin1Char(';');
    }
    return line;
}

QStringList expenseClosingLines(bool sixth)
{
    const struct { const char *code; const char *key; } closing[] = {
        {"8.8.88.88.88.88.05", "#L317"},
        {"8.8.88.88.88.88.06", "#L318"},
    };
    QStringList lines;
    for (const auto &fixed : closing) {
        // Each closing line is 18, the fixed code, six zero values (seven in the sixth bimester),
        // the key and #C7, the same field count as despesaLayout's rows.
        QVector<ValueField> f{literal("18"), literal(fixed.code), zero("V0"), zero("V1"), zero("V2"),
                              zero("V3"), zero("V4"), zero("V5")};
        if (sixth)
            f << zero("V6");
        f << literal(fixed.key) << literal("#C7");
        lines << fixedLine(f);
    }
    return lines;
}

} // namespace

QStringList valueLines(const MemTable &t, const ValueFileLayout &layout)
{
    QVector<int> columns;
    columns.reserve(layout.fields.size());
    // Columns are looked up with requireField even when the table is empty; fields without a
    // column get -1, and their kinds never read it.
    for (const ValueField &f : layout.fields)
        columns << (f.column.isEmpty() ? -1 : t.requireField(f.column));

    QStringList lines;
    // An empty table gives no lines at all, not even the expense closing lines.
    if (t.rowCount() == 0)
        return lines;
    lines.reserve(t.rowCount() + layout.closingLines.size());
    for (int r = 0; r < t.rowCount(); ++r) {
        QString line;
        for (int i = 0; i < layout.fields.size(); ++i) {
            const ValueField &f = layout.fields[i];
            switch (f.kind) {
            // TIPO goes through ZerosEsquerda with width 2; Code passes CODIGO through
            // FormataCodigo, while Text writes the column as stored.
            case Kind::Tipo: line += ZerosEsquerda(t.value(r, columns[i]).toString(), 2); break;
            case Kind::Text: line += t.value(r, columns[i]).toString(); break;
            case Kind::Code: line += FormataCodigo(t.value(r, columns[i]).toString()); break;
            case Kind::Value: line += f.opening + formatValorBR(t.value(r, columns[i])) + f.closing; break;
            case Kind::Zero: line += f.opening + zeroText() + f.closing; break;
            case Kind::Empty: break;
            case Kind::Literal: line += f.opening; break;
            }
            // Every field ends with a semicolon, Empty ones included, so each line ends with ';'
            // and an Empty field shows as ';;'.
            line += QLatin1Char(';');
        }
        lines.push_back(line);
    }
    lines += layout.closingLines;
    return lines;
}

ValueFileLayout receitaLayout(bool sixth)
{
    // Realised deductions, waivers and FUNDEB appear twice (V8-V12, V15-V19);
    // the empty fields stand where V3, V10 and V17 would be.
    ValueFileLayout l;
    l.fields = {tipo(), text("CODIGO"), value("V0", "VALOR1"), value("V1", "VALOR11"), value("V2", "VALOR12"),
                empty(), zero("V4"), value("V5", "VALOR13"), zero("V6"), value("V7", "VALOR2"),
                value("V8", "VALOR4"), value("V9", "VALOR5"), empty(), zero("V11"), value("V12", "VALOR6"),
                zero("V13"), value("V14", "VALOR3"), value("V15", "VALOR4"), value("V16", "VALOR5"), empty(),
                zero("V18"), value("V19", "VALOR6"), zero("V20")};
    if (sixth)
        l.fields << value("V21", "VALOR7");
    l.fields << text("CHAVE") << text("TAG");
    return l;
}

ValueFileLayout despesaLayout(bool sixth)
{
    ValueFileLayout l;
    // VALOR1 to VALOR6 map to V0 to V5 in order, with VALOR7 as V6 in the sixth bimester.
    l.fields = {tipo(), text("CODIGO"), value("V0", "VALOR1"), value("V1", "VALOR2"), value("V2", "VALOR3"),
                value("V3", "VALOR4"), value("V4", "VALOR5"), value("V5", "VALOR6")};
    if (sixth)
        l.fields << value("V6", "VALOR7");
    l.fields << text("CHAVE") << text("TAG");
    // The collector expects these two lines closing every expense file.
    l.closingLines = expenseClosingLines(sixth);
    return l;
}

ValueFileLayout subFuncLayout(bool sixth)
{
    ValueFileLayout l;
    l.fields = {tipo(), text("CODIGO"), value("V0", "VALOR1"), value("V1", "VALOR2"), value("V2", "VALOR3"),
                value("V3", "VALOR4")};
    if (sixth)
        l.fields << value("V4", "VALOR5");
    l.fields << text("CHAVE") << text("TAG");
    return l;
}

// Unlike the bimester layouts, the code here goes through FormataCodigo, and the third value
// carries the following year in its caption.
ValueFileLayout annualReceitaLayout(int year)
{
    ValueFileLayout l;
    l.fields = {tipo(), code(), named("V0", "VALOR1", QStringLiteral("Previsão Atualizada"), year),
                named("V1", "VALOR2", QStringLiteral("Receitas Realizadas"), year),
                named("V2", "VALOR3", QStringLiteral("Receita Orçada"), year + 1), text("CHAVE"), text("TAG")};
    return l;
}

namespace {

QVector<ValueField> annualExpenseValues(int year)
{
    return {named("V0", "VALOR1", QStringLiteral("Dotação Atualizada"), year),
            named("V1", "VALOR2", QStringLiteral("Despesa Empenhada"), year),
            named("V2", "VALOR3", QStringLiteral("Despesa Liquidada"), year),
            named("V3", "VALOR4", QStringLiteral("Despesa Paga"), year),
            named("V4", "VALOR5", QStringLiteral("Despesa Orçada"), year + 1)};
}

} // namespace

ValueFileLayout annualDespesaLayout(int year)
{
    ValueFileLayout l;
    l.fields << tipo() << code() << annualExpenseValues(year) << text("CHAVE") << text("TAG");
    return l;
}

ValueFileLayout annualSubFuncLayout(int year)
{
    ValueFileLayout l;
    // Shares the five captioned values with annualDespesaLayout; only the code field differs,
    // written as stored instead of formatted.
    l.fields << tipo() << text("CODIGO") << annualExpenseValues(year) << text("CHAVE") << text("TAG");
    return l;
}

QByteArray encodeValueFile(const QStringList &lines)
{
    // Every line, the last one included, ends with CRLF; an empty list gives empty bytes.
    QString text;
    for (const QString &l : lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    return toWindows1252(text);
}
