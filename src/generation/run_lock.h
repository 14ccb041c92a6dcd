#pragma once

#include <QString>

#include <memory>

class QLockFile;

// One generation run at a time per installation: a lock file in folder D,
// shared by the window and siops-gerar on every workstation that uses the
// folder. A lock whose process is gone on this computer is taken over; one
// from another computer only once it is older than any run can last.
class RunLock {
public:
    // Tries once, without waiting. `who` is the user and computer recorded
    // for whoever is refused while this lock is held.
    RunLock(const QString &folderD, const QString &who);
    ~RunLock();
    RunLock(const RunLock &) = delete;
    RunLock &operator=(const RunLock &) = delete;

    bool held() const { return m_held; }
    // Why the lock was not taken: who holds it, from which computer and
    // since when, in Portuguese.
    QString refusal() const { return m_refusal; }

    // The user and computer of this process, as runs name them.
    static QString currentUser();

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_infoPath;
    bool m_held = false;
    QString m_refusal;
};
