/*
 * Keeps a set of file replacements recoverable. write() records, before any rename, each target
 * with the file its rename replaces, this run's temporary file and where the earlier file is kept;
 * read() parses that back and marks the journal unreadable when an entry lacks what recovery
 * needs. On the next start recoverPublish uses each entry's placed() to decide whether to finish
 * the set (sync folders, drop kept files) or roll it back, and removes the journal only when one
 * of them went through. The file holds a time line, a who line, then one tab-separated line per
 * entry.
 */
#include "publish_journal.h"

#include "run_lock.h"
#include "files/date_time_text.h"
#include "files/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

const QString kJournalName = QStringLiteral("SIOPSZOPA_SUBSTITUINDO.TXT");
const QChar kSeparator = QLatin1Char('\t');

// An empty path counts as absent without asking the file system.
bool present(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString interruptedStart(const PublishJournal &journal)
{
    QString text = QStringLiteral("A geração de %1").arg(dateTimeText(journal.started));
    if (!journal.who.isEmpty())
        text += QStringLiteral(" (%1)").arg(journal.who);
    return text + QStringLiteral(" foi interrompida enquanto substituía os arquivos");
}

} // namespace

// An entry without a fresh file only removes its target, so it is placed once the replaced file is
// gone; otherwise it is placed once its temporary file is gone, since the rename consumes it.
bool JournalEntry::placed() const
{
    return fresh.isEmpty() ? !QFileInfo::exists(replaced) : !QFileInfo::exists(fresh);
}

QStringList PublishJournal::targets() const
{
    QStringList paths;
    for (const JournalEntry &e : entries)
        paths << e.target;
    return paths;
}

QString PublishJournal::path(const QString &folderD)
{
    return QDir(folderD).filePath(kJournalName);
}

