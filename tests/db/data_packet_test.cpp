/*
 * Exercises the data packet writer and reader. saveDataPacket and serializeDataPacket turn a
 * MemTable into XML, and loadDataPacket and parseDataPacket turn a file or bytes back into a
 * MemTable, raising DatasetError when they refuse. The helpers build inputs: packet wraps rows in
 * a fixed header of two string fields, wideShape declares many string fields, writeFile puts bytes
 * on disk, and loadError turns a load into its error text. The tests cover round trips, the exact
 * output layout, encodings, malformed XML, and inputs shaped to cost time or memory, which must be
 * read linearly or refused with the file named.
 */
#include "db/data_packet.h"
#include "errors/app_error.h"
#include "files/windows1252.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// One field per FieldType, so a round trip over these columns touches every type. Only the string
// field carries a width, 40, which the tests check survives.
const QVector<FieldDef> kFields = {
    {QStringLiteral("NOME"), FieldType::String, 40},
    {QStringLiteral("QTD"), FieldType::Integer, 0},
    {QStringLiteral("VALOR"), FieldType::Float, 0},
    {QStringLiteral("DIA"), FieldType::Date, 0},
    {QStringLiteral("MOMENTO"), FieldType::DateTime, 0},
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // ASSERT_TRUE in a void helper returns only from the helper, not from the test. The QFile
    // closes at scope end, so the bytes are on disk before the caller loads them.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray packet(const QByteArray &declaration, const QByteArray &rows)
{
    // The declaration is prepended verbatim, so tests can vary the prolog or its encoding. The
    // rows go inside ROWDATA, under a header that declares CODIGO and DESCRICAO.
    return declaration
        + "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
          "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
          "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"255\"/>"
          "</FIELDS><PARAMS/></METADATA><ROWDATA>"
        + rows + "</ROWDATA></DATAPACKET>";
}

// The DatasetError text of loading the file, or "" when it loads.
QString loadError(const QString &path)
{
    try {
        // The result is discarded because only the exception matters. Exceptions other than
        // DatasetError propagate and fail the calling test.
        loadDataPacket(path);
    } catch (const DatasetError &e) {
        return e.text();
    }
    return {};
}

} // namespace

TEST(DataPacket, SaveThenLoadKeepsEveryFieldType)
{
    QTemporaryDir dir;
    MemTable t(kFields);
    const QDateTime moment(QDate(2017, 12, 31), QTime(23, 59, 58));
    // Quote, ampersand and angle brackets force entity escaping on write, and the accents force a
    // multibyte encoding.
    t.appendRow({QStringLiteral("Saúde \"básica\" & <ação>"), 42, 0.1, QDate(2017, 2, 28), moment});
    t.appendRow({QStringLiteral("Receita"), -7, 1234567.891, QDate(2016, 1, 1), QDateTime(QDate(2016, 1, 1), QTime(0, 0))});
    // Default QVariants are nulls. They are expected to come back invalid, not as empty or zero
    // values.
    t.appendRow({QString(), {}, -0.000123, {}, {}});
    // This row gives fewer values than there are fields, so the last two cells stay unset. The
    // large negative exponent checks that floats survive without loss.
    t.appendRow({QStringLiteral("só"), 0, -98765.4321e10});
    const QString path = dir.filePath(QStringLiteral("tabela.xml"));
    saveDataPacket(t, path);

    const MemTable back = loadDataPacket(path);
    ASSERT_EQ(back.fieldCount(), 5);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(back.fields()[c].name, kFields[c].name);
        EXPECT_EQ(back.fields()[c].type, kFields[c].type);
    }
    EXPECT_EQ(back.fields()[0].width, 40);
    ASSERT_EQ(back.rowCount(), 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(back.value(r, c), t.value(r, c)) << r << "," << c;
            // A separate validity check keeps an empty value and a missing one from passing as
            // equal.
            EXPECT_EQ(back.value(r, c).isValid(), t.value(r, c).isValid()) << r << "," << c;
        }
    // A freshly loaded table is expected to have nothing pending to save.
    EXPECT_FALSE(back.hasPendingChanges());
}

