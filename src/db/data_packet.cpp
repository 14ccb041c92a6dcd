#include "data_packet.h"

#include "xml_scanner.h"

#include "errors/app_error.h"
#include "files/atomic_file.h"
#include "files/windows1252.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <algorithm>
#include <charconv>

namespace {

// No real catalogue or import table comes near these.
constexpr qint64 kMaximumFileBytes = 256LL * 1024 * 1024;
// A row's cells beyond the values the file gives cost memory without bytes
// in the file: at most one cell per four bytes of file (a cell costs a few
// dozen bytes; the shortest value, ` A=""`, takes five), at least
// kMinimumCells.
constexpr qint64 kBytesPerCell = 4;
constexpr qint64 kMinimumCells = 1 << 16;

// A control character (NUL included) in a text value: the value files and
// import tables would carry it, or silently drop it. A line break or tab
// left in an attribute can only come from a character reference, written on
// purpose (a description on two lines); readers of the values that go into
// files refuse those too.
int controlCharacter(const QString &value)
{
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F)
            return u;
    }
    return -1;
}

[[noreturn]] void fail(const QString &file, const QString &why)
{
    throw DatasetError(QStringLiteral("Erro ao ler o arquivo \"%1\": %2").arg(file, why));
}

FieldType typeFromToken(const QString &token)
{
    const QString t = token.toLower();
    if (t.startsWith(QLatin1String("i")) || t.startsWith(QLatin1String("ui")))
        return FieldType::Integer;
    if (t == QLatin1String("r8") || t.startsWith(QLatin1String("fixed")))
        return FieldType::Float;
    if (t == QLatin1String("date"))
        return FieldType::Date;
    if (t == QLatin1String("datetime") || t == QLatin1String("sqldatetime"))
        return FieldType::DateTime;
    return FieldType::String;
}

QString tokenOf(FieldType type)
{
    switch (type) {
    case FieldType::String: return QStringLiteral("string");
    case FieldType::Integer: return QStringLiteral("i4");
    case FieldType::Float: return QStringLiteral("r8");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::DateTime: return QStringLiteral("dateTime");
    }
    return QStringLiteral("string");
}

