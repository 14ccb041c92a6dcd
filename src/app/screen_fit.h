#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// The size a window of the wanted size gets on a screen with this available
// area, its title bar and borders included.
QSize fittedWindowSize(const QSize &wanted, const QRect &available);

// Gives a top-level window the wanted size, or less where its screen (its
// parent's, else the primary one) has less room.
void resizeToFit(QWidget *window, const QSize &wanted);
