/*
 * Exercises SiopsCatalogue: loading a catalogue file, sorting and filtering its lines, classifying
 * title and grouping lines, checking stored codes, reporting bad files and resolving catalogue
 * paths. Most tests write the kLines rows with writeCatalogue into a QTemporaryDir through
 * saveDataPacket, load them with SiopsCatalogue::load and read the result through table(). kLines
 * is deliberately unsorted, so orderByCodigo and keepFileOrder each produce a visible difference.
 * The prefix and description filters are state held by the catalogue: they combine, and table()
 * always shows the rows that pass both.
 */
#include "relationship/catalogue.h"
#include "config/installation_config.h"
#include "db/data_packet.h"
#include "errors/app_error.h"

#include "generation/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

// One catalogue row as C strings in column order TIPO, CODIGO, DESCRICAO, CHAVE, TAG. An empty tag
// is written as a null value, not as an empty string.
struct Line {
    const char *tipo, *codigo, *descricao, *chave, *tag;
};

// A small revenue catalogue, in supplier order (not sorted). The extra column
// EXTRA must be ignored.
const Line kLines[] = {
    {"T", "1000000000", "RECEITAS CORRENTES", "N", ""},
    {"1", "1112020000", "Imposto sobre a Propriedade Predial", "#R1", "#L1"},
    {"T", "1110000000", "Impostos", "N", ""},
    {"1", "1112040000", "Imposto de Renda Retido", "#R2", "#L2"},
    {"1", "1113050000", "Taxa de Saúde", "", "#L3"},          // empty key
    {"T", "1720000000", "Transferências da União", "N", ""},  // grouping only, nothing below
    {"1", "1721010200", "Cota-parte do FPM", "#r9", "#L5"},   // key starts with "#"
    {"1", "1800000000", "Outras", "x#", "#L6"},               // "#" not first
};

// Puts EXTRA first and renames the description column to mixed-case "Descricao". A passing load
// therefore proves that columns are matched by name regardless of case, not by position, and that
// unknown columns are dropped. The default file name is that of a revenue catalogue. Returns the
// written path.
QString writeCatalogue(const QTemporaryDir &dir, const QString &name = QStringLiteral("SIOPS_RECEITA_2017.XML"))
{
    QVector<FieldDef> fields = {{QStringLiteral("EXTRA"), FieldType::Integer, 0}};
    // Copies each catalogue column definition. Only "descricao", compared in lower case, gets the
    // mixed-case spelling.
    for (const FieldDef &f : SiopsCatalogue::columns())
        fields.push_back({f.name.toLower() == QLatin1String("descricao") ? QStringLiteral("Descricao") : f.name, f.type, f.width});
    MemTable t(fields);
    // EXTRA gets 1 to 8 because of the pre-increment.
    int n = 0;
    // An empty tag becomes a null QVariant, so that row is written without a TAG value.
    // TitleAndGroupingLines depends on this for row 0.
    for (const Line &l : kLines)
        t.appendRow({++n, QString::fromUtf8(l.tipo), QString::fromUtf8(l.codigo), QString::fromUtf8(l.descricao),
                     QString::fromUtf8(l.chave), *l.tag ? QVariant(QString::fromUtf8(l.tag)) : QVariant()});
    const QString path = dir.filePath(name);
    saveDataPacket(t, path);
    return path;
}

// Codes of the rows that table() exposes right now, so the result follows the active order and
// filters.
QStringList codes(const SiopsCatalogue &c)
{
    QStringList out;
    for (int r = 0; r < c.table().rowCount(); ++r)
        out << c.table().text(r, QStringLiteral("CODIGO"));
    return out;
}

// Returns the DatasetError text, or an empty string when the load succeeds. Any other exception
// type propagates and fails the test.
QString loadError(const QString &path)
{
    try {
        SiopsCatalogue::load(path);
    } catch (const DatasetError &e) {
        return e.text();
    }
    return {};
}

} // namespace

