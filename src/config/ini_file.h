#pragma once

#include "errors/app_error.h"

#include <QPair>
#include <QString>
#include <QVector>

// An INI file read and written with the semantics of the Windows profile
// functions: section and key names compared without regard to case, the first
// occurrence wins, a value is the raw text after the first "=" (blanks around
// it trimmed, and one pair of enclosing quotes dropped, as Windows does), a
// missing file, section or key reads as the default. Lines starting with ";"
// are comments. The file is read afresh on every call; nothing is cached.
//
// Text is UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252.
// A key, section or value that an INI line cannot hold: a line break, a NUL
// or another control character would end the line or start another key.
class IniValueError : public GeneralError {
public:
    IniValueError(const QString &path, const QString &key);
    const QString &key() const { return m_key; }

private:
    QString m_key;
};

class IniFile {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // Rewrites only the key's line (or appends the key at the end of its
    // section, adds the section at the end, or creates the file), keeping every
    // other line, comment and line end as it was. Keeps the file's encoding
    // (UTF-8, or Windows-1252 when the file was not UTF-8); a new file is UTF-8
    // with CR LF line ends. The file is replaced atomically. Throws
    // GeneralError naming the file when it cannot be written, and
    // IniValueError, before reading or writing anything, for a section, key
    // or value holding a control character.
    void writeString(const QString &section, const QString &key, const QString &value) const;
    // Several keys of one section in one write, as writeString one after the
    // other would leave the file (one atomic replacement instead of several).
    void writeStrings(const QString &section, const QVector<QPair<QString, QString>> &values) const;

private:
    QString m_path;
};
