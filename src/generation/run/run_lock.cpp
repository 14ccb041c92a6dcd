#include "run_lock.h"

#include "files/atomic_file.h"
#include "files/date_time_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#include <lmcons.h>
#else
#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

const QString kLockName = QStringLiteral("SIOPSZOPA.LCK");

// Far longer than a run at the largest municipality takes; a lock from
// another computer can only be judged by its age.
constexpr qint64 kStaleAfterSecs = 8 * 3600;

bool processRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

QByteArray contents(const RunLock::Holder &h)
{
    return QByteArray::number(h.pid) + '\n' + h.computer.toUtf8() + '\n' + h.who.toUtf8() + '\n'
        + h.since.toUTC().toString(Qt::ISODate).toUtf8() + '\n';
}

// The lock file's holder; nothing when the file is missing or cannot be read
// (empty, cut short, garbled).
std::optional<RunLock::Holder> parse(const QByteArray &bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 4)
        return std::nullopt;
    RunLock::Holder h;
    bool ok = false;
    h.pid = lines[0].toLongLong(&ok);
    h.computer = QString::fromUtf8(lines[1]);
    h.who = QString::fromUtf8(lines[2]);
    h.since = QDateTime::fromString(QString::fromLatin1(lines[3]), Qt::ISODate);
    if (!ok || h.computer.isEmpty() || h.who.isEmpty() || !h.since.isValid())
        return std::nullopt;
    return h;
}

QByteArray readLock(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096);
}

// A holder that no run can be behind any more.
bool stale(const RunLock::Holder &h)
{
    if (h.computer == QSysInfo::machineHostName() && !processRunning(h.pid))
        return true;
    // A date ahead of this clock (another computer's runs ahead) is judged by
    // its distance too: a live run keeps its lock, and no date keeps it forever.
    return qAbs(h.since.secsTo(QDateTime::currentDateTimeUtc())) > kStaleAfterSecs;
}

// The name of the account this process runs under, as the system keeps it;
// empty when the system has none (a uid without an entry).
QString accountName()
{
#ifdef Q_OS_WIN
    wchar_t name[UNLEN + 1];
    DWORD size = UNLEN + 1;
    if (!GetUserNameW(name, &size) || size == 0)
        return {};
    return QString::fromWCharArray(name, int(size) - 1).trimmed();
#else
    const struct passwd *account = ::getpwuid(::geteuid());
    return account && account->pw_name ? QString::fromLocal8Bit(account->pw_name).trimmed() : QString();
#endif
}

} // namespace

QString RunLock::loginName()
{
    for (const char *variable : {"LOGNAME", "USER", "USERNAME"}) {
        const QString user = qEnvironmentVariable(variable).trimmed();
        if (!user.isEmpty())
            return user;
    }
    // A service or a scheduler may start the program with no login name.
    if (const QString account = accountName(); !account.isEmpty())
        return account;
    return QStringLiteral("(usuário desconhecido)");
}

QDateTime RunLock::Holder::until() const
{
    return since.addSecs(kStaleAfterSecs);
}

QString RunLock::path(const QString &folderD)
{
    return QDir(folderD).filePath(kLockName);
}

QString RunLock::currentUser()
{
    return userOnThisComputer(RunLock::loginName());
}

QString RunLock::userOnThisComputer(const QString &user)
{
    const QString name = user.trimmed().isEmpty() ? RunLock::loginName() : user.trimmed();
    return QStringLiteral("%1 no computador %2").arg(name, QSysInfo::machineHostName());
}

QString RunLock::heldText(const Holder &holder, const QString &folderD)
{
    return QStringLiteral("Outra geração de arquivos está em andamento nesta instalação, iniciada por %1 em %2. "
                          "Aguarde o fim dela e gere os arquivos novamente. A instalação fica reservada para ela "
                          "até %3; se o computador %4 parou no meio da geração (desligado ou travado), apague o "
                          "arquivo \"%5\" para liberar a instalação antes disso.")
        .arg(holder.who, dateTimeText(holder.since.toLocalTime()),
             dateTimeText(holder.until().toLocalTime()), holder.computer,
             QDir::toNativeSeparators(path(folderD)));
}

std::optional<RunLock::Holder> RunLock::holder(const QString &folderD)
{
    const auto h = parse(readLock(path(folderD)));
    if (!h || stale(*h))
        return std::nullopt;
    return h;
}

RunLock::RunLock(const QString &folderD, const QString &who) : m_path(path(folderD))
{
    Holder mine;
    mine.pid = QCoreApplication::applicationPid();
    mine.computer = QSysInfo::machineHostName();
    mine.who = who;
    mine.since = QDateTime::currentDateTimeUtc();
    m_written = contents(mine);
    // Two tries: the second after a stale lock was removed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (createFileAtomically(m_path, m_written)) {
                m_state = State::Held;
                return;
            }
        } catch (const FileWriteError &e) {
            m_state = State::Failed;
            m_refusal = QStringLiteral("Não foi possível criar o arquivo de controle \"%1\" na pasta dos arquivos "
                                       "de importação (%2): %3.")
                            .arg(QDir::toNativeSeparators(m_path), QDir::toNativeSeparators(folderD),
                                 FileWriteError::causeText(e.cause()));
            return;
        }
        const QByteArray found = readLock(m_path);
        const auto h = parse(found);
        if (h && !stale(*h)) {
            m_state = State::Busy;
            m_refusal = heldText(*h, folderD);
            return;
        }
        // Removed only if it is still the lock judged stale.
        if (readLock(m_path) == found)
            QFile::remove(m_path);
    }
    m_state = State::Busy;
    m_refusal = QStringLiteral("Outra geração de arquivos acabou de reservar esta instalação. Aguarde o fim dela e "
                               "gere os arquivos novamente.");
}

RunLock::~RunLock()
{
    if (m_state == State::Held && readLock(m_path) == m_written)
        QFile::remove(m_path);
}
