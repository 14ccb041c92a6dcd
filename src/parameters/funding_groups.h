#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class FbConnection;

// The funding-source groups ("Grupos de Vinculos") whose expenses count as
// paid with earmarked resources, and the choice stored in the client record
// (CADCLI.SIOPS_VINCULO): one three-character unit per chosen group, written
// one after another in list order. A unit is the first three characters of
// the group's list entry ("201 - Impostos..." gives "201"). No generation
// step reads the choice.

// The list entries: group code, " - ", group name, one per group used by a
// revenue account, in ascending group code.
QStringList fundingGroupEntries(FbConnection &conexao);

// The stored choice ("" for NULL).
QString storedFundingChoice(FbConnection &conexao);
// Stores the text as a bound parameter on every CADCLI row; an empty text
// stores nothing and keeps the earlier choice.
void storeFundingChoice(FbConnection &conexao, const QString &choice);
// Removes the stored choice (NULL).
void clearFundingChoice(FbConnection &conexao);

// Which entries the stored text checks: every entry whose first three
// characters equal one of its complete units (a final unit of fewer than
// three characters is ignored; a unit may check several entries).
QVector<bool> checkedByChoice(const QStringList &entries, const QString &choice);
// The text for the checked entries: their first three characters in list order.
QString choiceOf(const QStringList &entries, const QVector<bool> &checked);
