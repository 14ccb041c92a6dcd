#pragma once

#include "prefix_index.h"
#include "db/mem_table.h"

#include <QString>
#include <QStringList>

class InstallationConfig;

// A SIOPS code catalogue: the lines of one SIOPS form read from a data-packet
// file installed in the shared-tables folder ("TD"). Read-only: the
// valid-code index reflects the file as loaded.
class SiopsCatalogue {
public:
    enum class Kind { Receita2017, Despesa2017, DespesaSub2017, Receita2016, Despesa2016, DespesaSub2016 };
    // Column indexes of table().
    enum Column { Tipo = 0, Codigo = 1, Descricao = 2, Chave = 3, Tag = 4 };

    // "SIOPS_RECEITA_2017.XML" and the like.
    static QString fileName(Kind kind);
    // RetornaPasta("TD") + fileName(kind); may create the folder as "TD" does.
    static QString path(const InstallationConfig &config, Kind kind);
    // TIPO(30) CODIGO(30) DESCRICAO(255) CHAVE(30) TAG(30), all text.
    static QVector<FieldDef> columns();

    // Loads the file into the five columns (bound by name, any letter case;
    // further columns ignored), in file order, no filter. Throws DatasetError
    // naming the file: "Table does not exist. File: <path>" when missing,
    // "<path>: Field 'TAG' not found" when a column lacks, a catalogue
    // without lines, or the data-packet reader's text for a malformed or
    // truncated file or a value with a control character. Memory follows the
    // five columns, whatever else the file declares.
    static SiopsCatalogue load(const QString &path);

    const QString &sourcePath() const { return m_path; }
    MemTable &table() { return m_table; }
    const MemTable &table() const { return m_table; }

    // Ascending CODIGO compared as text; keepFileOrder() undoes it.
    void orderByCodigo();
    void keepFileOrder();
    // The two filters combine; each replaces its own earlier value.
    // Lines whose CODIGO begins with the prefix (case-sensitive); empty keeps all.
    void setPrefixFilter(const QString &prefix);
    // Lines whose DESCRICAO contains the text, both compared through
    // searchKey() (case and accents ignored); empty keeps all.
    void setDescriptionFilter(const QString &text);
    // The text upper-cased without its accents: "saúde", "Saude" and "SAÚDE"
    // give "SAUDE" (accountants type descriptions either way).
    static QString searchKey(const QString &text);
    void clearFilters();

    // Predicates on a row of any table with the catalogue's columns (by name).
    // Title line: TAG empty (never a relationship target).
    static bool isTitleLine(const MemTable &t, int row);
    // Grouping line: CHAVE is "N".
    static bool isGroupingLine(const MemTable &t, int row);

    // A stored relationship code is valid when some line's CODIGO begins with
    // it and that line's CHAVE begins with "#" (both case-sensitive). An empty
    // code is never valid. One hash lookup in an index built at load.
    bool isValidStoredCode(const QString &code) const;

private:
    void applyFilters();

    QString m_path;
    MemTable m_table;
    PrefixIndex m_keyedCodes;   // CODIGO of the lines whose CHAVE begins with "#"
    QString m_prefix;
    QString m_description;      // as searchKey() gives it
};