TEST(DataPacket, WritesTheDataPacketLayoutAsUtf8)
{
    MemTable t(kFields);
    t.appendRow({QStringLiteral("Ação"), 1, 2.5, QDate(2017, 3, 4), QDateTime(QDate(2017, 3, 4), QTime(5, 6, 7))});
    t.appendRow({QStringLiteral("x")});
    const QByteArray xml = serializeDataPacket(t);
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>")) << xml.left(80).toStdString();
    EXPECT_TRUE(xml.contains("<DATAPACKET Version=\"2.0\">"));
    EXPECT_TRUE(xml.contains("<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"40\"/>"));
    EXPECT_TRUE(xml.contains("<FIELD attrname=\"QTD\" fieldtype=\"i4\"/>"));
    EXPECT_TRUE(xml.contains("<FIELD attrname=\"VALOR\" fieldtype=\"r8\"/>"));
    EXPECT_TRUE(xml.contains("<PARAMS/>"));
    // The accented name appears as its UTF-8 bytes. The date is written as eight digits, and the
    // datetime as the date, 'T', the time, then three millisecond digits.
    EXPECT_TRUE(xml.contains("<ROW NOME=\"A\xC3\xA7\xC3\xA3o\" QTD=\"1\" VALOR=\"2.5\" DIA=\"20170304\" MOMENTO=\"20170304T05:06:07000\"/>"))
        << xml.toStdString();
    // Unset fields produce no attribute at all, not empty ones.
    EXPECT_TRUE(xml.contains("<ROW NOME=\"x\"/>")) << xml.toStdString();
}

TEST(DataPacket, WritesFloatsInPlainNotation)
{
    const QVector<FieldDef> fields{{QStringLiteral("V"), FieldType::Float, 0}};
    // Each case rules out a form that a generic formatter could produce: 600000 not in exponent
    // form, 0.00012 not as 1.2e-04, and 0.1 as its shortest round-trip text, not with seventeen
    // significant digits.
    const struct { double value; const char *text; } cases[] = {
        {600000.0, "600000"}, {1234567.5, "1234567.5"}, {-12.3, "-12.3"}, {0.1, "0.1"}, {0.00012, "0.00012"},
    };
    for (const auto &c : cases) {
        MemTable t(fields);
        t.appendRow({c.value});
        const QByteArray xml = serializeDataPacket(t);
        EXPECT_TRUE(xml.contains(QByteArray("<ROW V=\"") + c.text + "\"/>")) << xml.toStdString();
    }
}

TEST(DataPacket, ReadsRowStateAndRowsWithMissingAttributes)
{
    // RowState is not a declared field, so it must neither fail the load nor add a column
    // (fieldCount stays 2). The second row lacks DESCRICAO, and the empty ROW lacks everything.
    const MemTable t = parseDataPacket(packet("<?xml version=\"1.0\" standalone=\"yes\"?>\n",
                                              "<ROW RowState=\"4\" CODIGO=\"111\" DESCRICAO=\"Um\"/>"
                                              "<ROW CODIGO=\"222\"/><ROW/>"),
                                       QStringLiteral("x.xml"));
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.fieldCount(), 2);
    EXPECT_EQ(t.text(0, QStringLiteral("DESCRICAO")), QStringLiteral("Um"));
    EXPECT_EQ(t.text(1, QStringLiteral("CODIGO")), QStringLiteral("222"));
    EXPECT_FALSE(t.value(1, 1).isValid());
    EXPECT_FALSE(t.value(2, 0).isValid());
}

TEST(DataPacket, ReadsUtf8AndWindows1252Accents)
{
    QTemporaryDir dir;
    const QString expected = QStringLiteral("Saúde – Ações");
    const QByteArray row = "<ROW CODIGO=\"1\" DESCRICAO=\"@\"/>";
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"utf8.xml", packet("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", QByteArray(row).replace("@", expected.toUtf8()))},
        {"utf8_bom.xml", "\xEF\xBB\xBF" + packet("<?xml version=\"1.0\" encoding=\"utf-8\"?>", QByteArray(row).replace("@", expected.toUtf8()))},
        {"declared.xml", packet("<?xml version=\"1.0\" encoding=\"windows-1252\"?>", QByteArray(row).replace("@", toWindows1252(expected)))},
        {"iso.xml", packet("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", QByteArray(row).replace("@", toWindows1252(expected)))},
        {"undeclared.xml", packet("<?xml version=\"1.0\" standalone=\"yes\"?>", QByteArray(row).replace("@", toWindows1252(expected)))},
        {"utf8_claimed.xml", packet("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", QByteArray(row).replace("@", toWindows1252(expected)))},
    };
    for (const auto &f : files) {
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        writeFile(path, f.bytes);
        const MemTable t = loadDataPacket(path);
        ASSERT_EQ(t.rowCount(), 1) << f.name;
        EXPECT_EQ(t.text(0, QStringLiteral("DESCRICAO")), expected) << f.name;
    }
}

