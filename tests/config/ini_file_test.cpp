/*
 * Exercises IniFile against files written byte by byte in a temporary folder. Reads must follow
 * profile rules whatever the line ends and the encoding. Writes must change only the target key's
 * line, keep the file's encoding and line ends, and refuse control characters before the file is
 * touched. Several tests compare writeStrings, which writes a list of keys at once, with a loop of
 * writeString calls, and require the resulting bytes to match.
 */
#include "config/ini_file.h"
#include "errors/app_error.h"
#include "files/windows1252.h"

#include "file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each line covers one read rule: a commented key, a lower-case section header, a key given twice
// in different case, an empty value, spaces around key and value, a quoted value, a value holding
// '=', a line with no '=', and a second section of the same name.
const QByteArray kProfile =
    "; Ano=1990 in a comment\n"
    "[zopa]\n"
    "Ano = 2017\n"
    "ANO=1999\n"
    "Servidor=\n"
    "  Caminho_Base_Dados =  D:\\ZOPA_8\\X\\   \n"
    "Entre=\"  a b  \"\n"
    "Igual=a=b\n"
    "sem sinal de igual\n"
    "\n"
    "[Outra]\n"
    "Ano=1\n"
    "[ZOPA]\n"
    "Extra=segunda seção\n";

} // namespace

