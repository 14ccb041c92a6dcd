/*
 * Writes each run's history entry through RunHistory in folder D. published() and stopped() name
 * the author as the suite user, or the process login when that user is blank, with this computer
 * and VersaoPrograma(). Any exception they meet is turned into its text and returned, so neither
 * call throws. clearUnfinished() is the only member that lets errors out.
 */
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

namespace {

// What an error thrown while the history was written says.
QString failureText()
{
    // The rethrow picks up the exception being handled, so this may only be called inside a catch
    // block; called with none in flight, the program ends through std::terminate.
    try {
        throw;
    } catch (const AppError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
}

} // namespace

QString RunHistoryKeeper::published(const QString &folderD, const QStringList &files, int findings) const
{
    try {
        RunHistory(folderD).recordPublished(m_run, author(), files, findings, QDateTime::currentDateTime());
        return {};
    } catch (...) {
        return failureText();
    }
}

QString RunHistoryKeeper::stopped(const QString &folderD, const QString &reason) const
{
    try {
        RunHistory(folderD).recordFailure(m_run, author(), reason, QDateTime::currentDateTime());
        return {};
    } catch (...) {
        return failureText();
    }
}

void RunHistoryKeeper::clearUnfinished(const QString &folderD)
{
    // What cannot be removed now is tried again by the next run; diagnostico names it.
    RunHistory(folderD).removeUnfinished();
}
