#include "app/qt_translations.h"

#include <QApplication>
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

} // namespace
