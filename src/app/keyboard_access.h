#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

// What a user without a mouse, or with a screen reader, needs of a window.

// Enter on a focused push or tool button of `window` (or of its MDI
// children) presses it, as Space does. A button that takes Enter itself (a
// dialog's default) keeps its own handling; Enter anywhere else is left to
// the window. The watcher is a child of the window.
void enterPressesFocusedButton(QWidget *window);

// The hint of a button that shows only a picture, also given as the name a
// screen reader says for it (where Qt is built with accessibility).
void setPictureHint(QAbstractButton *button, const QString &hint);
