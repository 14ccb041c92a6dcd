#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// A bimester of the exercise as the user chose it: built once where the
// choice is made (the window's list, siops-gerar's --bimestre) and passed
// down as it is. Nothing chosen and a number past the sixth can be held, so
// that the run refuses them with the messages users know; everything else
// below asks only a chosen bimester of 1 to 6.
class Bimester {
public:
    Bimester() = default;   // nothing chosen
    // By the list's index: -1 nothing chosen, 0 the first bimester.
    static Bimester fromIndex(int index) { return fromNumber(index + 1); }
    // By its number, 1 to 6 (0 or less: nothing chosen).
    static Bimester fromNumber(int number);

    // The six items of the bimester list (cboReferencia), in order.
    static const QStringList &labels();

    bool isChosen() const { return m_number > 0; }
    bool isPastSixth() const { return m_number > 6; }
    bool isSixth() const { return m_number == 6; }
    int number() const { return m_number; }
    int index() const { return m_number - 1; }

    // The list's item: "1º Bimestre (Janeiro -  Fevereiro)".
    QString label() const;
    // As the run history names it: "6º bimestre".
    QString period() const;
    // The last day of its second month in the year.
    QDate periodEnd(int year) const;
    // Its code in the value files' names: "_1712" ... "_1702".
    QString fileCode() const;

    friend bool operator==(const Bimester &, const Bimester &) = default;

private:
    explicit Bimester(int number) : m_number(number) {}
    int m_number = 0;
};