TEST(DataPacket, BadFilesRaiseADatasetErrorNamingTheFile)
{
    QTemporaryDir dir;
    // Two rows give the malformed and truncated variants real content to cut into. Cutting 30
    // bytes lands inside the closing tags.
    const QByteArray good = packet("<?xml version=\"1.0\"?>", "<ROW CODIGO=\"1\"/><ROW CODIGO=\"2\"/>");
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"malformed.xml", QByteArray(good).replace("<ROW CODIGO=\"2\"/>", "<ROW CODIGO=\"2\">")},
        {"truncated.xml", good.left(good.size() - 30)},
        {"empty.xml", QByteArray()},
        {"other.xml", "<?xml version=\"1.0\"?><CATALOGO><ITEM CODIGO=\"1\"/></CATALOGO>"},
        {"norowdata.xml", "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"1\"/></FIELDS></METADATA></DATAPACKET>"},
        {"badvalue.xml", "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW N=\"x1\"/></ROWDATA></DATAPACKET>"},
    };
    for (const auto &f : files) {
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        writeFile(path, f.bytes);
        const QString error = loadError(path);
        // Each refusal, whatever its cause, must carry the file's path.
        EXPECT_TRUE(error.contains(path)) << f.name << ": " << error.toStdString();
    }

    const QString missing = dir.filePath(QStringLiteral("missing.xml"));
    // A missing file gets an exact message, unlike the other failures, which are only checked for
    // the path.
    EXPECT_EQ(loadError(missing), QStringLiteral("Table does not exist. File: ") + missing);
}

TEST(DataPacket, SaveFailureLeavesNoFileAndNamesIt)
{
    QTemporaryDir dir;
    MemTable t(kFields);
    t.appendRow({QStringLiteral("a")});
    // The parent folder does not exist, so opening for writing fails before any data is written.
    const QString path = dir.filePath(QStringLiteral("no_such_folder/t.xml"));
    try {
        saveDataPacket(t, path);
        FAIL() << "saved into a missing folder";
    } catch (const GeneralError &e) {
        // The save error is expected to show the path with native separators.
        EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(path))) << e.text().toStdString();
    }
    // A failed save must leave no partial file behind.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(DataPacket, ResolvesEntitiesAndSkipsWhatCarriesNoData)
{
    // This input covers a BOM, CRLF line ends, a DOCTYPE and a comment before the root,
    // single-quoted attributes, CDATA inside ROWDATA, blanks around '=', and decimal and hex
    // character references.
    const QByteArray xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!DOCTYPE DATAPACKET>\r\n"
        "<!-- gerado pelo fornecedor -->\r\n"
        "<DATAPACKET Version=\"2.0\">\r\n"
        "  <METADATA><FIELDS><FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
        "<FIELD attrname='DESCRICAO' fieldtype='string' WIDTH='255'/></FIELDS>"
        "<PARAMS LCID=\"1046\"/></METADATA>\r\n"
        "  <ROWDATA><![CDATA[ ignorado ]]>\r\n"
        "    <ROW CODIGO = \"1\" DESCRICAO=\"a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; &#233;&#xE9;&#10;x\"/>\r\n"
        "    <ROW DESCRICAO=\"linha\r\n\tquebrada\" CODIGO=\"2\"></ROW>\r\n"
        "  </ROWDATA>\r\n"
        "</DATAPACKET>\r\n";
    const MemTable t = parseDataPacket(xml, QStringLiteral("x.xml"));
    ASSERT_EQ(t.rowCount(), 2);
    // Every entity form resolves. &#10; stays a newline, because character references are exempt
    // from attribute whitespace normalization.
    EXPECT_EQ(t.text(0, QStringLiteral("DESCRICAO")), QStringLiteral("a & b <c> \"d\" 'e' éé\nx"));
    // A raw CR LF becomes one LF, then one space, and the tab becomes another space. That gives
    // the two spaces in "linha  quebrada".
    EXPECT_EQ(t.text(1, QStringLiteral("DESCRICAO")), QStringLiteral("linha  quebrada"));
    EXPECT_EQ(t.text(1, QStringLiteral("CODIGO")), QStringLiteral("2"));
}