TEST(IniFile, ReadsWithProfileSemanticsWhateverTheLineEnds)
{
    QTemporaryDir dir;
    // The same content with LF, with CR LF, and with the final LF dropped; every variant must read
    // identically.
    const QByteArray variants[] = {
        kProfile,
        QByteArray(kProfile).replace("\n", "\r\n"),
        kProfile.left(kProfile.size() - 1),   // no final line end
    };
    for (const QByteArray &bytes : variants) {
        const QString path = dir.filePath(QStringLiteral("ZOPA.INI"));
        writeBytes(path, bytes);
        const IniFile ini(path);
        // Sections and keys match without regard to case, and the first of two entries for a key
        // wins, so ANO=1999 is never returned.
        EXPECT_EQ(ini.readString(QStringLiteral("ZOPA"), QStringLiteral("ano")), QStringLiteral("2017"));
        // A key present with an empty value returns that empty string, not the default.
        EXPECT_EQ(ini.readString(QStringLiteral("Zopa"), QStringLiteral("Servidor"), QStringLiteral("x")), QString());
        EXPECT_EQ(ini.readString(QStringLiteral("ZOPA"), QStringLiteral("CAMINHO_BASE_DADOS")), QStringLiteral("D:\\ZOPA_8\\X\\"));
        // Outer quotes are removed while the spaces inside them stay; unquoted values lose their
        // surrounding spaces, as the Caminho_Base_Dados check shows.
        EXPECT_EQ(ini.readString(QStringLiteral("ZOPA"), QStringLiteral("Entre")), QStringLiteral("  a b  "));
        // Only the first '=' separates key from value.
        EXPECT_EQ(ini.readString(QStringLiteral("ZOPA"), QStringLiteral("Igual")), QStringLiteral("a=b"));
        EXPECT_EQ(ini.readString(QStringLiteral("ZOPA"), QStringLiteral("DLL"), QStringLiteral("gds32.DLL")), QStringLiteral("gds32.DLL"));
        EXPECT_EQ(ini.readString(QStringLiteral("OUTRA"), QStringLiteral("Ano")), QStringLiteral("1"));
        // Only the first section of a name counts.
        EXPECT_EQ(ini.readString(QStringLiteral("ZOPA"), QStringLiteral("Extra"), QStringLiteral("-")), QStringLiteral("-"));
        EXPECT_EQ(ini.readString(QStringLiteral("SIOPS"), QStringLiteral("Ano"), QStringLiteral("-")), QStringLiteral("-"));
    }
    // A missing file reads as empty, so every lookup returns its default.
    EXPECT_EQ(IniFile(dir.filePath(QStringLiteral("none.ini"))).readString(QStringLiteral("ZOPA"), QStringLiteral("Ano"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST(IniFile, ReadsUtf8AndWindows1252)
{
    QTemporaryDir dir;
    const QString value = QStringLiteral("C:\\Saúde\\Ações\\");
    const QString utf8 = dir.filePath(QStringLiteral("utf8.ini")), cp = dir.filePath(QStringLiteral("cp.ini"));
    // The UTF-8 file starts with a BOM. The other holds the same text from toWindows1252 with no
    // BOM. Both must decode to the same QString.
    writeBytes(utf8, "\xEF\xBB\xBF[SIOPS]\r\nCAMINHO=" + value.toUtf8() + "\r\n");
    writeBytes(cp, "[SIOPS]\r\nCAMINHO=" + toWindows1252(value) + "\r\n");
    EXPECT_EQ(IniFile(utf8).readString(QStringLiteral("SIOPS"), QStringLiteral("CAMINHO")), value);
    EXPECT_EQ(IniFile(cp).readString(QStringLiteral("SIOPS"), QStringLiteral("CAMINHO")), value);
}

TEST(IniFile, WritingChangesOnlyTheKeyLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SIOPSZOPA.INI"));
    const struct {
        QByteArray before;
        const char *section, *key, *value;
        QByteArray after;
    } cases[] = {
        // the key's line, keeping the key's spelling, comments and CR LF
        {"; parâmetros\r\n[siops]\r\nempresa = 1\r\nIBGE=4314902\r\n\r\n[X]\r\nA=1\r\n", "SIOPS", "EMPRESA", "22",
         "; parâmetros\r\n[siops]\r\nempresa=22\r\nIBGE=4314902\r\n\r\n[X]\r\nA=1\r\n"},
        // a new key goes after the section's last line, before the blank line
        {"[SIOPS]\r\nEMPRESA=1\r\n\r\n[X]\r\nA=1\r\n", "SIOPS", "VERSAO", "2.1",
         "[SIOPS]\r\nEMPRESA=1\r\nVERSAO=2.1\r\n\r\n[X]\r\nA=1\r\n"},
        // LF file without a final line end
        {"[X]\nA=1\n[SIOPS]\nEMPRESA=1", "SIOPS", "NOME", "Prefeitura", "[X]\nA=1\n[SIOPS]\nEMPRESA=1\nNOME=Prefeitura\n"},
        {"[X]\nA=1", "SIOPS", "EMPRESA", "1", "[X]\nA=1\n[SIOPS]\nEMPRESA=1\n"},
        // only the first section of the name and the first occurrence of the key
        {"[S]\nK=1\nK=2\n[S]\nK=3\n", "s", "k", "9", "[S]\nK=9\nK=2\n[S]\nK=3\n"},
        {"", "SIOPS", "CAMINHO", "C:\\SIOPS\\", "[SIOPS]\r\nCAMINHO=C:\\SIOPS\\\r\n"},
    };
    // Each case overwrites the same path and compares every byte. In the first case "empresa = 1"
    // becomes "empresa=22": the spaces around '=' go. A missing final line end is added with the
    // file's own LF before the new line, while an empty file gets CR LF.
    for (const auto &c : cases) {
        writeBytes(path, c.before);
        IniFile(path).writeString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        EXPECT_EQ(readAll(path), c.after) << c.before.toStdString();
    }

    // With no file at all, the write creates one using CR LF. The section name is then read back
    // without regard to case.
    QFile::remove(path);
    IniFile(path).writeString(QStringLiteral("SIOPS"), QStringLiteral("NOME"), QStringLiteral("Município"));
    EXPECT_EQ(readAll(path), QByteArray("[SIOPS]\r\nNOME=Munic\xC3\xADpio\r\n"));
    EXPECT_EQ(IniFile(path).readString(QStringLiteral("siops"), QStringLiteral("nome")), QStringLiteral("Município"));
}

TEST(IniFile, SeveralKeysInOneWriteAsOneAfterTheOther)
{
    // A new file, a file with the section, a file without it.
    const QByteArray starts[] = {QByteArray(), kProfile, "[Outra]\r\nA=1\r\n\r\n"};
    // EMPRESA appears twice, so the batch must apply the later, empty value, just as a second
    // writeString call would.
    const QVector<QPair<QString, QString>> values{{QStringLiteral("EMPRESA"), QStringLiteral("2")},
                                                  {QStringLiteral("Ano"), QStringLiteral("2018")},
                                                  {QStringLiteral("NOME"), QStringLiteral("Fundo Municipal de Saúde")},
                                                  {QStringLiteral("EMPRESA"), QStringLiteral("")}};
    QTemporaryDir dir;
    int n = 0;
    for (const QByteArray &start : starts) {
        const QString one = dir.filePath(QStringLiteral("one%1.ini").arg(n));
        // n is incremented here, so both names share one index, and the failure message prints the
        // next one.
        const QString many = dir.filePath(QStringLiteral("many%1.ini").arg(n++));
        // The null QByteArray stands for "no file": neither copy is written beforehand, so both
        // writes must create the file.
        if (!start.isNull()) {
            writeBytes(one, start);
            writeBytes(many, start);
        }
        for (const auto &[key, value] : values)
            IniFile(one).writeString(QStringLiteral("ZOPA"), key, value);
        IniFile(many).writeStrings(QStringLiteral("ZOPA"), values);
        EXPECT_EQ(readAll(one), readAll(many)) << n;
    }
}

// Found by the INI fuzz target: a file ending in a bare CR, given a line after
// its last line, read that CR as part of a CR LF the second time only.
TEST(IniFile, AFinalCarriageReturnWritesTheSameInOneWriteOrSeveral)
{
    // The header line carries extra bytes after its closing bracket, and the file ends in a bare
    // CR after IBGE=. IBGE is still updated in place under that header, and both ways of writing
    // must give the same bytes.
    const QByteArray start("[SIOPS]\xF3\xCB" "E\nIBGE=\r");
    const QVector<QPair<QString, QString>> values{{QStringLiteral("Bimestre"), QStringLiteral("6")},
                                                  {QStringLiteral("IBGE"), QStringLiteral("431234")}};
    QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("one.ini"));
    const QString many = dir.filePath(QStringLiteral("many.ini"));
    writeBytes(one, start);
    writeBytes(many, start);
    for (const auto &[key, value] : values)
        IniFile(one).writeString(QStringLiteral("siops"), key, value);
    IniFile(many).writeStrings(QStringLiteral("siops"), values);
    // The expected bytes fix the batch result: IBGE keeps its place with CR LF, and Bimestre is
    // appended after it ending in LF.
    EXPECT_EQ(readAll(many), QByteArray("[SIOPS]\xF3\xCB" "E\nIBGE=431234\r\nBimestre=6\n"));
    EXPECT_EQ(readAll(one), readAll(many));
}

TEST(IniFile, WritingKeepsTheFileEncoding)
{
    QTemporaryDir dir;
    const QString cp = dir.filePath(QStringLiteral("cp.ini")), utf8 = dir.filePath(QStringLiteral("utf8.ini"));
    // The file without a BOM is read as Windows-1252 and the other as UTF-8. The added CAMINHO
    // line must be encoded like the rest of its file, and the BOM must survive the rewrite.
    writeBytes(cp, "[SIOPS]\r\nNOME=Jo\xE3o\r\n");
    writeBytes(utf8, "\xEF\xBB\xBF[SIOPS]\r\nNOME=Jo\xC3\xA3o\r\n");
    IniFile(cp).writeString(QStringLiteral("SIOPS"), QStringLiteral("CAMINHO"), QStringLiteral("C:\\Saúde\\"));
    IniFile(utf8).writeString(QStringLiteral("SIOPS"), QStringLiteral("CAMINHO"), QStringLiteral("C:\\Saúde\\"));
    EXPECT_EQ(readAll(cp), QByteArray("[SIOPS]\r\nNOME=Jo\xE3o\r\nCAMINHO=C:\\Sa\xFA" "de\\\r\n"));
    EXPECT_EQ(readAll(utf8), QByteArray("\xEF\xBB\xBF[SIOPS]\r\nNOME=Jo\xC3\xA3o\r\nCAMINHO=C:\\Sa\xC3\xBA" "de\\\r\n"));
}

TEST(IniFile, UnwritableFileRaisesAnErrorNamingIt)
{
    QTemporaryDir dir;
    // A regular file stands where a folder is needed, so the file below it cannot be created on
    // any platform.
    const QString blocker = dir.filePath(QStringLiteral("arquivo"));
    writeBytes(blocker, "x");
    const QString path = blocker + QStringLiteral("/SIOPSZOPA.INI");
    try {
        IniFile(path).writeString(QStringLiteral("SIOPS"), QStringLiteral("EMPRESA"), QStringLiteral("1"));
        FAIL() << "wrote below a regular file";
    } catch (const GeneralError &e) {
        // The message carries the path with native separators.
        EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(path))) << e.text().toStdString();
    }
}

// A line break or another control character in a key or value would end the
// line and start another key: the write is refused, naming the key, and the
// file keeps every byte.
TEST(IniFile, ControlCharactersAreRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SIOPSZOPA.INI"));
    const QByteArray before = "[SIOPS]\r\nCAMINHO=/srv/siops/\r\n";
    writeBytes(path, before);
    const IniFile ini(path);
    const struct {
        const char *name;
        QString key;
        QString value;
        QString named;
    } cases[] = {
        {"line feed", QStringLiteral("EMPRESA"), QStringLiteral("1\nCAMINHO=/elsewhere/"), QStringLiteral("EMPRESA")},
        {"carriage return", QStringLiteral("CAMINHO"), QStringLiteral("/x\r[OUTRA]"), QStringLiteral("CAMINHO")},
        {"NUL", QStringLiteral("IBGE"), QStringLiteral("431234") + QChar(0) + QStringLiteral("9"), QStringLiteral("IBGE")},
        {"tab", QStringLiteral("VERSAO"), QStringLiteral("1.3\t0"), QStringLiteral("VERSAO")},
        {"C1 control", QStringLiteral("NOME"), QStringLiteral("Fundo") + QChar(0x85), QStringLiteral("NOME")},
        {"line feed in the key", QStringLiteral("X\nCAMINHO"), QStringLiteral("/y/"),
         QStringLiteral("uma chave da seção SIOPS")},
    };
    for (const auto &c : cases) {
        try {
            // A valid EMPRESA comes first in each batch. The whole list is checked before anything
            // is written, so not even that key may reach the file.
            ini.writeStrings(QStringLiteral("SIOPS"), {{QStringLiteral("EMPRESA"), QStringLiteral("2")}, {c.key, c.value}});
            ADD_FAILURE() << c.name << ": written";
        } catch (const IniValueError &e) {
            // For a bad value the error names the key; for a bad key it names the section instead.
            EXPECT_EQ(e.key(), c.named) << c.name;
            // The same wording is used for tab, NUL and C1 characters, not only for line breaks.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("O valor de %1 contém uma quebra de linha").arg(c.named)))
                << qPrintable(e.text());
        }
        EXPECT_EQ(readAll(path), before) << c.name;
    }
    // Accents and the characters paths use are plain text.
    ini.writeString(QStringLiteral("SIOPS"), QStringLiteral("NOME"), QStringLiteral("Fundo Municipal de Saúde; C:\\SIOPS"));
    // The same IniFile object reads back what it just wrote.
    EXPECT_EQ(ini.readString(QStringLiteral("SIOPS"), QStringLiteral("NOME")),
              QStringLiteral("Fundo Municipal de Saúde; C:\\SIOPS"));
}