// Shortest text that reads back to the same double, in plain notation as the
// suite writes it ("600000", not "6e+05").
QString formatDouble(double v)
{
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

QVariant parseValue(FieldType type, const QString &raw, bool *ok)
{
    *ok = true;
    switch (type) {
    case FieldType::String:
        return raw;
    case FieldType::Integer: {
        const qlonglong n = raw.trimmed().toLongLong(ok);
        return n;
    }
    case FieldType::Float: {
        const double d = raw.trimmed().toDouble(ok);
        return d;
    }
    case FieldType::Date: {
        const QDate d = QDate::fromString(raw.left(8), QStringLiteral("yyyyMMdd"));
        *ok = d.isValid();
        return d;
    }
    case FieldType::DateTime: {
        const QDate d = QDate::fromString(raw.left(8), QStringLiteral("yyyyMMdd"));
        QTime t(0, 0);
        if (raw.size() >= 17)
            t = QTime::fromString(raw.mid(9, 8), QStringLiteral("HH:mm:ss"));
        *ok = d.isValid() && t.isValid();
        return QDateTime(d, t);
    }
    }
    return raw;
}

QString decodeBytes(const QByteArray &bytes)
{
    static const QRegularExpression declared(QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])"));
    const QString head = QString::fromLatin1(bytes.left(200));
    const auto m = declared.match(head);
    const QString encoding = m.hasMatch() ? m.captured(1).toUpper() : QStringLiteral("UTF-8");
    QString text;
    if ((encoding == QLatin1String("UTF-8") || encoding == QLatin1String("UTF8")) && isValidUtf8(bytes))
        text = QString::fromUtf8(bytes);
    else
        text = fromWindows1252(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

MemTable parseDataPacket(const QByteArray &bytes, const QString &name, const QStringList &onlyFields)
{
    const QString text = decodeBytes(bytes);
    XmlScanner xml(text);
    QVector<FieldDef> fields;
    QHash<QStringView, int> fieldAt;   // for attributes out of field order
    // Rows hold only the values the file gives, so that memory follows the
    // file; the table's cells are made at the end, and a file cannot ask for
    // many more cells than it has bytes.
    using SparseRow = QVector<QPair<int, QVariant>>;
    QVector<SparseRow> rows;
    const qint64 cellLimit = std::max<qint64>(qint64(bytes.size()) / kBytesPerCell, kMinimumCells);
    bool sawFields = false, sawRowData = false, first = true;

    for (;;) {
        const XmlScanner::Token token = xml.next();
        if (token == XmlScanner::Token::Error)
            fail(name, QStringLiteral("XML inválido na linha %1, coluna %2: %3")
                           .arg(xml.errorLine()).arg(xml.errorColumn()).arg(xml.errorString()));
        if (token == XmlScanner::Token::EndOfDocument)
            break;
        if (token != XmlScanner::Token::StartElement)
            continue;
        const QStringView element = xml.name();
        if (first && element != u"DATAPACKET")
            fail(name, QStringLiteral("não é um pacote de dados (o elemento principal é %1, não DATAPACKET)").arg(element));
        first = false;
        if (element == u"FIELDS") {
            sawFields = true;
        } else if (element == u"FIELD") {
            FieldDef def;
            QString token;
            for (const auto &a : xml.attributes()) {
                if (a.name == u"attrname")
                    def.name = a.value;
                else if (a.name == u"fieldtype")
                    token = a.value;
                else if (a.name == u"WIDTH")
                    def.width = a.value.toInt();
            }
            if (def.name.isEmpty())
                fail(name, QStringLiteral("campo sem nome na lista de campos"));
            // Columns the reader does not want are read past, not kept.
            if (!onlyFields.isEmpty() && !onlyFields.contains(def.name, Qt::CaseInsensitive))
                continue;
            def.type = typeFromToken(token);
            fields.push_back(def);
            // The view follows the name's characters, which stay put when the
            // vector moves the strings.
            if (!fieldAt.contains(fields.back().name))
                fieldAt.insert(QStringView(fields.back().name), int(fields.size() - 1));
        } else if (element == u"ROWDATA") {
            sawRowData = true;
        } else if (element == u"ROW") {
            if (!sawFields)
                fail(name, QStringLiteral("linha de dados antes da lista de campos"));
            if (qint64(fields.size()) * (rows.size() + 1) > cellLimit)
                fail(name, QStringLiteral("o arquivo declara %1 campos para mais de %2 linhas, mais do que um "
                                          "pacote de dados de %3 bytes pode conter")
                               .arg(fields.size()).arg(rows.size()).arg(bytes.size()));
            SparseRow row;
            row.reserve(xml.attributes().size());
            int hint = 0;   // attributes usually come in field order
            for (const auto &a : xml.attributes()) {
                int field = -1;
                if (hint < fields.size() && a.name == fields[hint].name)
                    field = hint;
                else
                    field = fieldAt.value(a.name, -1);
                if (field < 0)
                    continue;   // RowState and the like
                hint = field + 1;
                bool ok = false;
                row.push_back({field, parseValue(fields[field].type, a.value, &ok)});
                if (!ok)
                    fail(name, QStringLiteral("valor inválido \"%1\" no campo %2 da linha %3")
                                   .arg(a.value, fields[field].name).arg(rows.size() + 1));
                if (const int control = controlCharacter(a.value); control >= 0)
                    fail(name, QStringLiteral("o campo %1 da linha %2 tem um caractere de controle (código %3)")
                                   .arg(fields[field].name).arg(rows.size() + 1).arg(control));
            }
            rows.push_back(std::move(row));
        }
    }
    if (!sawFields)
        fail(name, QStringLiteral("não é um pacote de dados (falta METADATA/FIELDS)"));
    if (!sawRowData)
        fail(name, QStringLiteral("falta a seção ROWDATA"));

    MemTable table(fields);
    MemTable::Row dense(fields.size());
    for (const SparseRow &r : rows) {
        dense.fill(QVariant());
        for (const auto &[field, value] : r)
            dense[field] = value;
        table.appendRow(dense);
    }
    table.mergeChangeLog();
    return table;
}

MemTable loadDataPacket(const QString &path, const QStringList &onlyFields)
{
    const QFileInfo info(path);
    if (!info.exists())
        // The dataset layer's own text, which the error handler translates.
        throw DatasetError(QStringLiteral("Table does not exist. File: ") + path);
    // A pipe would block the reader and a device never end.
    if (!info.isFile())
        fail(path, info.isDir() ? QStringLiteral("há uma pasta com este nome, não um arquivo")
                                : QStringLiteral("não é um arquivo comum (é um dispositivo ou um canal) e não foi lido"));
    const auto tooLarge = [&](qint64 size) {
        fail(path, QStringLiteral("o arquivo tem %1 MB, mais do que os %2 MB que um pacote de dados pode ter")
                       .arg(size / (1024 * 1024)).arg(kMaximumFileBytes / (1024 * 1024)));
    };
    if (info.size() > kMaximumFileBytes)
        tooLarge(info.size());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(path, f.errorString());
    // Read in pieces, as much as is there: the file may have grown since it
    // was measured (a single read of the limit would reserve all of it).
    QByteArray bytes;
    bytes.reserve(info.size() + 1);
    char piece[1 << 16];
    qint64 n = 0;
    while ((n = f.read(piece, sizeof piece)) > 0) {
        bytes.append(piece, n);
        if (bytes.size() > kMaximumFileBytes)
            tooLarge(f.size());
    }
    if (n < 0)
        fail(path, f.errorString());
    return parseDataPacket(bytes, path, onlyFields);
}

QByteArray serializeDataPacket(const MemTable &table)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (const FieldDef &f : table.fields()) {
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), f.name);
        xml.writeAttribute(QStringLiteral("fieldtype"), tokenOf(f.type));
        if (f.type == FieldType::String)
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(f.width));
    }
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (int r = 0; r < table.rowCount(); ++r) {
        xml.writeEmptyElement(QStringLiteral("ROW"));
        for (int c = 0; c < table.fieldCount(); ++c) {
            const QVariant v = table.value(r, c);
            if (!v.isValid())
                continue;
            QString text;
            switch (table.fields()[c].type) {
            case FieldType::String: text = v.toString(); break;
            case FieldType::Integer: text = QString::number(v.toLongLong()); break;
            case FieldType::Float: text = formatDouble(v.toDouble()); break;
            case FieldType::Date: text = v.toDate().toString(QStringLiteral("yyyyMMdd")); break;
            case FieldType::DateTime:
                text = v.toDateTime().toString(QStringLiteral("yyyyMMdd'T'HH:mm:ss")) + QStringLiteral("000");
                break;
            }
            xml.writeAttribute(table.fields()[c].name, text);
        }
    }
    xml.writeEndElement();
    xml.writeEndElement();
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n") + body + '\n';
}

void saveDataPacket(const MemTable &table, const QString &path)
{
    writeFileAtomically(path, serializeDataPacket(table));
}
