/*
 * Holds the chosen bimester as a number, where 0 means nothing chosen. The list labels, the file
 * codes and the period end are each looked up by index only when the number is 1 to 6.
 */
#include "bimester.h"

#include "shared_ops.h"

namespace {

bool inExercise(int number) { return number >= 1 && number <= 6; }

} // namespace

// Zero or less becomes 0 (nothing chosen); numbers past six are kept, so isPastSixth can see them.
Bimester Bimester::fromNumber(int number) { return Bimester(number > 0 ? number : 0); }

const QStringList &Bimester::labels()
{
    static const QStringList items = {
        QStringLiteral("1º Bimestre (Janeiro -  Fevereiro)"),
        QStringLiteral("2º Bimestre (Março - Abril)"),
        QStringLiteral("3º Bimestre (Maio - Junho)"),
        QStringLiteral("4º Bimestre (Julho - Agosto)"),
        QStringLiteral("5º Bimestre (Setembro - Outubro)"),
        QStringLiteral("6º Bimestre (Novembro - Dezembro)"),
    };
    return items;
}

QString Bimester::label() const { return inExercise(m_number) ? labels().at(index()) : QString(); }

QString Bimester::period() const
{
    return isChosen() ? QStringLiteral("%1º bimestre").arg(m_number) : QStringLiteral("bimestre não escolhido");
}

QDate Bimester::periodEnd(int year) const
{
    if (!inExercise(m_number))
        return {};
    // The second month is twice the number: bimester 3 ends on the last day of June, as given by
    // UltimoDiaMes(6, year).
    const int month = 2 * m_number;
    return QDate(year, month, UltimoDiaMes(month, year));
}

QString Bimester::fileCode() const
{
    static const char *const codes[] = {"_1712", "_1714", "_1701", "_1718", "_1720", "_1702"};
    // Numbers outside 1 to 6 give an empty code rather than indexing past the table.
    return inExercise(m_number) ? QLatin1String(codes[index()]) : QString();
}
