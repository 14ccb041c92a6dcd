#pragma once

#include <QString>

class QPlainTextEdit;

// The error log of a generation window (the hidden Memo1): problem and
// solution blocks framed by 67-character lines.
//
// TIPO "P": the PROBLEMA line, then MSG. TIPO "S": the SOLUCAO line, MSG, a
// dashed line and an empty line. Any other TIPO appends nothing.
void ESCREVE_ERRO(QPlainTextEdit *Memo1, const QString &MSG, const QString &TIPO);

// A plain text box in Courier New (the log and the error report window).
void useCourierNew(QPlainTextEdit *memo);
