/*
 * Reads a SIOPS catalogue data packet into an in-memory table of five text columns. The load
 * rejects a file that lacks a column, has no lines, or holds a control character outside
 * DESCRICAO. It also builds a prefix index over the CODIGO of every line whose CHAVE begins with
 * "#". The order and the visible lines are then set by orderByCodigo/keepFileOrder and by two
 * filters kept as members: each setter stores its value and calls applyFilters, which rebuilds one
 * predicate from both. isValidStoredCode reads only the index, so sorting and filtering never
 * change its answer.
 */
#include "catalogue.h"

#include "config/installation_config.h"
#include "db/data_packet.h"
#include "errors/app_error.h"

QString SiopsCatalogue::fileName(Kind kind)
{
    switch (kind) {
    case Kind::Receita2017: return QStringLiteral("SIOPS_RECEITA_2017.XML");
    case Kind::Despesa2017: return QStringLiteral("SIOPS_DESPESA_2017.XML");
    case Kind::DespesaSub2017: return QStringLiteral("SIOPS_DESPESA_SUB_2017.XML");
    case Kind::Receita2016: return QStringLiteral("SIOPS_RECEITA_2016.XML");
    case Kind::Despesa2016: return QStringLiteral("SIOPS_DESPESA_2016.XML");
    case Kind::DespesaSub2016: return QStringLiteral("SIOPS_DESPESA_SUB_2016.XML");
    }
    // Reached only for a value outside the enum; the empty name makes path() give the bare folder.
    return {};
}

QString SiopsCatalogue::path(const InstallationConfig &config, Kind kind)
{
    return config.RetornaPasta(QStringLiteral("TD")) + fileName(kind);
}

QVector<FieldDef> SiopsCatalogue::columns()
{
    return {
        {QStringLiteral("TIPO"), FieldType::String, 30},
        {QStringLiteral("CODIGO"), FieldType::String, 30},
        {QStringLiteral("DESCRICAO"), FieldType::String, 255},
        {QStringLiteral("CHAVE"), FieldType::String, 30},
        {QStringLiteral("TAG"), FieldType::String, 30},
    };
}

SiopsCatalogue SiopsCatalogue::load(const QString &path)
{
    const QVector<FieldDef> cols = columns();
    QStringList names;
    for (const FieldDef &c : cols)
        names << c.name;
    // Only the five columns are kept, whatever else the file declares.
    const MemTable file = loadDataPacket(path, names);
    // source[c] is the file's field index for catalogue column c; this relies on columns() listing
    // the fields in the order of the Column enum.
    int source[5];
    for (int c = 0; c < 5; ++c) {
        source[c] = file.fieldIndex(cols[c].name);
        if (source[c] < 0)
            throw DatasetError(QStringLiteral("%1: Field '%2' not found").arg(path, cols[c].name));
    }

    // A catalogue without lines would pass for a section with nothing to
    // declare and remove the value file of the run before.
    if (file.recordCount() == 0)
        throw DatasetError(QStringLiteral("Erro ao ler o arquivo \"%1\": o catálogo não tem nenhuma linha (ROWDATA "
                                          "vazio). Faça uma Atualização do Módulo \"Arquivos Auxiliares (Quetral)\"")
                               .arg(path));

    SiopsCatalogue cat;
    cat.m_path = path;
    QStringList keyed;
    cat.m_table.define(cols);
    for (int r = 0; r < file.recordCount(); ++r) {
        MemTable::Row row(5);
        for (int c = 0; c < 5; ++c) {
            const QVariant v = file.recordValue(r, source[c]);
            // A NULL in the file leaves the cell an invalid QVariant rather than an empty string.
            if (!v.isValid())
                continue;
            const QString text = v.toString();
            // These values go into the import tables and value files as they are.
            if (c != Descricao)
                for (const QChar ch : text)
                    if (ch.unicode() < 0x20)
                        throw DatasetError(QStringLiteral("Erro ao ler o arquivo \"%1\": o campo %2 da linha %3 tem um "
                                                          "caractere de controle (código %4)")
                                               .arg(path, cols[c].name)
                                               .arg(r + 1)
                                               .arg(ch.unicode()));
            row[c] = text;
        }
        // Duplicate codes may be collected here; the index stores each leading part once anyway.
        if (row[Chave].toString().startsWith(QLatin1Char('#')))
            keyed.push_back(row[Codigo].toString());
        cat.m_table.appendRow(row);
    }
    // The loaded lines become the table's base content rather than pending changes.
    cat.m_table.mergeChangeLog();
    cat.m_keyedCodes = PrefixIndex(keyed);
    return cat;
}

void SiopsCatalogue::orderByCodigo()
{
    m_table.setSortFields({QStringLiteral("CODIGO")});
}

void SiopsCatalogue::keepFileOrder()
{
    m_table.clearSort();
}

void SiopsCatalogue::setPrefixFilter(const QString &prefix)
{
    m_prefix = prefix;
    applyFilters();
}

void SiopsCatalogue::setDescriptionFilter(const QString &text)
{
    // The key is computed once here, so the predicate only computes the key of each line's
    // description.
    m_description = searchKey(text);
    applyFilters();
}

QString SiopsCatalogue::searchKey(const QString &text)
{
    // Decomposed, an accented letter is its base letter and a combining mark.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    // Letters such as ç also decompose into a base letter and a mark, so "ç" matches "C".
    for (const QChar c : decomposed)
        if (!c.isMark())
            key += c;
    return key.toUpper();
}

void SiopsCatalogue::clearFilters()
{
    m_prefix.clear();
    m_description.clear();
    applyFilters();
}

void SiopsCatalogue::applyFilters()
{
    // With both filters empty the filter is removed rather than replaced by one that accepts every
    // line.
    if (m_prefix.isEmpty() && m_description.isEmpty()) {
        m_table.clearFilter();
        return;
    }
    // The values are captured by copy, so changing m_prefix later has no effect until applyFilters
    // runs again; an empty prefix makes startsWith true for every line.
    m_table.setFilter([prefix = m_prefix, description = m_description](const MemTable::Row &r) {
        return r[Codigo].toString().startsWith(prefix)
            && (description.isEmpty() || searchKey(r[Descricao].toString()).contains(description));
    });
}

bool SiopsCatalogue::isTitleLine(const MemTable &t, int row)
{
    // Columns are found by name, so these predicates work on any table carrying TAG and CHAVE.
    return t.text(row, QStringLiteral("TAG")).isEmpty();
}

bool SiopsCatalogue::isGroupingLine(const MemTable &t, int row)
{
    return t.text(row, QStringLiteral("CHAVE")) == QLatin1String("N");
}

bool SiopsCatalogue::isValidStoredCode(const QString &code) const
{
    // An empty code gives false, because hasCodeStartingWith rejects empty text.
    return m_keyedCodes.hasCodeStartingWith(code);
}