TEST(DataPacket, RejectsXmlThatIsNotWellFormed)
{
    const QByteArray head = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                            "<FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"9\"/></FIELDS></METADATA><ROWDATA>";
    const QByteArray tail = "</ROWDATA></DATAPACKET>";
    // Each row breaks one XML rule and must throw on its own. The cases include a raw '<' in a
    // value, a blank inside "/>", a name starting with a digit, and a reference to a surrogate
    // code point, which is not a character.
    const char *rows[] = {
        "<ROW A=\"1\">",                 // never closed
        "<ROW A=\"1\"></ROWX>",          // wrong end tag
        "<ROW A=\"1 &nbsp; 2\"/>",       // unknown entity
        "<ROW A=\"1 & 2\"/>",            // bare ampersand
        "<ROW A=\"<\"/>",
        "<ROW A=\"1\" A=\"2\"/>",        // duplicate attribute
        "<ROW A=1/>",                    // unquoted value
        "<ROW A=\"1\"B=\"2\"/>",         // no blank between attributes
        "<ROW A=\"1\" / >",
        "<ROW A=\"1/>",                  // value runs to the end
        "<1ROW/>",
        "<ROW A=\"&#xD800;\"/>",
    };
    for (const char *row : rows)
        EXPECT_THROW(parseDataPacket(head + row + tail, QStringLiteral("x.xml")), DatasetError) << row;

    const QByteArray whole = head + tail;
    // Faults at document level rather than inside a row: content outside the single root, a
    // cut-off end, no root, and an unclosed comment.
    const QByteArray documents[] = {
        whole + "<DATAPACKET/>",           // second root
        whole + "texto",                   // text after the root
        "texto" + whole,
        whole.left(whole.size() - 1),      // cut inside the last tag
        "<?xml version=\"1.0\"?>",         // no element at all
        "<!-- " + whole,                   // unfinished comment
    };
    for (const QByteArray &doc : documents)
        EXPECT_THROW(parseDataPacket(doc, QStringLiteral("x.xml")), DatasetError) << doc.toStdString();
    // head plus tail alone loads as zero rows. This shows that each throw above comes from the
    // piece added, not from the frame.
    EXPECT_EQ(parseDataPacket(whole, QStringLiteral("x.xml")).rowCount(), 0);
}

// A row with tens of thousands of attributes: a repeat far from its first
// occurrence is still found, and distinct names still load.
TEST(DataPacket, RepeatedAttributesAmongThousands)
{
    // The 40000 attributes X0 to X39999 are not declared fields. The load must still pass over
    // them, and A keeps its value.
    const QByteArray head = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                            "<FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"9\"/></FIELDS></METADATA><ROWDATA><ROW";
    const QByteArray tail = "/></ROWDATA></DATAPACKET>";
    QByteArray many;
    for (int i = 0; i < 40000; ++i)
        many += " X" + QByteArray::number(i) + "=\"1\"";
    EXPECT_EQ(parseDataPacket(head + " A=\"7\"" + many + tail, QStringLiteral("x.xml")).text(0, QStringLiteral("A")),
              QStringLiteral("7"));
    // The repeat is tried as the first, the last and a middle name, so duplicate detection cannot
    // depend on where the first occurrence sits.
    for (const QByteArray &repeat : {QByteArray(" X0=\"2\""), QByteArray(" X39999=\"2\""), QByteArray(" X17=\"2\"")}) {
        try {
            parseDataPacket(head + many + repeat + tail, QStringLiteral("x.xml"));
            ADD_FAILURE() << repeat.constData();
        } catch (const DatasetError &e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("repetido"))) << e.text().toStdString();
        }
    }
}

namespace {

// A packet with `fields` string fields F0..Fn-1 and the given ROW elements.
QByteArray wideShape(int fields, const QByteArray &rows)
{
    // Every field is a string of width 10, so only the counts of fields and rows vary between
    // uses.
    QByteArray b = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (int i = 0; i < fields; ++i)
        b += "<FIELD attrname=\"F" + QByteArray::number(i) + "\" fieldtype=\"string\" WIDTH=\"10\"/>";
    return b + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

} // namespace

// Shapes of a hostile or broken catalogue in a shared folder: each is read in
// time linear in the file or refused with a message naming the file, never
// blocking, crashing or taking memory the file does not account for.
TEST(DataPacket, HostileShapesAreReadInLinearTimeOrRefused)
{
    QTemporaryDir dir;
    // 20000 fields: enough that work per attribute proportional to the field count would take
    // 20000 × 20000 steps for a single row.
    const int wide = 20000;

    // Every attribute of a row in the reverse order of the field list.
    QByteArray reversed = "<ROW";
    // Attributes are written in the reverse of the declared order, so the first attribute matches
    // the last field. Matching by a scan from the front of the field list would hit that worst
    // case.
    for (int i = wide - 1; i >= 0; --i)
        reversed += " F" + QByteArray::number(i) + "=\"v" + QByteArray::number(i) + "\"";
    reversed += "/>";
    const MemTable table = parseDataPacket(wideShape(wide, reversed), QStringLiteral("reverso.xml"));
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.text(0, QStringLiteral("F0")), QStringLiteral("v0"));
    EXPECT_EQ(table.text(0, QStringLiteral("F19999")), QStringLiteral("v19999"));