TEST(SiopsCatalogue, LoadsTheFiveColumnsInFileOrder)
{
    QTemporaryDir dir;
    const SiopsCatalogue c = SiopsCatalogue::load(writeCatalogue(dir));
    const MemTable &t = c.table();
    // Five fields, not six: EXTRA is gone after loading.
    ASSERT_EQ(t.fieldCount(), 5);
    const char *names[] = {"TIPO", "CODIGO", "DESCRICAO", "CHAVE", "TAG"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.fields()[i].name, QString::fromLatin1(names[i]));
    EXPECT_EQ(t.fields()[SiopsCatalogue::Descricao].width, 255);
    // Eight rows in file order: row 0 is the first kLines entry and the last row is "1800000000".
    ASSERT_EQ(t.rowCount(), 8);
    EXPECT_EQ(codes(c).first(), QStringLiteral("1000000000"));
    EXPECT_EQ(codes(c).last(), QStringLiteral("1800000000"));
    // Row 4 is kLines[4]. The accented text must survive the UTF-8 round trip through the file.
    EXPECT_EQ(t.text(4, QStringLiteral("DESCRICAO")), QStringLiteral("Taxa de Saúde"));
    EXPECT_EQ(t.text(3, QStringLiteral("CHAVE")), QStringLiteral("#R2"));
    EXPECT_EQ(t.text(3, QStringLiteral("TAG")), QStringLiteral("#L2"));
    EXPECT_EQ(t.text(3, QStringLiteral("TIPO")), QStringLiteral("1"));
}

TEST(SiopsCatalogue, OrderAndFilters)
{
    QTemporaryDir dir;
    SiopsCatalogue c = SiopsCatalogue::load(writeCatalogue(dir));
    // Sorting moves "1110000000" ahead of "1112020000", which came first in the file.
    c.orderByCodigo();
    EXPECT_EQ(codes(c), (QStringList{"1000000000", "1110000000", "1112020000", "1112040000", "1113050000",
                                     "1720000000", "1721010200", "1800000000"}));

    // Only the four codes that begin with "111" remain.
    c.setPrefixFilter(QStringLiteral("111"));
    EXPECT_EQ(codes(c), (QStringList{"1110000000", "1112020000", "1112040000", "1113050000"}));
    // Matching ignores case: "imposto" finds "Impostos" and both "Imposto ..." lines, but not
    // "Taxa de Saúde".
    c.setDescriptionFilter(QStringLiteral("imposto"));   // combines with the prefix
    EXPECT_EQ(codes(c), (QStringList{"1110000000", "1112020000", "1112040000"}));
    // Clearing only the description still leaves the "111" prefix in force, so four rows remain.
    c.setDescriptionFilter(QString());
    EXPECT_EQ(c.table().rowCount(), 4);
    c.setPrefixFilter(QString());                          // empty prefix keeps every line
    EXPECT_EQ(c.table().rowCount(), 8);
    // Upper-case "SAÚDE" finds "Taxa de Saúde", so case folding covers accented letters.
    c.setDescriptionFilter(QStringLiteral("SAÚDE"));
    EXPECT_EQ(codes(c), (QStringList{"1113050000"}));
    c.setDescriptionFilter(QStringLiteral("transferências"));
    EXPECT_EQ(codes(c), (QStringList{"1720000000"}));
    // The "transferências" description is still set, and no code begins with "9", so no rows pass.
    c.setPrefixFilter(QStringLiteral("9"));
    EXPECT_EQ(c.table().rowCount(), 0);
    // Removes both filters at once.
    c.clearFilters();
    EXPECT_EQ(c.table().rowCount(), 8);
    // Back to supplier order: index 1 is kLines[1] again.
    c.keepFileOrder();
    EXPECT_EQ(codes(c).at(1), QStringLiteral("1112020000"));
}

TEST(SiopsCatalogue, TitleAndGroupingLines)
{
    QTemporaryDir dir;
    const SiopsCatalogue c = SiopsCatalogue::load(writeCatalogue(dir));
    const MemTable &t = c.table();
    // Row 0 has TIPO "T", CHAVE "N" and no TAG. Row 1 is not a title line because it has a TAG.
    EXPECT_TRUE(SiopsCatalogue::isTitleLine(t, 0));    // TAG absent from the ROW
    EXPECT_FALSE(SiopsCatalogue::isTitleLine(t, 1));
    EXPECT_TRUE(SiopsCatalogue::isGroupingLine(t, 2));
    // Row 4 has TIPO "1" and an empty CHAVE.
    EXPECT_FALSE(SiopsCatalogue::isGroupingLine(t, 4));   // empty key is not a grouping line
    EXPECT_FALSE(SiopsCatalogue::isGroupingLine(t, 1));
}

