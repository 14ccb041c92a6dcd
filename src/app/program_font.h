#pragma once

#include <QString>

// The program's fonts: DejaVu Sans (and Sans Mono for the fixed-width
// reports) at 8 points, on every platform. Windows has no DejaVu, so the
// installer puts the font files in a "fonts" folder beside the program; they
// are added here, so that windows, columns and reports keep the sizes they
// have on Linux instead of a substitute's.
//
// Adds the font files of `folder` (a missing folder adds nothing) and makes
// DejaVu Sans 8 the application's font.
void applyProgramFont(const QString &folder);
