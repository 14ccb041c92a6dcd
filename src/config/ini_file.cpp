#include "ini_file.h"

#include "errors/app_error.h"
#include "files/atomic_file.h"
#include "files/windows1252.h"

#include <QDir>
#include <QFile>
#include <QVector>

namespace {

struct Line {
    QString text;
    QString end;   // "\r\n", "\n" or "" (last line without a line end)
};

struct Document {
    QVector<Line> lines;
    bool utf8 = true;
    bool bom = false;
    QString lineEnd = QStringLiteral("\r\n");   // style for lines we add
};

Document parse(const QByteArray &bytes)
{
    Document doc;
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) {
        doc.bom = true;
        body.remove(0, 3);
    }
    doc.utf8 = isValidUtf8(body);
    const QString text = doc.utf8 ? QString::fromUtf8(body) : fromWindows1252(body);

    bool styleKnown = false;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        Line line;
        if (nl < 0) {
            // A CR ending the file is the start of a line end, as it becomes
            // once a line is added after it and the file is read again.
            const bool cr = text.endsWith(QLatin1Char('\r'));
            line.text = text.mid(start, text.size() - start - (cr ? 1 : 0));
            line.end = cr ? QStringLiteral("\r") : QString();
            start = text.size();
        } else {
            const bool crlf = nl > start && text.at(nl - 1) == QLatin1Char('\r');
            line.text = text.mid(start, nl - start - (crlf ? 1 : 0));
            line.end = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
            if (!styleKnown) {
                doc.lineEnd = line.end;
                styleKnown = true;
            }
            start = nl + 1;
        }
        doc.lines.push_back(line);
    }
    return doc;
}

// Gives the last line a line end before a line is added after it; a CR
// already there is completed to CR LF.
void endLine(Line &line, const QString &style)
{
    if (line.end.isEmpty())
        line.end = style;
    else if (line.end == QLatin1String("\r"))
        line.end = QStringLiteral("\r\n");
}

// Section name of a "[name]" line, or a null string for any other line.
QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

bool isComment(const QString &line)
{
    return line.trimmed().startsWith(QLatin1Char(';'));
}

// Key of a "key=value" line, or a null string for any other line.
QString keyName(const QString &line)
{
    if (isComment(line))
        return {};
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {};
    return line.left(eq).trimmed();
}

QString valueOf(const QString &line)
{
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Line range [first, last) of the first section of that name (first is the
// header line); {-1, -1} when absent.
std::pair<int, int> findSection(const Document &doc, const QString &section)
{
    for (int i = 0; i < doc.lines.size(); ++i) {
        const QString name = sectionName(doc.lines[i].text);
        if (name.isNull() || !sameName(name, section))
            continue;
        int j = i + 1;
        while (j < doc.lines.size() && sectionName(doc.lines[j].text).isNull())
            ++j;
        return {i, j};
    }
    return {-1, -1};
}

int findKey(const Document &doc, std::pair<int, int> range, const QString &key)
{
    for (int i = range.first + 1; i < range.second; ++i) {
        const QString name = keyName(doc.lines[i].text);
        if (!name.isNull() && sameName(name, key))
            return i;
    }
    return -1;
}

} // namespace

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return defaultValue;
    const Document doc = parse(f.readAll());
    const auto range = findSection(doc, section);
    if (range.first < 0)
        return defaultValue;
    const int at = findKey(doc, range, key);
    return at < 0 ? defaultValue : valueOf(doc.lines[at].text);
}

namespace {

// One key set in the parsed file, as writeString describes.
void setKey(Document &doc, const QString &section, const QString &key, const QString &value)
{
    const auto range = findSection(doc, section);
    if (range.first < 0) {
        if (!doc.lines.isEmpty())
            endLine(doc.lines.back(), doc.lineEnd);
        doc.lines.push_back({QLatin1Char('[') + section + QLatin1Char(']'), doc.lineEnd});
        doc.lines.push_back({key + QLatin1Char('=') + value, doc.lineEnd});
    } else if (const int at = findKey(doc, range, key); at >= 0) {
        doc.lines[at].text = keyName(doc.lines[at].text) + QLatin1Char('=') + value;
    } else {
        // After the section's last non-blank line, so the blank lines that
        // separate it from the next section stay where they are.
        int after = range.first;
        for (int i = range.first + 1; i < range.second; ++i)
            if (!doc.lines[i].text.trimmed().isEmpty())
                after = i;
        Line added{key + QLatin1Char('=') + value, doc.lineEnd};
        endLine(doc.lines[after], doc.lineEnd);
        doc.lines.insert(after + 1, added);
    }
}

} // namespace

void IniFile::writeString(const QString &section, const QString &key, const QString &value) const
{
    writeStrings(section, {{key, value}});
}

namespace {

bool holdsControl(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return true;
    return false;
}

} // namespace

IniValueError::IniValueError(const QString &path, const QString &key)
    : GeneralError(QStringLiteral("O valor de %1 contém uma quebra de linha ou outro caractere de controle e não "
                                  "pode ser gravado no arquivo \"%2\". Corrija o valor e tente novamente.")
                       .arg(key, QDir::toNativeSeparators(path))),
      m_key(key)
{
}

void IniFile::writeStrings(const QString &section, const QVector<QPair<QString, QString>> &values) const
{
    if (holdsControl(section))
        throw IniValueError(m_path, section);
    for (const auto &[key, value] : values)
        if (holdsControl(key) || holdsControl(value))
            throw IniValueError(m_path, holdsControl(key) ? QStringLiteral("uma chave da seção %1").arg(section) : key);
    Document doc;
    {
        QFile f(m_path);
        if (f.exists()) {
            if (!f.open(QIODevice::ReadOnly))
                throw GeneralError(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(m_path, f.errorString()));
            doc = parse(f.readAll());
        }
    }
    for (const auto &[key, value] : values)
        setKey(doc, section, key, value);

    QString text;
    for (const Line &l : doc.lines)
        text += l.text + l.end;
    QByteArray bytes = doc.utf8 ? text.toUtf8() : toWindows1252(text);
    if (doc.bom)
        bytes.prepend("\xEF\xBB\xBF");

    writeFileAtomically(m_path, bytes);
}
