#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One generation run at a time per installation: a lock file in folder D,
// shared by the window and siops-gerar on every workstation that uses the
// folder. The file names the process, the computer, the user and the time it
// was taken, and appears whole or not at all. A lock whose process is gone on
// this computer (a process of another user that may not be signalled is
// alive), one that cannot be read (its date included), and one older than
// any run can last (from another computer, the only way to judge it) are
// taken over. A date ahead of this computer's clock counts the same way: a
// clock running ahead keeps its run's lock for at most the same length.
class RunLock {
public:
    enum class State {
        Held,     // this run holds the installation
        Busy,     // a live run holds it
        Failed,   // the lock file cannot be written (folder missing, read-only, ...)
    };

    // What a lock file says.
    struct Holder {
        qint64 pid = 0;
        QString computer;
        QString who;          // user and computer, as refusals name them
        QDateTime since;
        QDateTime until() const;
    };

    // Tries once, without waiting. `who` is the user and computer recorded
    // for whoever is refused while this lock is held.
    RunLock(const QString &folderD, const QString &who);
    ~RunLock();
    RunLock(const RunLock &) = delete;
    RunLock &operator=(const RunLock &) = delete;

    State state() const { return m_state; }
    bool held() const { return m_state == State::Held; }
    // Why the lock was not taken, in Portuguese: who holds it, since when,
    // until when and how to clear a lock a crashed computer left; or why the
    // lock file cannot be written.
    QString refusal() const { return m_refusal; }

    // The live lock in folder D, if any (diagnostico).
    static std::optional<Holder> holder(const QString &folderD);
    static QString path(const QString &folderD);
    // "Trava: ..." text of a held lock, for diagnostico and refusals.
    static QString heldText(const Holder &holder, const QString &folderD);

    // The user of this process for siops-gerar (loginName()) and the
    // computer: "<user> no computador <computer>".
    static QString currentUser();
    // The given user (the suite's, for the window) and this computer.
    static QString userOnThisComputer(const QString &user);
    // The login of this process: LOGNAME, USER or USERNAME, in that order;
    // without any, the name of the account it runs under.
    static QString loginName();

private:
    QString m_path;
    QByteArray m_written;   // what this process wrote, to remove only its own
    State m_state = State::Failed;
    QString m_refusal;
};
