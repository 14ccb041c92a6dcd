/*
 * Checks the program's Portuguese set-up. installQtTranslations makes Qt's own dialog buttons read
 * in Portuguese, and the file-system model behind the file dialogs shows modification dates day
 * first. PortugueseDates changes the locale variables only for its own lifetime. The first test
 * removes its translator at the end, because later tests compare against Qt's untranslated texts.
 */
#include "app/qt_translations.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Qt's own dialogs speak Portuguese once the program's start-up has run.
TEST(QtTranslations, StandardDialogsArePortuguese)
{
    QTranslator *translator = installQtTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "Qt's pt_BR translations are missing (qt6-translations-l10n)";

    QFileDialog folder(nullptr, QStringLiteral("Selecione o Diretório"));
    // Forcing Qt's own widget dialog guarantees a QDialogButtonBox child to inspect instead of a
    // native window.
    folder.setOption(QFileDialog::DontUseNativeDialog);
    folder.setFileMode(QFileDialog::Directory);
    const auto *buttons = folder.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No).button(QDialogButtonBox::No)->text(),
              QStringLiteral("&Não"));

    // The other tests read Qt's texts untranslated.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

// The file dialogs' lists show dates the Brazilian way whatever the
// machine's locale (the test program starts like the program does).
TEST(QtTranslations, FileDialogsShowPortugueseDates)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "on Windows the file dialogs are the system's, with the workstation's regional settings";
#endif
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("relacionamento.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.flush();
    // A fixed modification time makes the expected text exact, and setting seconds shows that the
    // display drops them.
    file.setFileTime(QDateTime(QDate(2018, 3, 5), QTime(14, 7, 9)), QFileDevice::FileModificationTime);
    file.close();

    QFileSystemModel model;
    const QModelIndex folder = model.setRootPath(dir.path());
    QDeadlineTimer deadline(5000);
    // QFileSystemModel fills its rows asynchronously, so events are pumped in 50 ms slices until
    // the file appears or five seconds pass.
    while (model.rowCount(folder) == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(1, model.rowCount(folder));
    // Column 3 is the modification date: 5 March 2018 at 14:07:09 must read 05/03/2018 14:07.
    EXPECT_EQ(QStringLiteral("05/03/2018 14:07"), model.index(0, 3, folder).data().toString());
}

// What it changes for Qt's start-up, it puts back afterwards.
TEST(QtTranslations, PortugueseDatesLeaveTheEnvironmentAsFound)
{
    const QByteArray all = qgetenv("LC_ALL"), time = qgetenv("LC_TIME"), numeric = qgetenv("LC_NUMERIC");
    const bool hadAll = qEnvironmentVariableIsSet("LC_ALL"), hadTime = qEnvironmentVariableIsSet("LC_TIME"),
               hadNumeric = qEnvironmentVariableIsSet("LC_NUMERIC");
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LC_NUMERIC");
    {
        // While dates lives, LC_ALL's value moves to LC_NUMERIC and LC_ALL is cleared, so that
        // LC_TIME, set to pt_BR.UTF-8, is not overridden by it.
        PortugueseDates dates;
        EXPECT_FALSE(qEnvironmentVariableIsSet("LC_ALL"));
        EXPECT_EQ(QByteArray("C.UTF-8"), qgetenv("LC_NUMERIC"));
        EXPECT_EQ(QByteArray("pt_BR.UTF-8"), qgetenv("LC_TIME"));
    }
    EXPECT_EQ(QByteArray("C.UTF-8"), qgetenv("LC_ALL"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("LC_NUMERIC"));
    EXPECT_EQ(hadTime, qEnvironmentVariableIsSet("LC_TIME"));

    // Puts back the variables as they were before the test overrode LC_ALL and LC_NUMERIC.
    hadAll ? void(qputenv("LC_ALL", all)) : void(qunsetenv("LC_ALL"));
    if (hadNumeric)
        qputenv("LC_NUMERIC", numeric);
    if (hadTime)
        qputenv("LC_TIME", time);
}

} // namespace