// The cases fit one rule: a code is valid when it is non-empty and is a leading part of some code
// whose CHAVE begins with "#". Letter case after the "#" does not matter. For example, "172" is a
// leading part of 1721010200, keyed "#r9", so it is valid. "1720000000" is a leading part of no
// "#" code, so it is not, and neither is "1113", whose only match has an empty key.
TEST(SiopsCatalogue, ValidStoredCodes)
{
    QTemporaryDir dir;
    const SiopsCatalogue c = SiopsCatalogue::load(writeCatalogue(dir));
    const struct {
        const char *code;
        bool valid;
    } cases[] = {
        {"1112020000", true},
        {"1112", true},          // leading part of a "#" line
        {"11", true},
        {"1", true},
        {"1112020000X", false},  // longer than any code
        {"1113050000", false},   // empty key
        {"1113", false},
        {"1720000000", false},   // grouping line with nothing keyed below it
        {"172", true},           // ... but 1721010200 is keyed "#r9"
        {"1800000000", false},   // key does not begin with "#"
        {"1110000000", false},   // grouping line
        {"2", false},
        {"0", false},
        {"", false},
    };
    // Prints the failing code next to the mismatch.
    for (const auto &k : cases)
        EXPECT_EQ(c.isValidStoredCode(QString::fromLatin1(k.code)), k.valid) << k.code;
}

