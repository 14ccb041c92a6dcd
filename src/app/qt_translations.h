#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

class QCoreApplication;
class QTranslator;

// Loads Qt's own Portuguese (Brazil) translations, so the standard dialogs
// (folders, files, printing, page set-up, message-box buttons) speak the
// program's language. Installed once at start-up. Returns the installed
// translator (owned by app), or null when the translation files are not on
// the machine (Debian package qt6-translations-l10n).
QTranslator *installQtTranslations(QCoreApplication &app);

// Qt's file dialogs write dates in the format of the system's locale, which
// Qt reads from the environment while the application object is built. Made
// before it, this object sets that format to Portuguese (Brazil) whatever
// the machine's locale; restore(), once the application exists, puts the
// environment and the C library's locale back as they were. (On Windows
// the system locale comes from the user's settings; nothing changes there.)
class PortugueseDates {
public:
    PortugueseDates();
    ~PortugueseDates() { restore(); }
    PortugueseDates(const PortugueseDates &) = delete;
    PortugueseDates &operator=(const PortugueseDates &) = delete;
    void restore();

private:
    QList<QPair<QByteArray, QByteArray>> m_saved;   // name, value ("" when unset)
    QList<QByteArray> m_unset;
    bool m_restored = false;
};
