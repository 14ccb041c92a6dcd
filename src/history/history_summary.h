#pragma once

#include "history_entry.h"

#include <QByteArray>

// The summary file of a history entry (RESUMO.TXT) and the line of a refused
// or failed run: Windows-1252 text with CR LF line ends, like the value files,
// read by people and read back by the program. One "Chave: valor" per line;
// a file per line as "Arquivo: NOME; N bytes; SHA-256 HEX[; N linhas; total V]".
// A summary proves itself whole: its second line names its format and its
// last says how many files it lists, so a cut at any byte is read as damaged,
// never as a smaller run. Summaries written before that have neither line
// and are read as they are.
namespace history_summary {

QByteArray summary(const HistoryEntry &entry);
QByteArray failureLine(const HistoryEntry &entry);

// The entry a summary or a failure line describes; problem is set when the
// text is not one the program wrote.
HistoryEntry readSummary(const QString &id, const QByteArray &bytes);
HistoryEntry readFailureLine(const QString &id, const QByteArray &bytes);

} // namespace history_summary
