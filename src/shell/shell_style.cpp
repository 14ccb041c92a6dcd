/*
 * Supplies the main window's style sheet as one string literal whose selectors reach widgets by
 * object name, such as Panel1, SpeedButton1, RzGroupBar1 with its groupHeader and groupBody
 * children, spGeraBim, spGeraAnual, Panel4, MainMenu1 and StatusBar1. A rule takes effect only on
 * a widget that carries exactly that name, so renaming a widget silently drops its styling.
 */
#include "shell_style.h"

QString shellStyleSheet()
{
    // The popup gradient changes colour at 0.08 of the menu width, which leaves a narrow strip at
    // the left of each popup behind the 30px item indent; separators share that 30px left margin
    // so they line up with the item text. Disabled generation buttons and menu items get their own
    // lighter text colour in place of the style's default. StatusBar1::item removes the frame Qt
    // draws around each status item, leaving only the frame each QLabel gets.
    return QStringLiteral(R"(
#Panel1 { background: #000000; }
QToolButton#SpeedButton1 {
    color: #ffffff; font-weight: bold; background: transparent;
    border: 1px solid transparent; border-radius: 4px; padding: 2px;
}
QToolButton#SpeedButton1:hover { background: #143c3c; border-color: #2f7f7f; }
QToolButton#SpeedButton1:pressed { background: #0a2a2a; }

#Panel2 { background: #006666; border-right: 1px solid #003f3f; }
#RzGroupBar1 {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #0e8585, stop:1 #006666);
}
#RzGroupBar1 QToolButton#groupHeader {
    color: #ffffff; font-weight: bold; text-align: left; padding-left: 8px;
    border: 1px solid #004848; border-radius: 3px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #33a3a3, stop:1 #006c6c);
}
#RzGroupBar1 QToolButton#groupHeader:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #45b5b5, stop:1 #0a7a7a);
}
#RzGroupBar1 #groupBody {
    background: rgba(255, 255, 255, 28); border: 1px solid #0a6262; border-top: none;
}
#RzGroupBar1 QToolButton#spGeraBim, #RzGroupBar1 QToolButton#spGeraAnual {
    color: #ffffff; font-weight: bold; background: transparent;
    border: 1px solid transparent; border-radius: 5px; padding: 0px;
}
#RzGroupBar1 QToolButton#spGeraBim:hover, #RzGroupBar1 QToolButton#spGeraAnual:hover {
    background: rgba(255, 255, 255, 40); border-color: rgba(255, 255, 255, 110);
}
#RzGroupBar1 QToolButton#spGeraBim:pressed, #RzGroupBar1 QToolButton#spGeraAnual:pressed {
    background: rgba(0, 0, 0, 40);
}
#RzGroupBar1 QToolButton#spGeraBim:disabled, #RzGroupBar1 QToolButton#spGeraAnual:disabled {
    color: #a7d0d0;
}
#Panel4 { background: #005050; border-top: 1px solid #003a3a; }

QMenuBar#MainMenu1 { background: #ffffff; border-bottom: 1px solid #b9cfcf; }
QMenuBar#MainMenu1::item { padding: 3px 10px; background: transparent; color: #000000; }
QMenuBar#MainMenu1::item:selected { border: 1px solid #000000; background: #eaf5f5; }
QMenuBar#MainMenu1 QMenu {
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #008080, stop:0.08 #ffffff, stop:1 #ffffff);
    border: 1px solid #6f9f9f; padding: 2px;
}
QMenuBar#MainMenu1 QMenu::item { padding: 4px 24px 4px 30px; color: #000000; border: 1px solid transparent; }
QMenuBar#MainMenu1 QMenu::item:selected { border: 1px solid #000000; background: #eaf5f5; }
QMenuBar#MainMenu1 QMenu::item:disabled { color: #8a9a9a; }
QMenuBar#MainMenu1 QMenu::separator { height: 1px; background: #b9cfcf; margin: 3px 6px 3px 30px; }

QStatusBar#StatusBar1 { background: #e9efef; border-top: 1px solid #b9cfcf; }
QStatusBar#StatusBar1::item { border: none; }
QStatusBar#StatusBar1 QLabel {
    border: 1px solid #b3c5c5; border-radius: 2px; background: #f7fafa; padding: 1px 4px; margin: 1px;
}
)");
}
