/*
 * Turns import-table rows into the semicolon-separated lines of the collector's value files, then
 * encodes them. A small Line builder appends each plain field or tagged value followed by ";".
 * Columns resolves each needed column index once per table. Each of the three builders walks the
 * rows in their current order, writing type and code, then its values, then CHAVE and TAG.
 * encodeValueFile joins the lines with CR LF and converts them to Windows-1252.
 */
#include "value_file_lines.h"

#include "brazilian_number.h"
#include "db/mem_table.h"
#include "db/shared_ops.h"
#include "db/windows1252.h"

namespace {

// One line being built: each field followed by ";".
class Line {
public:
    Line &text(const QString &t)
    {
        m_text += t;
        m_text += QLatin1Char(';');
        return *this;
    }
    // An empty field still takes its ";", which keeps the later fields in their positions.
    Line &empty() { return text(QString()); }
    Line &value(const char *tag, const QVariant &v)
    {
        m_text += QLatin1String(tag);
        m_text += QLatin1String(":[>");
        m_text += formatValorBR(v);
        m_text += QLatin1String("<]");
        m_text += QLatin1Char(';');
        return *this;
    }
    // A null QVariant is passed, so the field carries whatever formatValorBR writes for no value.
    Line &zero(const char *tag) { return value(tag, QVariant()); }
    const QString &str() const { return m_text; }

private:
    QString m_text;
};

// Column indexes of one table, looked up once.
struct Columns {
    // Names are resolved in list order, so index[k] belongs to the k-th name, and each enum below
    // must list the names in that same order.
    Columns(const MemTable &t, const QStringList &names)
    {
        for (const QString &n : names)
            index.push_back(t.requireField(n));
    }
    QVector<int> index;
};

Line startLine(const MemTable &t, int row, int tipo, int codigo)
{
    Line line;
    // Every line begins with TIPO passed through ZerosEsquerda with width 2, then CODIGO as text.
    line.text(ZerosEsquerda(t.value(row, tipo).toString(), 2)).text(t.value(row, codigo).toString());
    return line;
}

} // namespace

QStringList receitaValueLines(const MemTable &t, bool sixth)
{
    // VALOR7 is resolved even when sixth is false, so the table needs that column in every
    // bimester.
    const Columns c(t, {"TIPO", "CODIGO", "VALOR1", "VALOR2", "VALOR3", "VALOR4", "VALOR5", "VALOR6", "VALOR7",
                        "VALOR11", "VALOR12", "VALOR13", "CHAVE", "TAG"});
    enum { TIPO, CODIGO, V1, V2, V3, V4, V5, V6, V7, V11, V12, V13, CHAVE, TAG };
    QStringList lines;
    lines.reserve(t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r) {
        auto v = [&](int col) { return t.value(r, c.index[col]); };
        Line line = startLine(t, r, c.index[TIPO], c.index[CODIGO]);
        // The revenue layout has fixed slots: 3, 10 and 17 are empty fields; V4, V6, V11, V13, V18
        // and V20 are always zero; and VALOR4, VALOR5 and VALOR6 each appear twice, as V8/V15,
        // V9/V16 and V12/V19.
        line.value("V0", v(V1)).value("V1", v(V11)).value("V2", v(V12)).empty()
            .zero("V4").value("V5", v(V13)).zero("V6").value("V7", v(V2))
            .value("V8", v(V4)).value("V9", v(V5)).empty()
            .zero("V11").value("V12", v(V6)).zero("V13").value("V14", v(V3))
            .value("V15", v(V4)).value("V16", v(V5)).empty()
            .zero("V18").value("V19", v(V6)).zero("V20");
        if (sixth)
            line.value("V21", v(V7));
        // CHAVE and TAG close every line, coming after V21 when it is present.
        line.text(v(CHAVE).toString()).text(v(TAG).toString());
        lines.push_back(line.str());
    }
    return lines;
}

QStringList despesaValueLines(const MemTable &t, bool sixth)
{
    const Columns c(t, {"TIPO", "CODIGO", "VALOR1", "VALOR2", "VALOR3", "VALOR4", "VALOR5", "VALOR6", "VALOR7",
                        "CHAVE", "TAG"});
    enum { TIPO, CODIGO, V1, V2, V3, V4, V5, V6, V7, CHAVE, TAG };
    QStringList lines;
    // An empty table returns here, before the closing lines are added, so the file gets no lines
    // at all.
    if (t.rowCount() == 0)
        return lines;
    lines.reserve(t.rowCount() + 2);
    for (int r = 0; r < t.rowCount(); ++r) {
        auto v = [&](int col) { return t.value(r, c.index[col]); };
        Line line = startLine(t, r, c.index[TIPO], c.index[CODIGO]);
        line.value("V0", v(V1)).value("V1", v(V2)).value("V2", v(V3)).value("V3", v(V4))
            .value("V4", v(V5)).value("V5", v(V6));
        if (sixth)
            line.value("V6", v(V7));
        line.text(v(CHAVE).toString()).text(v(TAG).toString());
        lines.push_back(line.str());
    }
    // The collector expects these two lines closing every expense file.
    const struct { const char *code; const char *key; } closing[] = {
        {"8.8.88.88.88.88.05", "#L317"},
        {"8.8.88.88.88.88.06", "#L318"},
    };
    // Each closing line holds type 18, a fixed code, zero values (seven in the sixth bimester, six
    // otherwise), its key and the tag #C7.
    for (const auto &fixed : closing) {
        Line line;
        line.text(QStringLiteral("18")).text(QLatin1String(fixed.code));
        line.zero("V0").zero("V1").zero("V2").zero("V3").zero("V4").zero("V5");
        if (sixth)
            line.zero("V6");
        line.text(QLatin1String(fixed.key)).text(QStringLiteral("#C7"));
        lines.push_back(line.str());
    }
    return lines;
}

QStringList subFuncValueLines(const MemTable &t, bool sixth)
{
    // VALOR5 is looked up even though it is read only in the sixth bimester.
    const Columns c(t, {"TIPO", "CODIGO", "VALOR1", "VALOR2", "VALOR3", "VALOR4", "VALOR5", "CHAVE", "TAG"});
    enum { TIPO, CODIGO, V1, V2, V3, V4, V5, CHAVE, TAG };
    QStringList lines;
    lines.reserve(t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r) {
        auto v = [&](int col) { return t.value(r, c.index[col]); };
        Line line = startLine(t, r, c.index[TIPO], c.index[CODIGO]);
        line.value("V0", v(V1)).value("V1", v(V2)).value("V2", v(V3)).value("V3", v(V4));
        if (sixth)
            line.value("V4", v(V5));
        line.text(v(CHAVE).toString()).text(v(TAG).toString());
        lines.push_back(line.str());
    }
    return lines;
}

QByteArray encodeValueFile(const QStringList &lines)
{
    QString text;
    for (const QString &l : lines) {
        text += l;
        // Every line, the last one included, ends in CR LF; an empty list gives empty bytes.
        text += QLatin1String("\r\n");
    }
    return toWindows1252(text);
}
