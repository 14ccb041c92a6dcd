/*
 * Registers the folder's .ttf files, in name order, with Qt's font database before setting the
 * application font, so bundled DejaVu files can supply that family.
 */
#include "program_font.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

void applyProgramFont(const QString &folder)
{
    const QDir fonts(folder);
    for (const QString &name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
}
