#pragma once

#include <QString>

// Style sheet of the main window: teal side bar, black banner, white menu with
// a teal icon strip, framed status panels.
QString shellStyleSheet();
