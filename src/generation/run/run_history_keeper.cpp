#include "run_history_keeper.h"

#include "run_lock.h"

#include "db/shared_ops.h"
#include "errors/app_error.h"
#include "history/run_history.h"

#include <QDateTime>
#include <QDir>
#include <QSysInfo>

RunAuthor RunHistoryKeeper::author() const
{
    return {m_user.trimmed().isEmpty() ? RunLock::loginName() : m_user.trimmed(), QSysInfo::machineHostName(),
            VersaoPrograma()};
}

QString RunHistoryKeeper::published(const QString &folderD, const QStringList &files, int findings) const
{
    try {
        RunHistory(folderD).recordPublished(m_run, author(), files, findings, QDateTime::currentDateTime());
        return {};
    } catch (const AppError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
}

void RunHistoryKeeper::stopped(const QString &folderD, const QString &reason) const
{
    try {
        RunHistory(folderD).recordFailure(m_run, author(), reason, QDateTime::currentDateTime());
    } catch (...) {
        // A refused run already said why; its history line is not worth a second message.
    }
}
