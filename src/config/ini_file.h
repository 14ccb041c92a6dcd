#pragma once

#include <QString>

// An INI file read and written with the semantics of the Windows profile
// functions: section and key names compared without regard to case, the first
// occurrence wins, a value is the raw text after "=" (blanks around it
// trimmed), a missing file, section or key reads as the default. The file is
// read afresh on every call; nothing is cached.
class IniFile {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // Rewrites only the key's line (or adds it, creating the section or the
    // file), keeping every other line as it was. Throws GeneralError naming the
    // file when it cannot be written.
    void writeString(const QString &section, const QString &key, const QString &value) const;

private:
    QString m_path;
};