    // A directory with a catalogue-like name must be refused as a folder, not opened.
    const QString folder = dir.filePath(QStringLiteral("SIOPS_DESPESA_2017.XML"));
    QDir().mkpath(folder);
    const QString huge = dir.filePath(QStringLiteral("SIOPS_DESPESA_SUB_2017.XML"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 300 MB exceeds the 256 MB ceiling named in the expected message. Only the size is
        // needed, since the file must be refused before it is read.
        ASSERT_TRUE(f.resize(300LL * 1024 * 1024));   // sparse: no real disk taken
    }
    const QString fieldsTimesRows = dir.filePath(QStringLiteral("campos_vezes_linhas.xml"));
    // 2000 empty rows against 20000 fields declare 40,000,000 cells from a file of a few hundred
    // kilobytes. The expected message reports the field count against the rows.
    QByteArray empties;
    for (int i = 0; i < 2000; ++i)
        empties += "<ROW/>";
    writeFile(fieldsTimesRows, wideShape(wide, empties));

    struct Refused {
        QString path;
        const char *why;
    };
    std::vector<Refused> refused = {
        {folder, "há uma pasta com este nome, não um arquivo"},
        {huge, "o arquivo tem 300 MB, mais do que os 256 MB que um pacote de dados pode ter"},
        {fieldsTimesRows, "o arquivo declara 20000 campos para mais de "},
    };
#ifndef Q_OS_WIN
    // /dev/zero never ends, so it must be refused as a non-regular file before any read.
    refused.push_back({QStringLiteral("/dev/zero"),
                       "não é um arquivo comum (é um dispositivo ou um canal) e não foi lido"});
#endif
    for (const auto &c : refused) {
        try {
            loadDataPacket(c.path);
            ADD_FAILURE() << qPrintable(c.path) << ": read";
        } catch (const DatasetError &e) {
            // Every refusal starts with the same prefix, which quotes the path.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Erro ao ler o arquivo \"%1\": ").arg(c.path)))
                << qPrintable(e.text());
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.why))) << qPrintable(e.text());
        }
    }
}

