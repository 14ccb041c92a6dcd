/*
 * Writes and reads back the two text forms of a history entry: the multi-line summary of a
 * published run, and the single separator-joined line of a refused or failed run. Both are
 * Windows-1252 with CR LF ends. summary() emits fixed keys, then optional Bimestre and Exercício
 * lines, one Arquivo line per file and a closing count. readSummary() matches keys in any order,
 * checks the closing count against the Arquivo lines it saw, and fills the typed period fields
 * through periodValues. Free-text fields such as user and municipality go through oneLine before
 * writing.
 */
#include "history_summary.h"

#include "value_file_figures.h"

#include "files/date_time_text.h"
#include "files/windows1252.h"

#include <QRegularExpression>
#include <QStringList>

namespace history_summary {

namespace {

// Stands for an empty entity in both directions: summary() writes it, and readSummary() turns it
// back into an empty string.
const QString Consolidated = QStringLiteral("consolidado");
// Splits the failure line into fields. readFailureLine rejoins everything from the tenth field on,
// so a reason containing it comes back whole.
const QString Separator = QStringLiteral(" | ");
const QString Heading = QStringLiteral("Geração de arquivos do SIOPS");
// The second line of a summary that ends with its closing line. Earlier
// summaries have none: a cut can only take lines off the end, so it never
// removes this line and keeps the closing one.
const QString FormatLine = QStringLiteral("Formato do resumo: 2");
const QString Closing = QStringLiteral("Fim do resumo: %1 arquivo(s)");

// Line breaks and separators never reach a field: a reason of several lines
// is kept on one.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // simplified() trims the ends and collapses runs of whitespace, so "a\r\n\r\nb" becomes "a b".
    return text.simplified();
}

QByteArray encoded(const QStringList &lines)
{
    // Every line, the last included, ends with CR LF. readSummary relies on that trailing CR LF to
    // accept the closing line.
    return toWindows1252(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

QString fileLine(const HistoryFile &f)
{
    QString line = QStringLiteral("Arquivo: %1; %2 bytes; SHA-256 %3").arg(f.name).arg(f.size).arg(f.sha256);
    // lines is -1 for files that are not value files, so only value files get the count and total.
    if (f.lines >= 0)
        line += QStringLiteral("; %1 linhas; total %2").arg(f.lines).arg(formatCents(f.total));
    return line;
}

std::optional<HistoryFile> readFileLine(const QString &text)
{
    // The total has dot-grouped digits, a comma and two decimals, as in 1.234,56. The hash must be
    // exactly 64 lower-case hex digits, the form describeFile produces. The name group is greedy
    // and the pattern is anchored at both ends.
    static const QRegularExpression pattern(QStringLiteral(
        "^(.+); (\\d+) bytes; SHA-256 ([0-9a-f]{64})(?:; (\\d+) linhas; total (-?[0-9.]+,[0-9]{2}))?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    HistoryFile f;
    f.name = m.captured(1);
    f.size = m.captured(2).toLongLong();
    f.sha256 = m.captured(3);
    // The optional group is all or nothing, so the count and total are both present or both
    // absent.
    if (m.hasCaptured(4)) {
        f.lines = m.captured(4).toInt();
        // The summary's own format, read back exactly; a total that is no amount is no total.
        const ValueFileFigures total = ValueFileFigures::read(QByteArrayLiteral("0A;X;V0:[>") + m.captured(5).toLatin1() + "<];");
        // A total the value-file parser rejects makes the whole line unreadable, which readSummary
        // records as the entry's problem.
        if (!total.unreadable.isEmpty())
            return std::nullopt;
        f.total = total.total;
    }
    return f;
}

// The kind and period as values. Summaries of the earlier format, and the
// lines of refused runs, say them only as text ("bimestral" and "6º bimestre",
// "anual" and "2017"): read from it here and nowhere else.
void periodValues(RunDescription &run, bool published)
{
    // Any other kind leaves runKind unchanged, which is Unknown for a freshly read entry.
    if (run.kind == QLatin1String("bimestral"))
        run.runKind = RunKind::Bimonthly;
    else if (run.kind == QLatin1String("anual"))
        run.runKind = RunKind::Annual;
    // Skipped when a Bimestre line has already set the bimester; only the older text form is
    // parsed here.
    if (run.runKind == RunKind::Bimonthly && !run.bimester.isChosen()) {
        static const QRegularExpression pattern(QStringLiteral("^([1-6])º bimestre$"));
        const QRegularExpressionMatch m = pattern.match(run.period);
        if (m.hasMatch())
            run.bimester = Bimester::fromNumber(m.captured(1).toInt());
        // The bimonthly run publishes the 2017 exercise's files and refuses
        // every other exercise, so an older summary's set is of 2017.
        if (published && run.year == 0)
            run.year = 2017;
    }
    if (run.runKind == RunKind::Annual && run.year == 0) {
        // Only a period of exactly four digits becomes the year.
        static const QRegularExpression year(QStringLiteral("^\\d{4}$"));
        if (year.match(run.period).hasMatch())
            run.year = run.period.toInt();
    }
}

} // namespace

// The keys are written in a fixed order. readSummary matches them by key, so the order does not
// affect reading back.
QByteArray summary(const HistoryEntry &e)
{
    QStringList lines{
        Heading,
        FormatLine,
        QStringLiteral("Data e hora: ") + dateTimeText(e.when),
        QStringLiteral("Usuário: ") + oneLine(e.author.user),
        QStringLiteral("Computador: ") + oneLine(e.author.computer),
        QStringLiteral("Versão do programa: ") + oneLine(e.author.programVersion),
        QStringLiteral("Tipo: ") + e.run.kind,
        QStringLiteral("Período: ") + e.run.period,
        QStringLiteral("Município: ") + oneLine(e.run.municipality),
        QStringLiteral("Entidade: ") + (e.run.entity.isEmpty() ? Consolidated : oneLine(e.run.entity)),
        QStringLiteral("Versão do SIOPS: ") + oneLine(e.run.version),
        QStringLiteral("Pasta dos arquivos: ") + oneLine(e.run.outputFolder),
        QStringLiteral("Inconsistências: %1").arg(e.findings),
    };
    // Written only when set, so an entry without a chosen bimester or a year reads back without
    // them.
    if (e.run.bimester.isChosen())
        lines << QStringLiteral("Bimestre: %1").arg(e.run.bimester.number());
    if (e.run.year > 0)
        lines << QStringLiteral("Exercício: %1").arg(e.run.year);
    for (const HistoryFile &f : e.files)
        lines << fileLine(f);
    // The count must equal the number of Arquivo lines above; readSummary checks this for
    // summaries that carry the format line.
    lines << Closing.arg(e.files.size());
    return encoded(lines);
}

QByteArray failureLine(const HistoryEntry &e)
{
    // Ten fields in fixed positions, with the reason last and prefixed "motivo: ". readFailureLine
    // checks that prefix on the tenth field.
    return encoded({QStringList{dateTimeText(e.when), oneLine(e.author.user), oneLine(e.author.computer),
                                oneLine(e.author.programVersion), e.run.kind, e.run.period,
                                oneLine(e.run.municipality), oneLine(e.run.entity), oneLine(e.run.version),
                                QStringLiteral("motivo: ") + oneLine(e.failure)}
                        .join(Separator)});
}

HistoryEntry readSummary(const QString &id, const QByteArray &bytes)
{
    HistoryEntry e;
    e.id = id;
    // SkipEmptyParts drops the empty piece after the final CR LF, and any blank lines.
    QStringList lines = fromWindows1252(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lines.value(0) != Heading) {
        e.problem = QStringLiteral("resumo ilegível");
        return e;
    }
    // A summary of this format is whole only when it ends with its closing
    // line and lists as many files as that line says.
    const bool closed = lines.value(1) == FormatLine;
    qsizetype listed = -1;
    if (closed) {
        static const QRegularExpression closing(QStringLiteral("^Fim do resumo: (\\d+) arquivo\\(s\\)$"));
        if (const QRegularExpressionMatch m = closing.match(lines.constLast());
            m.hasMatch() && bytes.endsWith("\r\n")) {
            listed = m.captured(1).toLongLong();
            lines.removeLast();
        }
    }
    qsizetype fileLines = 0;
    // Skips the heading, and the format line when present. A line without ": " makes the whole
    // line the key with an empty value, and no key matches it.
    for (const QString &line : lines.mid(closed ? 2 : 1)) {
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        const QString key = line.left(colon);
        const QString value = colon < 0 ? QString() : line.mid(colon + 2);
        if (key == QLatin1String("Data e hora"))
            e.when = dateTimeFromText(value);
        else if (key == QStringLiteral("Usuário"))
            e.author.user = value;
        else if (key == QLatin1String("Computador"))
            e.author.computer = value;
        else if (key == QStringLiteral("Versão do programa"))
            e.author.programVersion = value;
        else if (key == QLatin1String("Tipo"))
            e.run.kind = value;
        else if (key == QStringLiteral("Período"))
            e.run.period = value;
        else if (key == QStringLiteral("Município"))
            e.run.municipality = value;
        else if (key == QLatin1String("Entidade"))
            e.run.entity = value == Consolidated ? QString() : value;
        else if (key == QStringLiteral("Versão do SIOPS"))
            e.run.version = value;
        else if (key == QLatin1String("Pasta dos arquivos"))
            e.run.outputFolder = value;
        else if (key == QStringLiteral("Inconsistências"))
            e.findings = value.toInt();
        else if (key == QLatin1String("Bimestre"))
            e.run.bimester = Bimester::fromNumber(value.toInt());
        else if (key == QStringLiteral("Exercício"))
            e.run.year = value.toInt();
        else if (key == QLatin1String("Arquivo")) {
            // Counts every Arquivo line, readable or not, against the number on the closing line.
            ++fileLines;
            if (const auto file = readFileLine(value))
                e.files << *file;
            else
                e.problem = QStringLiteral("linha de arquivo ilegível no resumo: ") + value;
        }
    }
    // Example: a closing line of 3 with two Arquivo lines seen gives "lista 2 de 3". No accepted
    // closing line leaves listed at -1. A count problem replaces an earlier file-line problem,
    // while a missing date never replaces one.
    if (closed && listed != fileLines)
        e.problem = listed < 0 ? QStringLiteral("resumo incompleto (falta a linha final)")
                               : QStringLiteral("resumo incompleto (lista %1 de %2 arquivo(s))").arg(fileLines).arg(listed);
    else if (!e.when.isValid() && e.problem.isEmpty())
        e.problem = QStringLiteral("resumo sem data");
    // published is true, so an older bimonthly summary without a year is given one.
    periodValues(e.run, true);
    return e;
}

HistoryEntry readFailureLine(const QString &id, const QByteArray &bytes)
{
    HistoryEntry e;
    e.id = id;
    // trimmed() removes the CR LF that encoded() appended.
    const QStringList fields = fromWindows1252(bytes).trimmed().split(Separator);
    // Fewer than ten fields, or a tenth without the prefix, make the line unreadable. failure is
    // still set, so failed() holds and the entry shows as a failed run.
    if (fields.size() < 10 || !fields[9].startsWith(QLatin1String("motivo: "))) {
        e.problem = QStringLiteral("registro ilegível");
        e.failure = QStringLiteral("(motivo ilegível)");
        return e;
    }
    e.when = dateTimeFromText(fields[0]);
    e.author = {fields[1], fields[2], fields[3]};
    // Failure lines carry no output folder, so it stays empty.
    e.run = {fields[4], fields[5], fields[6], fields[7], fields[8], QString()};
    // Rejoins the fields from the tenth on, then drops the eight characters of "motivo: ".
    e.failure = fields.mid(9).join(Separator).mid(8);
    // published is false, so no year is assumed for a refused bimonthly run.
    periodValues(e.run, false);
    return e;
}

} // namespace history_summary
