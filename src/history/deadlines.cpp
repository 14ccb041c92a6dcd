/*
 * Builds an exercise's collector deadlines: six bimester dates, each defaulting to thirty days
 * after the bimester's period end, plus an annual date that only the parameter file can set.
 * read() starts from the constructor's defaults and applies dd/MM/yyyy keys from the file's SIOPS
 * section. A blank key keeps the default silently. An unparsable key also keeps it, but records a
 * sentence in m_problems and, for a bimester, sets its unreadable flag. The free functions render
 * a deadline relative to today, and return an empty string when the date is invalid.
 */
#include "deadlines.h"

#include "config/ini_file.h"

namespace {

// Used both to parse the parameter file's keys and to print dates, so messages show a date in the
// form its key takes.
const QString DateFormat = QStringLiteral("dd/MM/yyyy");

QString dateText(const QDate &date) { return date.toString(DateFormat); }

} // namespace

Deadlines::Deadlines(int year) : m_year(year)
{
    // Bimester numbers 1..6 map to slots 0..5; a bimester whose period end is invalid leaves its
    // slot invalid.
    for (int n = 1; n <= 6; ++n)
        m_bimesters[n - 1] = standard(Bimester::fromNumber(n), year);
}

QDate Deadlines::standard(const Bimester &bimester, int year)
{
    const QDate end = bimester.periodEnd(year);
    // Example: a period end of 28/02/2017 gives 30/03/2017.
    return end.isValid() ? end.addDays(30) : QDate();
}

Deadlines Deadlines::read(const QString &parameterFile, int year)
{
    Deadlines d(year);
    const IniFile ini(parameterFile);
    // Reports a key that is set but is not a date; the default stands.
    const auto key = [&](const QString &name, const QDate &standing, bool *unreadable) {
        const QString value = ini.readString(QStringLiteral("SIOPS"), name).trimmed();
        // The value is trimmed first, so a key holding only spaces counts as unset.
        if (value.isEmpty())
            return standing;
        const QDate date = QDate::fromString(value, DateFormat);
        if (date.isValid())
            return date;
        if (unreadable)
            *unreadable = true;
        // The wording depends on whether there is a default to fall back on; PRAZO_ANUAL always
        // starts without one.
        d.m_problems << (standing.isValid()
                             ? QStringLiteral("%1 = \"%2\" no SIOPSZOPA.INI não é uma data dd/mm/aaaa: vale o prazo "
                                              "padrão, %3.")
                                   .arg(name, value, dateText(standing))
                             : QStringLiteral("%1 = \"%2\" no SIOPSZOPA.INI não é uma data dd/mm/aaaa: prazo não "
                                              "informado.")
                                   .arg(name, value));
        return standing;
    };
    for (int n = 1; n <= 6; ++n)
        d.m_bimesters[n - 1] = key(QStringLiteral("PRAZO_%1").arg(n), d.m_bimesters[n - 1], &d.m_unreadable[n - 1]);
    // The annual deadline starts invalid, so an unreadable PRAZO_ANUAL is reported as "prazo não
    // informado" and stays invalid.
    d.m_annual = key(QStringLiteral("PRAZO_ANUAL"), QDate(), nullptr);
    return d;
}

QDate Deadlines::of(const Bimester &bimester) const
{
    const int n = bimester.number();
    // Numbers outside 1..6, such as a bimester not chosen, give an invalid date instead of
    // indexing past the array.
    return n >= 1 && n <= 6 ? m_bimesters[n - 1] : QDate();
}

bool Deadlines::unreadable(const Bimester &bimester) const
{
    const int n = bimester.number();
    return n >= 1 && n <= 6 && m_unreadable[n - 1];
}

QString deadlineText(const QDate &deadline, const QDate &today)
{
    if (!deadline.isValid())
        return {};
    // Negative once today is past the deadline. Example: today 18/03/2017 and deadline 30/03/2017
    // give 12, shown as "faltam 12 dias".
    const qint64 left = today.daysTo(deadline);
    if (left < 0)
        return QStringLiteral("prazo encerrado em ") + dateText(deadline);
    if (left == 0)
        return dateText(deadline) + QStringLiteral(" (último dia)");
    return dateText(deadline)
        + (left == 1 ? QStringLiteral(" (falta 1 dia)") : QStringLiteral(" (faltam %1 dias)").arg(left));
}

QString bimesterDeadlineLine(const Deadlines &deadlines, const Bimester &bimester, const QDate &today)
{
    const QDate deadline = deadlines.of(bimester);
    // No line at all when the bimester has no valid deadline.
    if (!deadline.isValid())
        return {};
    QString line = QStringLiteral("Prazo no coletor: ") + deadlineText(deadline, today);
    if (deadlines.unreadable(bimester))
        line += QStringLiteral(" - ") + unreadableDeadlineNote(bimester);
    return line;
}

QString unreadableDeadlineNote(const Bimester &bimester)
{
    return QStringLiteral("PRAZO_%1 ilegível no SIOPSZOPA.INI, vale o prazo padrão").arg(bimester.number());
}
