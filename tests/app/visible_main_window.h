#pragma once

#include "shell/main_window.h"

#include <QApplication>

// The program's main window once start-up has shown it; null before (the
// tests that run the whole start-up poll for it from inside its event loop).
inline TfrmPrincipalSIOPS2017 *visibleMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TfrmPrincipalSIOPS2017 *>(w); main && main->isVisible())
            return main;
    return nullptr;
}
