/*
 * Writes error-log blocks into a text box line by line and sets log boxes to a fixed-pitch font.
 */
#include "error_log.h"

#include "generation/output/reconciliation.h"

#include <QFont>
#include <QPlainTextEdit>

void ESCREVE_ERRO(QPlainTextEdit *Memo1, const QString &MSG, const QString &TIPO)
{
    // Each line errorLogLines returns becomes its own paragraph, in the order returned.
    for (const QString &line : errorLogLines(MSG, TIPO))
        Memo1->appendPlainText(line);
}

void useCourierNew(QPlainTextEdit *memo)
{
    // Courier New where installed, else the system's fixed-pitch font.
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    font.setFixedPitch(true);
    memo->setFont(font);
}
