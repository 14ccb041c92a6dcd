/*
 * Exercises CodeLookup, which is built on a catalogue path. search(code, description) filters the
 * lines, table() exposes the result, and loads() counts how many times the file was read.
 * writeCatalogue writes the first n entries of kLines, with empty values written as null. The
 * first test runs every search on one lookup object. The second test rewrites and then deletes the
 * file to show when the lookup reads it again and what happens when it is gone.
 */
#include "relationship/code_lookup.h"

#include "generation/qt_printers.h"

#include "db/data_packet.h"
#include "errors/app_error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Lines in supplier order, with the characters a filter expression would
// read as wildcards or quotes.
const char *const kLines[][5] = {
    {"T", "1000000000", "RECEITAS CORRENTES", "N", ""},
    {"A", "1721330000", "Transferências do Sistema Único de Saúde - SUS", "#R1", "#L1"},
    {"A", "1112020000", "Imposto Predial", "#R2", "#L2"},
    {"A", "1325010000", "Remuneração 10% sobre depósitos", "#R3", "#L3"},
    {"A", "1325020000", "Remuneração 10 x sobre aplicações", "#R4", "#L4"},
    {"A", "1990010000", "Taxa da Estrada D'Água", "#R5", "#L5"},
    {"A", "1990020000", "Conta_Especial", "#R6", "#L6"},
    {"A", "1990030000", "Conta Especial", "#R7", "#L7"},
};

// Writes the first `lines` entries of kLines, so `lines` must not exceed eight.
void writeCatalogue(const QString &path, int lines)
{
    MemTable t(SiopsCatalogue::columns());
    for (int i = 0; i < lines; ++i) {
        MemTable::Row row;
        for (const char *v : kLines[i])
            row << (*v ? QVariant(QString::fromUtf8(v)) : QVariant());
        t.appendRow(row);
    }
    saveDataPacket(t, path);
}

// Codes of the current search result, in table order.
QStringList codes(const CodeLookup &lookup)
{
    QStringList out;
    for (int r = 0; r < lookup.table().rowCount(); ++r)
        out << lookup.table().text(r, QStringLiteral("CODIGO"));
    return out;
}

} // namespace

TEST(CodeLookup, SearchesByCodePrefixAndDescription)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SIOPS_RECEITA_2017.XML"));
    writeCatalogue(path, 8);
    CodeLookup lookup(path);

    struct Case {
        const char *code, *description;
        QStringList expected;
    };
    // Each search replaces the previous one. "10%" finds only the "10%" line and not "10 x", and
    // "_" finds "Conta_Especial" but not "Conta Especial", so neither character acts as a
    // wildcard.
    const Case cases[] = {
        // Nothing typed: the whole catalogue in file order.
        {"", "", {"1000000000", "1721330000", "1112020000", "1325010000", "1325020000", "1990010000", "1990020000",
                  "1990030000"}},
        {"13", "", {"1325010000", "1325020000"}},
        {"1", "REMUNERAÇÃO", {"1325010000", "1325020000"}},
        // Accents and case are both ignored, either way round.
        {"", "saúde", {"1721330000"}},
        {"", "ÚNICO DE SAÚ", {"1721330000"}},
        {"", "saude", {"1721330000"}},
        {"", "unico de sau", {"1721330000"}},
        {"", "remuneracao", {"1325010000", "1325020000"}},
        {"", "agua", {"1990010000"}},
        // "%", "_" and a quote are the characters themselves.
        {"", "10%", {"1325010000"}},
        {"", "_", {"1990020000"}},
        {"", "d'água", {"1990010000"}},
        {"", "'", {"1990010000"}},
        {"2", "", {}},
    };
    for (const Case &c : cases) {
        lookup.search(QString::fromUtf8(c.code), QString::fromUtf8(c.description));
        EXPECT_EQ(c.expected, codes(lookup)) << c.code << " / " << c.description;
    }
    // Fourteen searches on an unchanged file read it only once.
    EXPECT_EQ(1, lookup.loads());
}

TEST(CodeLookup, ReadsTheFileAgainWhenItChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SIOPS_RECEITA_2017.XML"));
    writeCatalogue(path, 3);
    CodeLookup lookup(path);
    lookup.search(QStringLiteral("1"), QString());
    EXPECT_EQ(3, lookup.table().rowCount());

    // The file is rewritten with five lines, and the next search reads it again.
    writeCatalogue(path, 5);
    lookup.search(QStringLiteral("1"), QString());
    EXPECT_EQ(5, lookup.table().rowCount());
    EXPECT_EQ(2, lookup.loads());

    QFile::remove(path);
    // Once the file is gone, the next search throws rather than keep the old table.
    EXPECT_THROW(lookup.search(QString(), QString()), DatasetError);
}
