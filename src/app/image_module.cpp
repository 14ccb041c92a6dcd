/*
 * Builds once, at construction, icon lists at several sizes, held by an object named DMImg. Each
 * list is the program's own glyphs followed by the style's standard icons, so the position in the
 * list decides the picture: in the general lists positions 0 to 9 are glyphs and 10 to 19 standard
 * icons. instance() only looks the object up among the application's direct children and never
 * creates it, so it returns null until one has been constructed with the application as parent.
 */
#include "image_module.h"

#include "pictures.h"

#include <QApplication>
#include <QStyle>

namespace {

using pictures::Glyph;

// The program's own glyphs first, then the platform's standard icons.
QList<QIcon> iconSet(int size, const QList<Glyph> &glyphs, const QList<QStyle::StandardPixmap> &standard)
{
    // Order matters: callers choose an icon by its position in the list.
    QList<QIcon> icons;
    for (Glyph g : glyphs)
        icons.append(QIcon(pictures::glyph(g, size)));
    const QStyle *style = QApplication::style();
    for (QStyle::StandardPixmap sp : standard)
        icons.append(QIcon(style->standardIcon(sp).pixmap(size, size)));
    return icons;
}

} // namespace

TDMImg::TDMImg(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMImg"));

    const QList<Glyph> general = {Glyph::Report, Glyph::Database, Glyph::Relationship, Glyph::Folder, Glyph::Export,
                                  Glyph::Import, Glyph::Print, Glyph::Search, Glyph::Save, Glyph::Exit};
    const QList<QStyle::StandardPixmap> standard = {
        QStyle::SP_DialogOkButton, QStyle::SP_DialogCancelButton, QStyle::SP_DialogApplyButton,
        QStyle::SP_DialogCloseButton, QStyle::SP_FileDialogNewFolder, QStyle::SP_BrowserReload,
        QStyle::SP_ArrowUp, QStyle::SP_ArrowDown, QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
    };
    const QList<Glyph> records = {Glyph::Save, Glyph::Search, Glyph::Relationship, Glyph::Database};
    const QList<QStyle::StandardPixmap> recordStandard = {
        QStyle::SP_FileIcon, QStyle::SP_TrashIcon, QStyle::SP_DialogSaveButton, QStyle::SP_DialogDiscardButton,
    };

    Img16x16 = iconSet(16, general, standard);
    Img24x24 = iconSet(24, general, standard);
    ImgGeral26x26 = iconSet(26, general, standard);
    // The records list has its own contents: four glyphs then four standard icons, eight in all.
    ImgCadastro26x26 = iconSet(26, records, recordStandard);
    ImgGeral32x32 = iconSet(32, general, standard);
    ImgGeral48x48 = iconSet(48, general, standard);
}

TDMImg *TDMImg::instance()
{
    QCoreApplication *app = QCoreApplication::instance();
    // Returns null without an application or when no DMImg was made a direct child of it.
    return app ? app->findChild<TDMImg *>(QStringLiteral("DMImg"), Qt::FindDirectChildrenOnly) : nullptr;
}