std::optional<PublishJournal> PublishJournal::read(const QString &folderD)
{
    QFile file(path(folderD));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 1 << 20 bytes (1 MiB) are read; lines split on CR LF with empty lines dropped, so
    // the trailing CR LF write() adds makes no entry.
    const QStringList lines = QString::fromUtf8(file.read(1 << 20)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    PublishJournal journal;
    if (!lines.isEmpty())
        journal.started = dateTimeFromText(lines.first().section(QLatin1Char(' '), 2));
    // A missing or unparsable time falls back to the journal file's last modification time.
    if (!journal.started.isValid())
        journal.started = QFileInfo(file).lastModified();
    if (lines.size() > 1)
        journal.who = lines[1];
    // A journal with only its two header lines names no file and is therefore unreadable.
    journal.readable = lines.size() > 2;
    for (const QString &line : lines.mid(2)) {
        const QStringList f = line.split(kSeparator);
        JournalEntry e;
        // split always returns at least one field, so f[0] exists even for a line without tabs.
        e.target = QDir::fromNativeSeparators(f[0]);
        if (f.size() == 4) {
            e.replaced = QDir::fromNativeSeparators(f[1]);
            e.fresh = QDir::fromNativeSeparators(f[2]);
            e.old = QDir::fromNativeSeparators(f[3]);
        }
        // A line without its files, or with neither a new nor an old file,
        // says nothing the set could be mended from.
        if (f.size() != 4 || e.replaced.isEmpty() || (e.fresh.isEmpty() && e.old.isEmpty()))
            journal.readable = false;
        journal.entries << e;
    }
    return journal;
}

void PublishJournal::write(const QString &folderD) const
{
    QStringList lines{QStringLiteral("Geração de %1").arg(dateTimeText(started)), who};
    for (const JournalEntry &e : entries)
        lines << QStringList{QDir::toNativeSeparators(e.target), QDir::toNativeSeparators(e.replaced),
                             QDir::toNativeSeparators(e.fresh), QDir::toNativeSeparators(e.old)}
                     .join(kSeparator);
    // Paths are written with native separators, which read() converts back; the trailing CR LF
    // ends the last line like the others.
    writeFileAtomically(path(folderD), lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
}

void PublishJournal::remove(const QString &folderD)
{
    // Errors are swallowed so that a publish whose files are already in place is not reported as
    // failed.
    try {
        removeFile(path(folderD), path(folderD));
        syncFolder(folderD, path(folderD));
    } catch (const FileWriteError &) {
    }
}

// Each distinct folder of a replaced file is synced once, since the renames happen where the
// replaced file lives, not necessarily where the target path points.
void syncEntryFolders(const QVector<JournalEntry> &entries)
{
    QSet<QString> synced;
    for (const JournalEntry &e : entries) {
        const QString folder = QFileInfo(e.replaced).absolutePath();
        if (!synced.contains(folder)) {
            synced.insert(folder);
            syncFolder(folder, e.target);
        }
    }
}

void rollBack(const QVector<JournalEntry> &entries)
{
    // Every earlier file back first, this run's temporary files only then: a
    // rollback that stops half way leaves the journal true, so the next start
    // still sees an unfinished set (a file whose temporary file is gone would
    // count as placed, and the set as complete).
    for (auto e = entries.crbegin(); e != entries.crend(); ++e) {
        // Entries are undone last first: a kept earlier file goes back over the replaced path; an
        // entry that created a file where none existed and has placed it has that file removed; an
        // entry not yet reached needs nothing.
        if (present(e->old))
            moveOver(e->old, e->replaced, e->target);
        else if (e->old.isEmpty() && !e->fresh.isEmpty() && e->placed())
            removeFile(e->replaced, e->target);   // the target did not exist before this run
    }
    for (auto e = entries.crbegin(); e != entries.crend(); ++e) {
        if (!e->fresh.isEmpty())
            removeFile(e->fresh, e->target);
        // A kept link to the same file is not moved by the rename.
        if (present(e->old))
            removeFile(e->old, e->target);
    }
    try {
        syncEntryFolders(entries);
    } catch (const FileWriteError &) {
        // The earlier files are back as far as this system can tell; a journal
        // kept for a sync would name a set that no longer exists.
    }
}

// Failures to remove are ignored; the file stays aside.
void commitKept(const QVector<JournalEntry> &entries)
{
    for (const JournalEntry &e : entries)
        if (!e.old.isEmpty())
            QFile::remove(e.old);
}

PublishRecovery recoverPublish(const QString &folderD)
{
    PublishRecovery r;
    const auto journal = PublishJournal::read(folderD);
    if (!journal)
        return r;
    r.journal = *journal;
    const QVector<JournalEntry> &entries = journal->entries;
    const auto fail = [&](const QString &why) {
        r.result = PublishRecovery::Result::Failed;
        r.failure = why;
        return r;
    };
    if (!journal->readable)
        return fail(QStringLiteral("o registro da substituição não diz onde estão os arquivos novos e os anteriores."));

    try {
        // Completing needs every entry placed; a single unplaced entry means the whole set goes
        // back to the earlier files.
        if (std::all_of(entries.cbegin(), entries.cend(), [](const JournalEntry &e) { return e.placed(); })) {
            // Every new file is in place: only the earlier ones kept aside remain.
            syncEntryFolders(entries);
            commitKept(entries);
            r.result = PublishRecovery::Result::Completed;
        } else {
            // A placed entry whose kept earlier file is gone cannot be rolled back, so recovery
            // stops here and leaves the journal rather than roll back the others around a missing
            // file.
            for (const JournalEntry &e : entries)
                if (e.placed() && !e.old.isEmpty() && !QFileInfo::exists(e.old))
                    return fail(QStringLiteral("a cópia anterior do arquivo \"%1\" não existe mais.")
                                    .arg(QDir::toNativeSeparators(e.target)));
            rollBack(entries);
            r.result = PublishRecovery::Result::RolledBack;
        }
        // The journal goes only after completing or rolling back; every failure returns before
        // this line and keeps it.
        PublishJournal::remove(folderD);
    } catch (const FileWriteError &e) {
        return fail(e.text());
    }
    return r;
}

PublishRecovery recoverAtStart(const QString &folderD, const QString &who)
{
    // Without a journal no lock is taken; if another holder has the lock, nothing is done and None
    // comes back.
    if (!QFileInfo::exists(PublishJournal::path(folderD)))
        return {};
    const RunLock lock(folderD, who);
    if (!lock.held())
        return {};
    return recoverPublish(folderD);
}

QString PublishRecovery::text(const QString &folderD) const
{
    switch (result) {
    case Result::None: break;
    case Result::Completed:
        return interruptedStart(journal)
            + QStringLiteral(". A substituição foi concluída agora: os arquivos são todos dessa geração.");
    case Result::RolledBack:
        return interruptedStart(journal)
            + QStringLiteral(". A substituição foi desfeita agora: os arquivos voltaram a ser todos da geração "
                             "anterior a ela.");
    case Result::Failed:
        return interruptedStart(journal)
            + QStringLiteral(": alguns podem ser dessa geração e outros da anterior, e a substituição não pôde ser "
                             "concluída nem desfeita: %1 Confira os arquivos e apague o registro \"%2\" antes de "
                             "gerar os arquivos novamente.")
                  .arg(failure, QDir::toNativeSeparators(PublishJournal::path(folderD)));
    }
    return {};
}
