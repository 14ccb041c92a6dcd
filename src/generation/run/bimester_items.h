#pragma once

#include <QStringList>

// The six items of the bimester choice (cboReferencia), index 0 to 5; a run
// takes the bimester number from the first character of the chosen item.
const QStringList &bimesterItems();