// What the reader itself refuses, whichever caller reads the packet: a
// DOCTYPE anywhere after the root begins, NUL and DEL in a field of any type
// (raw or as a reference), and more cells than the file pays for, exactly
// from the first cell past the limit.
TEST(DataPacket, TheReaderRefusesWhatNoPacketHolds)
{
    // One field of each type, so each control-character case can be run against every type.
    const QByteArray fields = "<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"20\"/>"
                              "<FIELD attrname=\"I\" fieldtype=\"i4\"/>"
                              "<FIELD attrname=\"R\" fieldtype=\"r8\"/>"
                              "<FIELD attrname=\"D\" fieldtype=\"date\"/>"
                              "<FIELD attrname=\"T\" fieldtype=\"dateTime\"/>";
    const auto doc = [&](const QByteArray &row) {
        return "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields + "</FIELDS><PARAMS/></METADATA><ROWDATA>"
            + row + "</ROWDATA></DATAPACKET>";
    };
    const QByteArray good = "<ROW S=\"abc\" I=\"12\" R=\"1.5\" D=\"20170131\" T=\"20170131T10:11:12000\"/>";
    // Each field's value with a character put at its end.
    const auto with = [&](const char *field, const QByteArray &character) {
        QByteArray row = good;
        const QByteArray name = QByteArray(" ") + field + "=\"";
        // at is the index of the closing quote of that field's value. Inserting there appends the
        // character to the value, so I="12" becomes I="12" followed by the character.
        const qsizetype at = row.indexOf('"', row.indexOf(name) + name.size());
        return doc(row.insert(at, character));
    };
    // `cells` cells of the smallest limit: 256 string fields and empty rows.
    const auto cells = [](int rows) {
        QByteArray b = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
        for (int i = 0; i < 256; ++i)
            b += "<FIELD attrname=\"F" + QByteArray::number(i) + "\" fieldtype=\"string\" WIDTH=\"1\"/>";
        b += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
        for (int i = 0; i < rows; ++i)
            b += "<ROW/>";
        return b + "</ROWDATA></DATAPACKET>";
    };
    struct Case {
        std::string name;
        QByteArray bytes;
        std::string refusal;   // empty: it loads
    };
    std::vector<Case> cases = {
        {"ordinary", doc(good), ""},
        {"DOCTYPE before the root", "<!DOCTYPE DATAPACKET>" + doc(good), ""},
        {"DOCTYPE inside the root", QByteArray(doc(good)).replace("<ROWDATA>", "<ROWDATA><!DOCTYPE X>"),
         "declaração DOCTYPE não suportada"},
        {"DOCTYPE after the root", doc(good) + "<!DOCTYPE DATAPACKET>", "declaração DOCTYPE não suportada"},
        {"65536 cells", cells(256), ""},
        {"65537 cells and more", cells(257), "o arquivo declara 256 campos para mais de 256 linhas"},
    };
    // "o campo S da linha 1 tem um caractere de controle", or for a number
    // that the character spoils "valor inválido ... no campo I da linha 1".
    for (const std::string field : {"S", "I", "R", "D", "T"}) {
        const std::string refusal = "campo " + field + " da linha 1";
        cases.push_back({"NUL in " + field, with(field.c_str(), QByteArray(1, '\0')), refusal});
        cases.push_back({"DEL in " + field, with(field.c_str(), "\x7F"), refusal});
        cases.push_back({"DEL as a reference in " + field, with(field.c_str(), "&#127;"), refusal});
        // &#0; is refused as an invalid reference before any field check runs, so its message is
        // about the reference, not about the field.
        cases.push_back({"NUL as a reference in " + field, with(field.c_str(), "&#0;"), "referência de entidade"});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parseDataPacket(c.bytes, QStringLiteral("x.xml"));
            // Reaching this line means the bytes loaded, which is right only for cases with an
            // empty refusal.
            EXPECT_EQ(c.refusal, "") << "loaded";
        } catch (const DatasetError &e) {
            EXPECT_NE(c.refusal, "") << qPrintable(e.text());
            EXPECT_TRUE(e.text().contains(QString::fromStdString(c.refusal))) << qPrintable(e.text());
        }
    }
}

// An ordinary large packet, far above 65,536 cells, loads: the bounds are
// per byte of file, not a fixed count.
TEST(DataPacket, AnOrdinaryLargePacketLoads)
{
    // 40000 rows × 2 fields = 80000 cells, above the 65536 that a 256-field packet allows at its
    // smallest. The bound scales with the file's bytes.
    QByteArray rows;
    for (int i = 0; i < 40000; ++i)
        rows += "<ROW CODIGO=\"" + QByteArray::number(1000000000 + i) + "\" DESCRICAO=\"Linha " + QByteArray::number(i)
            + "\"/>";
    const MemTable t = parseDataPacket(packet("<?xml version=\"1.0\"?>", rows), QStringLiteral("grande.xml"));
    EXPECT_EQ(t.rowCount(), 40000);
    EXPECT_EQ(t.text(39999, QStringLiteral("DESCRICAO")), QStringLiteral("Linha 39999"));
}

#ifndef Q_OS_WIN
// A pipe in place of a catalogue is refused unread. Were it read, the test
// holds its other end open, so the read waits for the test's deadline and
// then ends: the fault shows as a failed assertion, never as a hang.
TEST(DataPacket, APipeIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("SIOPS_RECEITA_2017.XML"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening the FIFO read-write and non-blocking returns at once and keeps a writer alive. A
    // reader that did open the pipe would then block rather than see end of file.
    const int other = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(other, 0);
    // The load runs on its own thread so the test can give up after 5 seconds instead of hanging.
    auto load = std::async(std::launch::async, [&] { return loadError(fifo); });
    const bool ended = load.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    ::close(other);
    EXPECT_TRUE(ended) << "the reader opened the pipe and waited on it";
    EXPECT_TRUE(load.get().contains(QStringLiteral("não é um arquivo comum (é um dispositivo ou um canal) e não foi lido")));
}
#endif
