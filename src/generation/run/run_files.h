#pragma once

#include "files/atomic_file.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// The files of one generation run, replaced as one set. Every file is
// staged beside its target (written and synced under a temporary name) while
// the run computes; only publish() puts them in place, one rename after the
// other, each earlier file kept aside until the whole set is in place, with a
// journal in folder D (PublishJournal) naming them for as long as the renames
// last. A run that stops before publish() leaves every earlier file as it was:
// the destructor discards what was staged.
//
// Used only by a run that holds the installation's lock (RunLock): the first
// file staged into a folder also removes the temporary files a killed run
// left there.
class RunFiles {
public:
    explicit RunFiles(QString folderD);
    ~RunFiles();
    RunFiles(const RunFiles &) = delete;
    RunFiles &operator=(const RunFiles &) = delete;

    // Writes the bytes that will replace path; a path staged again replaces
    // what was staged for it. Throws FileWriteError; the target stays.
    void stage(const QString &path, const QByteArray &bytes);
    // A file of an earlier run that this run replaces by nothing (a section
    // without rows): removed when the set is published.
    void removeOnPublish(const QString &path);

    bool isEmpty() const { return m_staged.isEmpty() && m_removals.isEmpty(); }
    // The targets, in the order they were first staged.
    QStringList targets() const;

    // Checks every target first (a fault seen then changes nothing and
    // leaves no journal), writes the journal, replaces every target keeping
    // its earlier file aside, syncs the folders, and only then drops the
    // earlier files and the journal. `who` names the user and the computer in
    // the journal. Throws FileWriteError with the file and the real cause:
    // after a failed check, rename or removal every earlier file is back and
    // no journal stays; after a sync the disk did not confirm
    // (WriteCause::NotConfirmed), or a file that could not be put back, the
    // journal stays for the next start to complete or roll back. Returns the
    // files now in place.
    QStringList publish(const QString &who);
    // Removes what was staged; nothing is replaced.
    void discard();

private:
    void clearLeftovers(const QString &folder);

    QString m_folderD;
    QVector<StagedFile> m_staged;
    QStringList m_removals;
    QSet<QString> m_cleanedFolders;
};
