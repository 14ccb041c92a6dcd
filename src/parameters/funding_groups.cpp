/*
 * Reads the funding groups and the stored choice, writes or clears that choice, and converts
 * between the stored text and per-entry check marks.
 */
#include "funding_groups.h"

#include "db/fb_connection.h"
#include "db/mem_table.h"

QStringList fundingGroupEntries(FbConnection &conexao)
{
    // The inner join keeps only groups that a RECDIS row uses and that exist in VINGRUPO; DISTINCT
    // lists each group once.
    const MemTable groups = conexao.query(QStringLiteral(
        "SELECT DISTINCT RECDIS.VINGRUPO, VINGRUPO.VINGRUPONOME FROM RECDIS INNER JOIN VINGRUPO ON "
        "VINGRUPO.VINGRUPO = RECDIS.VINGRUPO ORDER BY RECDIS.VINGRUPO"));
    QStringList entries;
    for (int r = 0; r < groups.rowCount(); ++r)
        entries << groups.text(r, QStringLiteral("VINGRUPO")) + QStringLiteral(" - ")
                       + groups.text(r, QStringLiteral("VINGRUPONOME"));
    return entries;
}

QString storedFundingChoice(FbConnection &conexao)
{
    // A CADCLI table with no rows also gives an empty text; with several rows only the first is
    // read.
    const MemTable t = conexao.query(
        QStringLiteral("SELECT COALESCE(CADCLI.SIOPS_VINCULO,'') AS SIOPS_VINCULO FROM CADCLI"));
    return t.isEmpty() ? QString() : t.text(0, QStringLiteral("SIOPS_VINCULO"));
}

void storeFundingChoice(FbConnection &conexao, const QString &choice)
{
    if (choice.isEmpty())
        return;
    // The text is bound, never pasted into the statement.
    conexao.execute(QStringLiteral("UPDATE CADCLI SET SIOPS_VINCULO = :SIOPS_VINCULO"),
                    {{QStringLiteral("SIOPS_VINCULO"), choice}});
}

void clearFundingChoice(FbConnection &conexao)
{
    conexao.execute(QStringLiteral("UPDATE CADCLI SET SIOPS_VINCULO = NULL"));
}

QVector<bool> checkedByChoice(const QStringList &entries, const QString &choice)
{
    QVector<bool> checked(entries.size(), false);
    // Steps by three, and the bound drops a trailing partial unit. Example: "201202" checks
    // entries beginning "201" and "202", while "2012" checks only "201".
    for (qsizetype at = 0; at + 3 <= choice.size(); at += 3) {
        const QString unit = choice.mid(at, 3);
        for (qsizetype e = 0; e < entries.size(); ++e)
            if (entries[e].left(3) == unit)
                checked[e] = true;
    }
    return checked;
}

QString choiceOf(const QStringList &entries, const QVector<bool> &checked)
{
    QString text;
    // Entries past the end of checked count as unchecked.
    for (qsizetype e = 0; e < entries.size() && e < checked.size(); ++e)
        if (checked[e])
            text += entries[e].left(3);
    return text;
}