TEST(SiopsCatalogue, BadFilesRaiseADatasetErrorNamingTheFile)
{
    QTemporaryDir dir;
    // The valid file supplies the bytes that every broken variant below is cut from.
    const QString good = writeCatalogue(dir, QStringLiteral("good.xml"));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    // Three broken files: the first half of the file, an unclosed ROWDATA tag, and well-formed XML
    // that is not a data packet. Each must raise a DatasetError whose text contains the path.
    const struct {
        const char *name;
        QByteArray content;
    } files[] = {
        {"truncated.xml", bytes.left(bytes.size() / 2)},
        {"malformed.xml", QByteArray(bytes).replace("<ROWDATA>", "<ROWDATA")},
        {"not_a_packet.xml", "<?xml version=\"1.0\"?><html><body/></html>"},
    };
    for (const auto &file : files) {
        const QString path = dir.filePath(QString::fromLatin1(file.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.content);
        out.close();
        const QString error = loadError(path);
        // A file that loaded by mistake gives an empty string, which does not contain the path, so
        // this check also catches that case.
        EXPECT_TRUE(error.contains(path)) << file.name << ": " << error.toStdString();
    }

    const QString noTag = dir.filePath(QStringLiteral("no_tag.xml"));
    QFile out(noTag);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The replaced text must match exactly what saveDataPacket writes. If it does not, nothing is
    // removed, the file loads, and the next expectation fails.
    out.write(QByteArray(bytes).replace("<FIELD attrname=\"TAG\" fieldtype=\"string\" WIDTH=\"30\"/>", ""));
    out.close();
    // A missing TAG column is an error with this exact wording: the path, a colon, then the field.
    EXPECT_EQ(loadError(noTag), noTag + QStringLiteral(": Field 'TAG' not found"));

    // Refused naming the file (and the row): no lines, a second DOCTYPE, a
    // control character in a value. Loaded: a file declaring 100,000 columns
    // over 1,900 empty rows keeps only the five, as memory allows.
    QByteArray wide = "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    // The five catalogue columns followed by 100,000 one-character columns X0 to X99999.
    for (const FieldDef &c : SiopsCatalogue::columns())
        wide += "<FIELD attrname=\"" + c.name.toLatin1() + "\" fieldtype=\"string\" WIDTH=\"30\"/>";
    for (int i = 0; i < 100000; ++i)
        wide += "<FIELD attrname=\"X" + QByteArray::number(i) + "\" fieldtype=\"string\" WIDTH=\"1\"/>";
    wide += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    // 1900 ROW elements with no attributes at all.
    for (int i = 0; i < 1900; ++i)
        wide += "<ROW/>";
    wide += "</ROWDATA></DATAPACKET>";
    // Row numbers in the messages count from 1. "#R1" is on kLines[1], so it is "linha 2", and
    // "#L2" is on kLines[3], so it is "linha 4". replace() changes every TIPO="T" (rows 0, 2 and
    // 5), and the first of these, "linha 1", is reported. The NUL case passes length 12 because
    // the literal contains a zero byte. "\x01" and "2" are separate literals so the hex escape
    // does not take in the "2". "&#10;" is a line feed that appears only after the entity is
    // decoded.
    const struct {
        const char *name;
        QByteArray content;
        const char *says;   // empty: it loads
    } shapes[] = {
        {"no_rows.xml", bytes.left(bytes.indexOf("<ROWDATA>")) + "<ROWDATA></ROWDATA></DATAPACKET>",
         "o catálogo não tem nenhuma linha"},
        {"two_doctypes.xml", QByteArray(bytes).replace("<DATAPACKET", "<!DOCTYPE x><!DOCTYPE x><DATAPACKET"),
         "mais de uma declaração DOCTYPE"},
        {"nul_in_chave.xml", QByteArray(bytes).replace("CHAVE=\"#R1\"", QByteArray("CHAVE=\"#R\0001\"", 12)),
         "o campo CHAVE da linha 2 tem um caractere de controle (código 0)"},
        {"control_in_tag.xml", QByteArray(bytes).replace("TAG=\"#L2\"", "TAG=\"#L\x01" "2\""),
         "o campo TAG da linha 4 tem um caractere de controle (código 1)"},
        {"line_break_in_tipo.xml", QByteArray(bytes).replace("TIPO=\"T\"", "TIPO=\"T&#10;\""),
         "o campo TIPO da linha 1 tem um caractere de controle (código 10)"},
        {"wide.xml", wide, ""},
    };
    for (const auto &shape : shapes) {
        const QString path = dir.filePath(QString::fromLatin1(shape.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(shape.content);
        file.close();
        const QString error = loadError(path);
        // An empty expected message means the file has to load.
        if (!*shape.says) {
            EXPECT_EQ(error, QString()) << shape.name;
            // Loaded again to count: every empty row is kept, but only the five catalogue columns
            // are.
            EXPECT_EQ(SiopsCatalogue::load(path).table().rowCount(), 1900) << shape.name;
            EXPECT_EQ(SiopsCatalogue::load(path).table().fieldCount(), 5) << shape.name;
            continue;
        }
        // Errors found while reading start with 'Erro ao ler o arquivo "<path>": '.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Erro ao ler o arquivo \"%1\": ").arg(path))) << qPrintable(error);
        EXPECT_TRUE(error.contains(QString::fromUtf8(shape.says))) << qPrintable(error);
    }

    const QString missing = dir.filePath(QStringLiteral("SIOPS_DESPESA_2017.XML"));
    // A file that does not exist gets a different message, not the read-error prefix.
    EXPECT_EQ(loadError(missing), QStringLiteral("Table does not exist. File: ") + missing);
}

TEST(SiopsCatalogue, FilesLiveInTheSharedTablesFolder)
{
    QTemporaryDir program, data;
    // The INI points Caminho_Base_Dados at data/ZOPA_8/CIDADES/X/. The expected catalogue path is
    // data/ZOPA_8/QUETRAL/SIOPS_DESPESA_SUB_2016.XML, so it is derived from that path and not from
    // the program folder.
    QFile ini(program.filePath(QStringLiteral("ZOPA.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[ZOPA]\nAno=2017\nCaminho_Base_Dados=" + data.path().toUtf8() + "/ZOPA_8/CIDADES/X/\n");
    ini.close();
    InstallationConfig config(program.path(), QLatin1Char('/'));
    // Every environment lookup returns empty, so variables on the host cannot override the INI
    // keys.
    config.setEnvironment([](const QString &) { return QString(); });
    EXPECT_EQ(SiopsCatalogue::path(config, SiopsCatalogue::Kind::DespesaSub2016),
              data.path() + QStringLiteral("/ZOPA_8/QUETRAL/SIOPS_DESPESA_SUB_2016.XML"));
    // fileName depends only on the Kind, not on any configuration.
    EXPECT_EQ(SiopsCatalogue::fileName(SiopsCatalogue::Kind::Receita2017), QStringLiteral("SIOPS_RECEITA_2017.XML"));
    EXPECT_EQ(SiopsCatalogue::fileName(SiopsCatalogue::Kind::Despesa2017), QStringLiteral("SIOPS_DESPESA_2017.XML"));
}
