#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The program's own pictures, drawn with QPainter when asked for: nothing is
// loaded from files, so they scale cleanly and need no resources.
namespace pictures {

// Teal family used by the side bar and the pictures.
inline constexpr QRgb TealDark = 0xff005f5f;
inline constexpr QRgb Teal = 0xff008080;
inline constexpr QRgb TealLight = 0xff4fb3b3;
inline constexpr QRgb MoneyGreen = 0xffc0dcc0;

// Banner of the main window (Image1): program mark and name on black.
QPixmap banner(const QSize &size = QSize(695, 71));
// The program's mark with its name, for the empty MDI area.
QPixmap watermark(const QSize &size = QSize(420, 150));
// Background of the wait window (Img).
QPixmap waitBackground(const QSize &size = QSize(400, 100));
// The small picture at the left of the wait window (Image1): a database drum
// with a turning arrow.
QPixmap waitSymbol(const QSize &size = QSize(76, 77));

// Glyph of "Sair": an open door with an arrow.
QIcon exitGlyph();
// Glyph of the large generation buttons: a sheet with bars and a health cross.
QIcon reportGlyph();
// Program icon: the health cross on a teal tile.
QIcon programIcon();
// The program icon's picture at one size, on a transparent ground.
QPixmap programPicture(int size);

// Drawn glyphs for the shared icon lists.
enum class Glyph { Report, Exit, Database, Relationship, Folder, Export, Import, Print, Search, Save };
QPixmap glyph(Glyph which, int size);

} // namespace pictures
