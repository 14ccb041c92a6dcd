#pragma once

#include "files/atomic_file.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// What a journal left in folder D says: a run that was replacing its files
// and did not get to the end.
struct InterruptedPublish {
    QDateTime started;    // when that run began replacing its files
    QString who;          // user and computer, as the journal names them
    QStringList files;    // the files it was replacing
};

// The files of one generation run, replaced as one set. Every file is
// staged beside its target (written and synced under a temporary name) while
// the run computes; only publish() puts them in place, one rename after the
// other, with a journal in folder D naming them for as long as the renames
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

    // Replaces every target, removes the files to remove and then the
    // journal. `who` names the user and the computer in the journal. Throws
    // FileWriteError when a rename or a removal fails: the journal then
    // stays, as the set is mixed. Returns the files now in place.
    QStringList publish(const QString &who);
    // Removes what was staged; nothing is replaced.
    void discard();

    // The journal's path in a folder D, and what it says when one is left.
    static QString journalPath(const QString &folderD);
    static std::optional<InterruptedPublish> interrupted(const QString &folderD);
    // "A geração de <data hora> foi interrompida enquanto substituía os
    // arquivos ..." with the advice to generate again.
    static QString interruptedText(const InterruptedPublish &journal);

private:
    void clearLeftovers(const QString &folder);

    QString m_folderD;
    QVector<StagedFile> m_staged;
    QStringList m_removals;
    QSet<QString> m_cleanedFolders;
};
