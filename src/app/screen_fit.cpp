#include "screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QSize fittedWindowSize(const QSize &wanted, const QRect &available)
{
    // Room for the window manager's title bar and borders, which are not
    // part of the window's own size.
    const QSize frame(16, 48);
    return wanted.boundedTo(available.size() - frame);
}

void resizeToFit(QWidget *window, const QSize &wanted)
{
    const QWidget *parent = window->parentWidget();
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    window->resize(screen ? fittedWindowSize(wanted, screen->availableGeometry()) : wanted);
}
