/*
 * Collects a run's output as staged files and removals, then puts them all in place together.
 * stage() writes the bytes under a temporary name and replaces any earlier staging of the same
 * path; removeOnPublish() drops a staging and marks the target to go. publish() journals every
 * entry, keeps each earlier file aside, renames the temporary files over their targets, syncs the
 * folders and then drops the kept files and the journal. Whatever is still staged when the object
 * is destroyed is discarded.
 */
#include "run_files.h"

#include "publish_journal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

RunFiles::RunFiles(QString folderD) : m_folderD(std::move(folderD)) {}

RunFiles::~RunFiles()
{
    discard();
}

// Each folder is scanned only once per object, on the first file staged there, so the scan cannot
// touch files this object stages there afterwards.
void RunFiles::clearLeftovers(const QString &folder)
{
    if (m_cleanedFolders.contains(folder))
        return;
    m_cleanedFolders.insert(folder);
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isRunLeftover(name))
            QFile::remove(dir.filePath(name));
}

void RunFiles::stage(const QString &path, const QByteArray &bytes)
{
    clearLeftovers(QFileInfo(path).absolutePath());
    // The new file is written before the earlier staging of the same path is discarded, so a write
    // that throws leaves that staging untouched.
    StagedFile file = stageFile(path, bytes);
    // Staging a path cancels an earlier removal of it, as removeOnPublish cancels a staging.
    m_removals.removeAll(path);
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
    return paths + m_removals;
}

QStringList RunFiles::publish(const QString &who)
{
    // With nothing staged or to remove, no journal is written and the list of placed files is
    // empty.
    if (isEmpty())
        return {};
    PublishJournal journal;
    journal.started = QDateTime::currentDateTime();
    journal.who = who;
    try {
        // Removals first: a file that cannot go is then found before any
        // file of the run is in place.
        for (const QString &path : std::as_const(m_removals)) {
            const QString replaced = replacedFileOf(path);
            // A removal whose file no longer exists needs no entry.
            if (!QFileInfo::exists(replaced))
                continue;
            checkReplaceable(replaced, path);
            journal.entries << JournalEntry{path, replaced, QString(), oldFileName(replaced)};
        }
        for (const StagedFile &f : std::as_const(m_staged)) {
            checkReplaceable(f.replaced, f.target);
            journal.entries << JournalEntry{f.target, f.replaced, f.temp,
                                            QFileInfo::exists(f.replaced) ? oldFileName(f.replaced) : QString()};
        }
        if (!journal.entries.isEmpty())
            journal.write(m_folderD);
    } catch (...) {
        // A journal the disk did not confirm must not outlive the files it names.
        if (!journal.entries.isEmpty())
            PublishJournal::remove(m_folderD);
        discard();
        throw;
    }
    // From here the journal names the staged files.
    m_staged.clear();
    m_removals.clear();

    const QVector<JournalEntry> &entries = journal.entries;
    try {
        for (const JournalEntry &e : entries) {
            // The earlier file is set aside before the new one is renamed over it; the third
            // argument tells keepOld the entry only removes its target.
            if (!e.old.isEmpty())
                keepOld(e.replaced, e.old, e.fresh.isEmpty(), e.target);
            if (!e.fresh.isEmpty())
                moveOver(e.fresh, e.replaced, e.target);
        }
        syncEntryFolders(entries);
    } catch (const FileWriteError &e) {
        // Renames the disk did not confirm are left as a killed run leaves
        // them: the next start completes or rolls back what the journal names.
        if (e.cause() != WriteCause::NotConfirmed) {
            try {
                rollBack(entries);
            } catch (const FileWriteError &) {
                throw e;
            }
            PublishJournal::remove(m_folderD);
        }
        throw;
    }
    // The set is whole: the kept earlier files are dropped before the journal goes, so a crash in
    // between leaves a journal that completes again.
    commitKept(entries);
    if (!entries.isEmpty())
        PublishJournal::remove(m_folderD);

    // Only targets that received a new file are returned; removed targets are not listed.
    QStringList placed;
    for (const JournalEntry &e : entries)
        if (!e.fresh.isEmpty())
            placed << e.target;
    return placed;
}

void RunFiles::discard()
{
    for (const StagedFile &f : m_staged)
        discardStaged(f);
    m_staged.clear();
    m_removals.clear();
}

