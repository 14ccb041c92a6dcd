#pragma once

#include <QSet>
#include <QString>
#include <QStringView>
#include <QVector>

// A small, strict XML scanner for data packets: elements and attributes only.
// Declarations, processing instructions, comments, CDATA, one DOCTYPE
// without internal subset and text between elements are skipped. Well-formedness
// faults (bad syntax, unknown entity, unbalanced or unclosed tags, duplicate
// attributes, text outside the root, no root, a second DOCTYPE) end the scan
// with an error. Time is linear in the text.
// QXmlStreamReader does the same job several times slower, which shows on
// catalogues of thousands of lines.
class XmlScanner {
public:
    enum class Token { StartElement, EndElement, EndOfDocument, Error };

    struct Attribute {
        QStringView name;
        QString value;   // entities resolved, blanks normalised as XML says
    };

    // The text must outlive the scanner.
    explicit XmlScanner(QStringView text) : m_text(text) {}

    // The next token. After StartElement, name() and attributes() describe the
    // element; an empty element ("<ROW/>") gives StartElement then EndElement.
    Token next();
    QStringView name() const { return m_name; }
    const QVector<Attribute> &attributes() const { return m_attributes; }

    // After Error: what is wrong and where (1-based line and column).
    const QString &errorString() const { return m_error; }
    int errorLine() const { return m_errorLine; }
    int errorColumn() const { return m_errorColumn; }

private:
    Token fail(const QString &why);
    bool skipPast(QStringView terminator);
    bool readName(QStringView *out);
    bool readAttributeValue(QString *out);
    void skipBlanks();
    bool atEnd() const { return m_pos >= m_text.size(); }

    QStringView m_text;
    qsizetype m_pos = 0;
    QStringView m_name;
    QVector<Attribute> m_attributes;
    QSet<QStringView> m_attributeNames;   // for elements with many attributes
    QVector<QStringView> m_open;
    bool m_pendingEnd = false;
    bool m_rootSeen = false;
    bool m_doctypeSeen = false;
    QString m_error;
    int m_errorLine = 0;
    int m_errorColumn = 0;
};
