/*
 * Keeps a HISTORICO folder under the given folder, with one entry per run. A published run gets a
 * subfolder holding byte copies of its files plus RESUMO.TXT; a refused or failed run gets a
 * single .TXT line. Ids come from the run's time to the millisecond, with a numeric suffix on
 * collision. Publishing fills a dot-prefixed folder and renames it into place, and listing skips
 * dot-prefixed names. Reading back rehashes each copy against the summary's SHA-256 and records a
 * mismatch or a missing copy as that file's problem.
 */
#include "run_history.h"

#include "history_summary.h"
#include "value_file_figures.h"

#include "errors/app_error.h"
#include "files/atomic_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString SummaryName = QStringLiteral("RESUMO.TXT");
const QString IdFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");

// ok reports whether the file opened. An empty file and an unopenable one both return empty bytes,
// told apart only by ok.
QByteArray readAll(const QString &path, bool &ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

} // namespace

bool HistoryEntry::damaged() const
{
    return !damage().isEmpty();
}

QString HistoryEntry::damage() const
{
    // An entry-level problem replaces the per-file list entirely.
    if (!problem.isEmpty())
        return problem;
    QStringList problems;
    for (const HistoryFile &f : files)
        if (!f.problem.isEmpty())
            problems << f.name + QStringLiteral(": ") + f.problem;
    // Example: "A.IMPT: cópia ausente ou ilegível; B.IMPT: …"; empty when nothing is wrong.
    return problems.join(QStringLiteral("; "));
}

HistoryFile describeFile(const QString &name, const QByteArray &bytes)
{
    HistoryFile f;
    f.name = name;
    f.size = bytes.size();
    // toHex gives lower-case hex, the form readFileLine's pattern accepts.
    f.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    // Only value files get a line count and total. Other files keep lines at -1, so fileLine
    // writes no count for them.
    if (isValueFileName(name)) {
        const ValueFileFigures figures = ValueFileFigures::read(bytes);
        f.lines = figures.lineCount();
        f.total = figures.total;
    }
    return f;
}

// Only computes the root path; nothing is created until newEntry.
RunHistory::RunHistory(const QString &folderD) : m_root(QDir(folderD).filePath(QStringLiteral("HISTORICO"))) {}

QString RunHistory::entryFolder(const QString &id) const
{
    return QDir(m_root).filePath(id);
}

QString RunHistory::newId(const QDateTime &when) const
{
    // Two runs of the same millisecond (a refusal beside a run) get a suffix.
    const QString base = when.toString(IdFormat);
    QString id = base;
    // Both the folder form and the .TXT form of the id are checked, since either kind of entry may
    // already use it. A second run in the same millisecond gets base + "-2", a third base + "-3".
    for (int n = 2; QFileInfo::exists(entryFolder(id)) || QFileInfo::exists(entryFolder(id + QStringLiteral(".TXT")));
         ++n)
        id = base + QStringLiteral("-%1").arg(n);
    return id;
}

HistoryEntry RunHistory::newEntry(const RunDescription &run, const RunAuthor &author, const QDateTime &when) const
{
    // Both record functions throw GeneralError here when HISTORICO cannot be created, before any
    // id is chosen.
    if (!QDir().mkpath(m_root))
        throw GeneralError(QStringLiteral("Não é possível criar a pasta do histórico: %1").arg(QDir::toNativeSeparators(m_root)));
    HistoryEntry entry;
    entry.id = newId(when);
    entry.when = when;
    entry.author = author;
    entry.run = run;
    return entry;
}

HistoryEntry RunHistory::recordPublished(const RunDescription &run, const RunAuthor &author, const QStringList &files,
                                         int findings, const QDateTime &when)
{
    HistoryEntry entry = newEntry(run, author, when);
    entry.findings = findings;

    // Filled under a name the listing skips, then renamed whole; one that
    // cannot be completed goes at once, so no hidden half entry stays.
    const QString filling = entryFolder(QStringLiteral(".") + entry.id);
    // The leading dot is what unfinished() and entries() test for.
    if (!QDir().mkpath(filling))
        throw GeneralError(QStringLiteral("Não é possível criar a pasta do histórico: %1").arg(QDir::toNativeSeparators(filling)));
    try {
        for (const QString &path : files) {
            bool ok = false;
            const QByteArray bytes = readAll(path, ok);
            if (!ok)
                throw GeneralError(QStringLiteral("Não é possível ler o arquivo publicado: %1").arg(QDir::toNativeSeparators(path)));
            const QString name = QFileInfo(path).fileName();
            // Each copy is written and described from the same bytes, so the hash in the summary
            // is the hash of the copy.
            writeFileAtomically(QDir(filling).filePath(name), bytes);
            entry.files << describeFile(name, bytes);
        }
        // The summary is written only after every copy has been written and described.
        writeFileAtomically(QDir(filling).filePath(SummaryName), history_summary::summary(entry));
        // A failed rename throws, and the catch below removes the filled folder.
        if (!QDir().rename(filling, entryFolder(entry.id)))
            throw GeneralError(QStringLiteral("Não é possível concluir a entrada do histórico: %1").arg(QDir::toNativeSeparators(filling)));
    } catch (...) {
        // Any exception, including one from writeFileAtomically, removes the partial folder before
        // it is rethrown.
        QDir(filling).removeRecursively();
        throw;
    }
    return entry;
}

