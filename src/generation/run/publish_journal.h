#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// One file of a set being replaced, as the journal names it.
struct JournalEntry {
    QString target;     // the path as the run gave it, shown to the user
    QString replaced;   // the file the rename replaces (target, or the end of its links)
    QString fresh;      // this run's file under its temporary name; empty: the target goes
    QString old;        // where the earlier file is kept meanwhile; empty: there was none

    // This run's file is in place: its temporary file was renamed over the
    // target (for a target that goes: the target is gone).
    bool placed() const;
};

// The journal in folder D that names every file of a set while the set is
// replaced. It is written (through the atomic writer) before the first
// rename and removed once the set is whole, so one left behind means that a
// run was killed, or its disk did not confirm, in the middle.
struct PublishJournal {
    QDateTime started;              // when the run began replacing its files
    QString who;                    // user and computer
    QVector<JournalEntry> entries;
    bool readable = true;           // false: a line does not say its new and old file

    QStringList targets() const;

    static QString path(const QString &folderD);
    // The journal left in folder D, if any; an unreadable one comes back with
    // readable false and whatever it said.
    static std::optional<PublishJournal> read(const QString &folderD);
    void write(const QString &folderD) const;
    // Removes the journal once the set is whole; best effort (a journal that
    // stays names a whole set and is completed again, harmlessly).
    static void remove(const QString &folderD);
};

// Puts every earlier file back and removes this run's files, whichever step
// each entry had reached; the renames are synced as far as the disk allows.
// Throws FileWriteError for a file that cannot be put back.
void rollBack(const QVector<JournalEntry> &entries);
// The set is whole: removes the earlier files kept aside (best effort: one
// left is a leftover the next run clears).
void commitKept(const QVector<JournalEntry> &entries);
// Syncs every folder an entry renamed in. Throws WriteCause::NotConfirmed.
void syncEntryFolders(const QVector<JournalEntry> &entries);

// What a start did with a journal left behind.
struct PublishRecovery {
    enum class Result { None, Completed, RolledBack, Failed };
    Result result = Result::None;
    PublishJournal journal;
    QString failure;   // why neither could be done, when Failed

    bool happened() const { return result != Result::None; }
    // The user's message: which of the two was done, or what to do.
    QString text(const QString &folderD) const;
};

// Run at every start (a run, the window, diagnostico) by whoever holds the
// installation's lock: a set whose new files are all in place is completed;
// any other is rolled back to the earlier files. The journal goes only when
// the folder holds one whole set again.
PublishRecovery recoverPublish(const QString &folderD);

// recoverPublish for a start that is not a run (the window, diagnostico): it
// takes the installation's lock for the moment it needs, as `who`, and does
// nothing while a live run holds it.
PublishRecovery recoverAtStart(const QString &folderD, const QString &who);
