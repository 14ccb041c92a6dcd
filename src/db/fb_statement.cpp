/*
 * Prepares one SQL statement against an attachment and transaction and runs it, moving parameters
 * in and result rows out through Firebird message buffers. The constructor rewrites :NAME
 * parameters with toPositional and prepares the text in dialect 3. run binds the input message
 * with bindInput, then either executes directly or hands off to fetchInto, which coerces the
 * output metadata, defines the MemTable and decodes each row with columnValue. Metadata builders
 * coerce both messages to a small set of types, so the read and write code handles only those;
 * status calls run inside guarded with the statement's codec.
 */
#include "fb_statement.h"

#include "fb_sql_text.h"

#include "errors/app_error.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <ibase.h>

#include <cstring>

using namespace Firebird;

namespace fbclient {

namespace {

// Chunk size for blob segments both ways; reading uses a stack buffer of this size.
constexpr unsigned kSegment = 32768;

template <typename T>
T readAs(const unsigned char *p)
{
    T v;
    // memcpy keeps reads of the raw message buffer free of unaligned or type-punned access.
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void writeAs(unsigned char *p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// A scaled integer as a double built from its decimal text, so 1234567 with
// scale -2 is exactly the double nearest to 12345.67.
double scaledToDouble(qint64 value, int scale)
{
    const bool negative = value < 0;
    QString digits = QString::number(value).remove(QLatin1Char('-'));
    // Positive scale appends zeros: 12 with scale 2 becomes "1200".
    if (scale > 0) {
        digits += QString(scale, QLatin1Char('0'));
    } else if (scale < 0) {
        const int decimals = -scale;
        // Short values are left-padded: -5 with scale -2 gives "5", then "005", "0.05" and finally
        // "-0.05".
        if (digits.size() <= decimals)
            digits = QString(decimals - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    }
    if (negative)
        digits.prepend(QLatin1Char('-'));
    return digits.toDouble();
}

ISC_DATE encodeDate(const QDate &d)
{
    return util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

ISC_TIME encodeTime(const QTime &t)
{
    // Firebird time fractions are ten-thousandths of a second, hence msec * 10 here and / 10 in
    // decodeTime, which drops sub-millisecond digits.
    return util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), unsigned(t.msec()) * 10);
}

QDate decodeDate(ISC_DATE d)
{
    unsigned y = 0, m = 0, day = 0;
    util()->decodeDate(d, &y, &m, &day);
    return QDate(int(y), int(m), int(day));
}

QTime decodeTime(ISC_TIME t)
{
    unsigned h = 0, m = 0, s = 0, fractions = 0;
    util()->decodeTime(t, &h, &m, &s, &fractions);
    return QTime(int(h), int(m), int(s), int(fractions / 10));
}

bool isIntegral(const QVariant &v)
{
    switch (v.typeId()) {
    // Bool counts as integral and is bound as INT64 0 or 1.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Type, sizes and offsets of one output column in the coerced message, read once so columnValue
// needs no metadata calls per row; type has the nullable bit cleared.
struct Statement::Column {
    unsigned type;
    int scale;
    unsigned subType;
    unsigned charset;
    unsigned length;
    unsigned offset;
    unsigned nullOffset;
};

Statement::Statement(IAttachment *att, ITransaction *tra, const TextCodec &codec, const QString &sql)
    : m_att(att), m_tra(tra), m_codec(codec)
{
    PositionalSql positional = toPositional(sql);
    // m_names lines up with the ? markers, which bindInput relies on to match slot i to a name.
    m_names = positional.names;
    const QByteArray bytes = m_codec.encode(positional.text);
    m_stmt = guarded(&m_codec, [&](ThrowStatusWrapper *status) {
        return m_att->prepare(status, m_tra, unsigned(bytes.size()), bytes.constData(), 3,
                              IStatement::PREPARE_PREFETCH_METADATA);
    });
}

Statement::~Statement()
{
    // The destructor only releases; free() is the path that reports errors, and after it m_stmt is
    // null, so nothing is released twice.
    if (m_stmt)
        m_stmt->release();
}

void Statement::free()
{
    if (!m_stmt)
        return;
    guarded(&m_codec, [&](ThrowStatusWrapper *status) { m_stmt->free(status); });
    m_stmt = nullptr;
}

IMessageMetadata *Statement::bindInput(ThrowStatusWrapper *status, const SqlParams &params, QByteArray &buffer)
{
    Ref<IMessageMetadata> server(m_stmt->getInputMetadata(status));
    const unsigned count = server->getCount(status);
    // No placeholders: returns null, leaves buffer untouched, and params is ignored.
    if (count == 0)
        return nullptr;

    QVector<QVariant> values(static_cast<qsizetype>(count));
    for (unsigned i = 0; i < count; ++i) {
        // A slot beyond m_names gets an empty name, which matches only a parameter with an empty
        // name; otherwise the error shows ?.
        const QString name = int(i) < m_names.size() ? m_names[int(i)] : QString();
        bool found = false;
        // The first match wins when a name is given twice; parameters the text does not name are
        // never read.
        for (const auto &p : params) {
            if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
                values[int(i)] = p.second;
                found = true;
                break;
            }
        }
        if (!found)
            throw GeneralError(QStringLiteral("Parâmetro sem valor: %1").arg(name.isEmpty() ? QStringLiteral("?") : name));
    }

    // Coerce the server's description to the types of the values given.
    Ref<IMetadataBuilder> builder(server->getBuilder(status));
    QVector<QByteArray> texts(static_cast<qsizetype>(count));
    for (unsigned i = 0; i < count; ++i) {
        const QVariant &v = values[int(i)];
        // & ~1u strips the nullable flag; the builder sets it again with | 1 so each slot has a
        // null indicator.
        const unsigned serverType = server->getType(status, i) & ~1u;
        auto setFixed = [&](unsigned type, unsigned length) {
            builder->setType(status, i, type | 1);
            builder->setLength(status, i, length);
            builder->setScale(status, i, 0);
            builder->setSubType(status, i, 0);
        };
        // A null value keeps the server's type and gets no data, only its indicator.
        if (!v.isValid() || v.isNull()) {
            builder->setType(status, i, serverType | 1);
        } else if (v.typeId() == QMetaType::QDate) {
            setFixed(SQL_TYPE_DATE, sizeof(ISC_DATE));
        } else if (v.typeId() == QMetaType::QDateTime) {
            setFixed(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
        } else if (v.typeId() == QMetaType::QTime) {
            setFixed(SQL_TYPE_TIME, sizeof(ISC_TIME));
        } else if (isIntegral(v)) {
            setFixed(SQL_INT64, sizeof(ISC_INT64));
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            setFixed(SQL_DOUBLE, sizeof(double));
        } else {
            // QByteArray values are sent as raw bytes; any other value goes through toString and
            // the connection's codec.
            texts[int(i)] = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : m_codec.encode(v.toString());
            if (serverType == SQL_BLOB) {
                builder->setType(status, i, SQL_BLOB | 1);
            } else {
                // Text over 32765 bytes is accepted only for a BLOB parameter; otherwise
                // GeneralError names the parameter.
                if (texts[int(i)].size() > 32765)
                    throw GeneralError(QStringLiteral("Texto longo demais para o parâmetro %1").arg(m_names.value(int(i))));
                builder->setType(status, i, SQL_VARYING | 1);
                // The length is at least 1 so an empty string still gets a slot; the length
                // written into the data is 0.
                builder->setLength(status, i, unsigned(qMax<qsizetype>(1, texts[int(i)].size())));
                builder->setCharSet(status, i, m_codec.charsetId());
                builder->setScale(status, i, 0);
                builder->setSubType(status, i, 0);
            }
        }
    }
    Ref<IMessageMetadata> meta(builder->getMetadata(status));

    // Zero-filled buffer sized from the coerced metadata; offsets come from meta, not server,
    // because the types changed.
    buffer = QByteArray(int(meta->getMessageLength(status)), '\0');
    auto *data = reinterpret_cast<unsigned char *>(buffer.data());
    for (unsigned i = 0; i < count; ++i) {
        const QVariant &v = values[int(i)];
        unsigned char *field = data + meta->getOffset(status, i);
        const bool isNull = !v.isValid() || v.isNull();
        // -1 marks NULL and the field bytes stay zero.
        writeAs<ISC_SHORT>(data + meta->getNullOffset(status, i), isNull ? -1 : 0);
        if (isNull)
            continue;
        const unsigned type = meta->getType(status, i) & ~1u;
        switch (type) {
        case SQL_TYPE_DATE:
            writeAs<ISC_DATE>(field, encodeDate(v.toDate()));
            break;
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP ts;
            ts.timestamp_date = encodeDate(dt.date());
            ts.timestamp_time = encodeTime(dt.time());
            writeAs(field, ts);
            break;
        }
        case SQL_TYPE_TIME:
            writeAs<ISC_TIME>(field, encodeTime(v.toTime()));
            break;
        case SQL_INT64:
            writeAs<ISC_INT64>(field, v.toLongLong());
            break;
        case SQL_DOUBLE:
            writeAs<double>(field, v.toDouble());
            break;
        case SQL_BLOB: {
            const QByteArray &bytes = texts[int(i)];
            ISC_QUAD id;
            // The text becomes a new blob in this transaction, written in kSegment chunks: 70000
            // bytes go as 32768, 32768 and 4464, and the field holds the blob id.
            Ref<IBlob> blob(m_att->createBlob(status, m_tra, &id, 0, nullptr));
            for (qsizetype at = 0; at < bytes.size(); at += kSegment)
                blob->putSegment(status, unsigned(qMin<qsizetype>(kSegment, bytes.size() - at)), bytes.constData() + at);
            blob->close(status);
            blob.take();
            writeAs(field, id);
            break;
        }
        // VARCHAR layout: a two-byte length followed by the bytes.
        default: {   // SQL_VARYING
            const QByteArray &bytes = texts[int(i)];
            writeAs<ISC_USHORT>(field, ISC_USHORT(bytes.size()));
            std::memcpy(field + sizeof(ISC_USHORT), bytes.constData(), size_t(bytes.size()));
            break;
        }
        }
    }
    return meta.take();
}

QVariant Statement::columnValue(ThrowStatusWrapper *status, const Column &c, const unsigned char *row)
{
    // A nonzero null indicator yields an invalid QVariant, the unset value.
    if (readAs<ISC_SHORT>(row + c.nullOffset) != 0)
        return {};
    const unsigned char *p = row + c.offset;
    switch (c.type) {
    case SQL_INT64: {
        const qint64 v = readAs<ISC_INT64>(p);
        // Scale 0 stays an integer; NUMERIC 1234567 at scale -2 becomes 12345.67 through
        // scaledToDouble.
        if (c.scale == 0)
            return qlonglong(v);
        return scaledToDouble(v, c.scale);
    }
    case SQL_DOUBLE:
        return readAs<double>(p);
    case SQL_TEXT:
        // CHAR is decoded over its full byte length, so trailing padding is kept.
        return m_codec.decode(reinterpret_cast<const char *>(p), int(c.length));
    case SQL_VARYING:
        return m_codec.decode(reinterpret_cast<const char *>(p) + sizeof(ISC_USHORT), int(readAs<ISC_USHORT>(p)));
    case SQL_TYPE_DATE:
        return decodeDate(readAs<ISC_DATE>(p));
    case SQL_TIMESTAMP: {
        const auto ts = readAs<ISC_TIMESTAMP>(p);
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    case SQL_TYPE_TIME:
        return decodeTime(readAs<ISC_TIME>(p)).toString(QStringLiteral("HH:mm:ss"));
    case SQL_BOOLEAN:
        // Booleans become 0 or 1, matching the Integer type that fetchInto gives them.
        return qlonglong(*p ? 1 : 0);
    case SQL_BLOB: {
        ISC_QUAD id = readAs<ISC_QUAD>(p);
        Ref<IBlob> blob(m_att->openBlob(status, m_tra, &id, 0, nullptr));
        QByteArray bytes;
        char chunk[kSegment];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(status, sizeof chunk, chunk, &got);
            // Only OK and SEGMENT results carry bytes; any other result ends the loop.
            if (rc != IStatus::RESULT_OK && rc != IStatus::RESULT_SEGMENT)
                break;
            bytes.append(chunk, qsizetype(got));
        }
        blob->close(status);
        blob.take();
        // Subtype 1 is text and goes through the codec; other subtypes map each byte to one
        // Latin-1 character, reversible with toLatin1.
        if (c.subType == 1)
            return m_codec.decode(bytes.constData(), int(bytes.size()));
        return QString::fromLatin1(bytes);   // binary: one character per byte
    }
    default:
        throw GeneralError(QStringLiteral("Tipo de coluna não suportado: %1").arg(c.type));
    }
}

void Statement::fetchInto(ThrowStatusWrapper *status, IMessageMetadata *inMeta, const QByteArray &inBuffer,
                          MemTable &table)
{
    Ref<IMessageMetadata> server(m_stmt->getOutputMetadata(status));
    const unsigned count = server->getCount(status);
    Ref<IMetadataBuilder> builder(server->getBuilder(status));
    QVector<FieldDef> fields;
    for (unsigned j = 0; j < count; ++j) {
        const unsigned type = server->getType(status, j) & ~1u;
        FieldDef f;
        f.name = QString::fromUtf8(server->getAlias(status, j));
        if (f.name.isEmpty())
            f.name = QString::fromUtf8(server->getField(status, j));
        switch (type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            builder->setType(status, j, SQL_INT64 | 1);
            builder->setLength(status, j, sizeof(ISC_INT64));
            // SHORT and LONG are widened to INT64 but keep their scale, so a scaled column turns
            // Float and decodes through scaledToDouble.
            f.type = server->getScale(status, j) == 0 ? FieldType::Integer : FieldType::Float;
            break;
        case SQL_FLOAT:
        case SQL_D_FLOAT:
        case SQL_DOUBLE:
            builder->setType(status, j, SQL_DOUBLE | 1);
            builder->setLength(status, j, sizeof(double));
            builder->setScale(status, j, 0);
            f.type = FieldType::Float;
            break;
        case SQL_TEXT:
        case SQL_VARYING:
            builder->setType(status, j, type | 1);
            f.type = FieldType::String;
            // Width in characters: the byte length divided by bytesPerChar of the column's
            // charset; 40 bytes at 4 bytes per character give 10.
            f.width = int(server->getLength(status, j)) / TextCodec::bytesPerChar(server->getCharSet(status, j));
            break;
        case SQL_TYPE_DATE:
            builder->setType(status, j, type | 1);
            f.type = FieldType::Date;
            break;
        case SQL_TIMESTAMP:
            builder->setType(status, j, type | 1);
            f.type = FieldType::DateTime;
            break;
        case SQL_TYPE_TIME:
            builder->setType(status, j, type | 1);
            f.type = FieldType::String;
            // 8 is the length of the "HH:mm:ss" text that columnValue returns.
            f.width = 8;
            break;
        case SQL_BOOLEAN:
            builder->setType(status, j, type | 1);
            f.type = FieldType::Integer;
            break;
        default:   // SQL_BLOB and the rest
            builder->setType(status, j, type | 1);
            f.type = FieldType::String;
            break;
        }
        fields << f;
    }
    Ref<IMessageMetadata> meta(builder->getMetadata(status));
    QVector<Column> columns;
    // Column positions are read from the coerced meta, since widening changes lengths and offsets.
    for (unsigned j = 0; j < count; ++j) {
        columns << Column{meta->getType(status, j) & ~1u,
                          meta->getScale(status, j),
                          unsigned(meta->getSubType(status, j)),
                          meta->getCharSet(status, j),
                          meta->getLength(status, j),
                          meta->getOffset(status, j),
                          meta->getNullOffset(status, j)};
    }
    table.define(fields);

    QByteArray buffer(int(meta->getMessageLength(status)), '\0');
    auto *row = reinterpret_cast<unsigned char *>(buffer.data());
    // inData stays null when bindInput built no input message.
    const void *inData = inMeta ? inBuffer.constData() : nullptr;
    auto readRow = [&] {
        MemTable::Row values;
        values.reserve(int(count));
        for (const Column &c : columns)
            values << columnValue(status, c, row);
        table.appendRow(values);
    };

    const unsigned kind = m_stmt->getType(status);
    // Selects are read row by row through a cursor; other statements with output execute once and
    // give one row.
    if (kind == isc_info_sql_stmt_select || kind == isc_info_sql_stmt_select_for_upd) {
        Ref<IResultSet> cursor(m_stmt->openCursor(status, m_tra, inMeta, const_cast<void *>(inData), meta.get(), 0));
        while (cursor->fetchNext(status, row) == IStatus::RESULT_OK)
            readRow();
        cursor->close(status);
        cursor.take();
    } else {
        m_stmt->execute(status, m_tra, inMeta, const_cast<void *>(inData), meta.get(), row);
        readRow();
    }
    table.mergeChangeLog();
}

int Statement::run(const SqlParams &params, MemTable *result)
{
    return guarded(&m_codec, [&](ThrowStatusWrapper *status) -> int {
        QByteArray inBuffer;
        Ref<IMessageMetadata> inMeta(bindInput(status, params, inBuffer));
        const unsigned kind = m_stmt->getType(status);
        const bool returnsRows = kind == isc_info_sql_stmt_select || kind == isc_info_sql_stmt_select_for_upd;
        Ref<IMessageMetadata> out(m_stmt->getOutputMetadata(status));
        // Non-select statements with output columns also go through fetchInto, which executes them
        // and stores their single row.
        if (returnsRows || out->getCount(status) > 0) {
            MemTable table;
            fetchInto(status, inMeta.get(), inBuffer, table);
            if (result)
                *result = std::move(table);
            // Selects report 0; other statements report the affected-record count.
            return returnsRows ? 0 : int(m_stmt->getAffectedRecords(status));
        }
        // No output message: executes with null output metadata and buffer.
        m_stmt->execute(status, m_tra, inMeta.get(), inMeta.get() ? inBuffer.data() : nullptr, nullptr, nullptr);
        // The caller's table is replaced with an empty one so stale rows do not remain.
        if (result)
            *result = MemTable();
        return int(m_stmt->getAffectedRecords(status));
    });
}

}  // namespace fbclient