QStringList RunHistory::unfinished() const
{
    QStringList names;
    // Hidden is needed because Qt treats dot-prefixed names as hidden on Unix-like systems, and a
    // plain Dirs listing omits them.
    for (const QFileInfo &info : QDir(m_root).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        if (info.fileName().startsWith(QLatin1Char('.')))
            names << info.fileName();
    return names;
}

void RunHistory::removeUnfinished() const
{
    for (const QString &name : unfinished())
        QDir(entryFolder(name)).removeRecursively();
}

HistoryEntry RunHistory::recordFailure(const RunDescription &run, const RunAuthor &author, const QString &reason,
                                       const QDateTime &when)
{
    HistoryEntry entry = newEntry(run, author, when);
    // An empty reason is stored as a placeholder, so failed() is true for every recorded failure.
    entry.failure = reason.isEmpty() ? QStringLiteral("(sem mensagem)") : reason;
    // Written as one file beside the entry folders, named by the id plus .TXT.
    writeFileAtomically(entryFolder(entry.id + QStringLiteral(".TXT")), history_summary::failureLine(entry));
    return entry;
}

HistoryEntry RunHistory::readEntry(const QString &id, bool published) const
{
    bool ok = false;
    // The failure line is parsed even when the file did not open. The empty bytes are then
    // rejected by readFailureLine, and problem is set to the same wording.
    if (!published) {
        const QByteArray bytes = readAll(entryFolder(id + QStringLiteral(".TXT")), ok);
        HistoryEntry e = history_summary::readFailureLine(id, bytes);
        if (!ok)
            e.problem = QStringLiteral("registro ilegível");
        return e;
    }
    const QByteArray bytes = readAll(QDir(entryFolder(id)).filePath(SummaryName), ok);
    if (!ok) {
        HistoryEntry e;
        e.id = id;
        e.problem = QStringLiteral("resumo ausente ou ilegível");
        return e;
    }
    HistoryEntry e = history_summary::readSummary(id, bytes);
    // Each listed file is reread and rehashed. A missing or differing copy gets a file problem,
    // while the entry itself stays readable.
    for (HistoryFile &f : e.files) {
        bool read = false;
        const QByteArray copy = readAll(QDir(entryFolder(id)).filePath(f.name), read);
        if (!read)
            f.problem = QStringLiteral("cópia ausente ou ilegível");
        else if (describeFile(f.name, copy).sha256 != f.sha256)
            f.problem = QStringLiteral("cópia diferente da publicada (SHA-256 não confere)");
    }
    return e;
}

QList<HistoryEntry> RunHistory::entries() const
{
    const QDir root(m_root);
    QList<HistoryEntry> list;
    // Lists folders and plain files together in name order; plain files other than .TXT are
    // ignored.
    for (const QFileInfo &info : root.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (info.fileName().startsWith(QLatin1Char('.')))
            continue;   // an entry still being filled, or one a killed run left unfinished
        if (info.isDir())
            list << readEntry(info.fileName(), true);
        else if (info.suffix().compare(QLatin1String("TXT"), Qt::CaseInsensitive) == 0)
            list << readEntry(info.completeBaseName(), false);
    }
    // Newest first; the id sorts as the time it names.
    std::sort(list.begin(), list.end(), [](const HistoryEntry &a, const HistoryEntry &b) { return a.id > b.id; });
    return list;
}

std::optional<HistoryEntry> RunHistory::previousIn(const QList<HistoryEntry> &entries, const HistoryEntry &entry)
{
    for (const HistoryEntry &e : entries)
        if (e.id < entry.id && !e.failed() && e.problem.isEmpty() && e.periodKey() == entry.periodKey())
            return e;
    return std::nullopt;
}

QByteArray RunHistory::copyOf(const HistoryEntry &entry, const QString &fileName) const
{
    bool ok = false;
    // Returns empty bytes for a missing file and for an empty one alike; compareRuns treats both
    // as a missing copy.
    return readAll(QDir(entryFolder(entry.id)).filePath(fileName), ok);
}
