#pragma once

#include "db/bimester.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The collector's deadline of each period of an exercise. By default the 30th
// day after the bimester's last day (the federal rule for transmitting and
// homologating each bimester); the annual run has none by default. An
// ordinance that extends a deadline is entered in the parameter file
// (SIOPSZOPA.INI, section SIOPS): PRAZO_1 ... PRAZO_6, PRAZO_ANUAL, as
// dd/mm/yyyy, each replacing its default.
class Deadlines {
public:
    // The defaults of the year.
    explicit Deadlines(int year);
    // The defaults of the year with the parameter file's keys applied. A key
    // that is not a date keeps the default and is named in problems().
    static Deadlines read(const QString &parameterFile, int year);

    // The default of a bimester of the year: its last day plus 30 days.
    static QDate standard(const Bimester &bimester, int year);

    int year() const { return m_year; }
    // Invalid for a bimester not chosen.
    QDate of(const Bimester &bimester) const;
    // Invalid when the parameter file sets none.
    QDate annual() const { return m_annual; }
    // The keys that could not be read, each as a sentence for the user.
    const QStringList &problems() const { return m_problems; }
    // Whether the key of the bimester could not be read.
    bool unreadable(const Bimester &bimester) const;

private:
    int m_year = 0;
    QDate m_bimesters[6];
    bool m_unreadable[6] = {};
    QDate m_annual;
    QStringList m_problems;
};

// A deadline against today: "30/03/2017 (faltam 12 dias)", "30/03/2017 (último
// dia)" or "prazo encerrado em 30/03/2017"; empty for an invalid date.
QString deadlineText(const QDate &deadline, const QDate &today);

// The note beside a bimester's deadline whose key could not be read:
// "PRAZO_3 ilegível no SIOPSZOPA.INI, vale o prazo padrão".
QString unreadableDeadlineNote(const Bimester &bimester);

// The bimonthly window's line under the bimester list: "Prazo no coletor: "
// and the deadline against today, saying when its key could not be read.
QString bimesterDeadlineLine(const Deadlines &deadlines, const Bimester &bimester, const QDate &today);
