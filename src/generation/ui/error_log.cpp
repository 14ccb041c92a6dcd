#include "error_log.h"

#include <QFont>
#include <QPlainTextEdit>

void ESCREVE_ERRO(QPlainTextEdit *Memo1, const QString &MSG, const QString &TIPO)
{
    if (TIPO == QLatin1String("P")) {
        Memo1->appendPlainText(QString(22, QLatin1Char('=')) + QStringLiteral(" PROBLEMA ") + QString(35, QLatin1Char('=')));
        Memo1->appendPlainText(MSG);
    } else if (TIPO == QLatin1String("S")) {
        Memo1->appendPlainText(QStringLiteral("SOLUCAO: ") + QString(58, QLatin1Char('-')));
        Memo1->appendPlainText(MSG);
        Memo1->appendPlainText(QString(67, QLatin1Char('-')));
        Memo1->appendPlainText(QString());
    }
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
