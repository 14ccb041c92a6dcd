#pragma once

class QCoreApplication;
class QTranslator;

// Loads Qt's own Portuguese (Brazil) translations, so the standard dialogs
// (folders, files, printing, page set-up, message-box buttons) speak the
// program's language. Installed once at start-up. Returns the installed
// translator (owned by app), or null when the translation files are not on
// the machine (Debian package qt6-translations-l10n).
QTranslator *installQtTranslations(QCoreApplication &app);
