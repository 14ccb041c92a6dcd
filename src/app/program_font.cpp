#include "program_font.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

int applyProgramFont(const QString &folder)
{
    int added = 0;
    const QDir fonts(folder);
    for (const QString &name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(name)) >= 0)
            ++added;
    }
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    return added;
}
