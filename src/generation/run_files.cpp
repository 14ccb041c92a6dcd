/*
 * Collects a generation run's output as staged files and planned removals, then publishes them as
 * one set. stage() and removeOnPublish() keep at most one entry per path across m_staged and
 * m_removals, and the later call for a path wins. publish() first writes a journal in folder D
 * listing every target. It then removes stale files, places each staged file, and deletes the
 * journal once all of that succeeded, or at once when a failure changed nothing. interrupted() and
 * interruptedText() read a journal left behind and word the warning, and the destructor discards
 * whatever was never published.
 */
#include "run_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kJournalName = QStringLiteral("SIOPSZOPA_SUBSTITUINDO.TXT");
// Used to write the journal's first line and to parse it back in interrupted(), so both sides
// change together.
const QString kStartedFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

} // namespace

RunFiles::RunFiles(QString folderD) : m_folderD(std::move(folderD)) {}

RunFiles::~RunFiles()
{
    discard();
}

void RunFiles::clearLeftovers(const QString &folder)
{
    // Each folder is scanned once per RunFiles, so a later stage into the same folder does not
    // scan again where this run's own staged files already lie.
    if (m_cleanedFolders.contains(folder))
        return;
    m_cleanedFolders.insert(folder);
    const QDir dir(folder);
    // Hidden and System are listed too, so leftovers carrying those attributes are found; a failed
    // removal is ignored.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isRunLeftover(name))
            QFile::remove(dir.filePath(name));
}

void RunFiles::stage(const QString &path, const QByteArray &bytes)
{
    // Cleaning comes before staging, so the new temporary is not among what gets scanned.
    clearLeftovers(QFileInfo(path).absolutePath());
    StagedFile file = stageFile(path, bytes);
    // A path marked for removal and then staged is published, not removed: the later call wins.
    m_removals.removeAll(path);
    // Restaging keeps the entry's first position, which targets() and the journal follow; the
    // earlier temporary is discarded before being overwritten.
    for (StagedFile &old : m_staged) {
        if (old.target == path) {
            discardStaged(old);
            old = std::move(file);
            return;
        }
    }
    m_staged.push_back(std::move(file));
}

void RunFiles::removeOnPublish(const QString &path)
{
    // stage() keeps one entry per path, so the first match is the only one.
    for (qsizetype i = 0; i < m_staged.size(); ++i) {
        if (m_staged[i].target == path) {
            discardStaged(m_staged[i]);
            m_staged.removeAt(i);
            break;
        }
    }
    if (!m_removals.contains(path))
        m_removals.push_back(path);
}

QStringList RunFiles::targets() const
{
    QStringList paths;
    for (const StagedFile &f : m_staged)
        paths << f.target;
    // Staged targets come first and removals after, which is also the order the journal lists them
    // in.
    return paths + m_removals;
}

QStringList RunFiles::publish(const QString &who)
{
    // With nothing to do, no journal is written and an empty list is returned.
    if (isEmpty())
        return {};
    const QStringList all = targets();
    QStringList journal{QStringLiteral("Geração de %1").arg(QDateTime::currentDateTime().toString(kStartedFormat)),
                        who};
    for (const QString &path : all)
        journal << QDir::toNativeSeparators(path);
    // The journal is in place before the first removal or rename, so a crash from here on leaves
    // it for interrupted() to find.
    writeFileAtomically(journalPath(m_folderD), journal.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");

    // Removals first: the one step that may fail for a reason staging could
    // not see then fails before anything was replaced. The journal stays only
    // when something was.
    QStringList placed;
    bool changed = false;
    try {
        while (!m_removals.isEmpty()) {
            // takeFirst consumes the lists, so after a throw only the untouched entries remain,
            // and discard() in the destructor removes the remaining staged temporaries.
            const QString path = m_removals.takeFirst();
            QFile stale(path);
            // A file that is already gone is skipped and does not count as a change.
            if (!stale.exists())
                continue;
            if (!stale.remove())
                throw FileWriteError(path, WriteCause::Other,
                                     QStringLiteral("o arquivo de uma geração anterior não pôde ser removido: %1")
                                         .arg(stale.errorString()));
            changed = true;
        }
        while (!m_staged.isEmpty()) {
            // Taken off m_staged before publishing, so its failure is cleaned up here and not
            // again by discard().
            const StagedFile file = m_staged.takeFirst();
            try {
                publishStaged(file);
            } catch (const FileWriteError &e) {
                // A rename that happened and was not confirmed still changed the set.
                changed = changed || e.cause() == WriteCause::NotConfirmed;
                discardStaged(file);
                throw;
            }
            changed = true;
            placed << file.target;
        }
    } catch (...) {
        // When nothing changed, the set is still the earlier run's, and a journal left behind
        // would wrongly report a mixed set.
        if (!changed)
            QFile::remove(journalPath(m_folderD));
        throw;
    }
    // QFile::remove also returns false when the file is already gone, so the exists check keeps
    // that case from counting as a failure.
    if (!QFile::remove(journalPath(m_folderD)) && QFileInfo::exists(journalPath(m_folderD)))
        throw FileWriteError(journalPath(m_folderD), WriteCause::Other,
                             QStringLiteral("o registro da substituição não pôde ser removido"));
    // Only placed files are returned; removals are not listed.
    return placed;
}

void RunFiles::discard()
{
    for (const StagedFile &f : m_staged)
        discardStaged(f);
    m_staged.clear();
    // Pending removals are only forgotten; no file on disk is touched.
    m_removals.clear();
}

QString RunFiles::journalPath(const QString &folderD)
{
    return QDir(folderD).filePath(kJournalName);
}

std::optional<InterruptedPublish> RunFiles::interrupted(const QString &folderD)
{
    QFile file(journalPath(folderD));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reads at most 1<<20 = 1,048,576 bytes; SkipEmptyParts drops the empty piece after the final
    // CRLF.
    const QStringList lines = QString::fromUtf8(file.read(1 << 20)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    InterruptedPublish journal;
    if (!lines.isEmpty()) {
        const QString first = lines.first();
        // section from field 2 of "Geração de 05/03/2024 14:07:09" yields "05/03/2024 14:07:09",
        // the date and time that kStartedFormat expects.
        journal.started = QDateTime::fromString(first.section(QLatin1Char(' '), 2), kStartedFormat);
    }
    // If the first line cannot be parsed, the journal file's modification time stands in as the
    // start.
    if (!journal.started.isValid())
        journal.started = QFileInfo(file).lastModified();
    if (lines.size() > 1)
        journal.who = lines[1];
    // mid(2) gives an empty list when the journal has fewer than three lines.
    journal.files = lines.mid(2);
    return journal;
}

QString RunFiles::interruptedText(const InterruptedPublish &journal)
{
    return QStringLiteral("A geração de %1 foi interrompida enquanto substituía os arquivos: alguns podem ser "
                          "dessa geração e outros da anterior. Gere os arquivos novamente.")
        .arg(journal.started.toString(kStartedFormat));
}
