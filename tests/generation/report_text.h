/*
 * Walks only the direct children of a QTextDocument's root frame. A child that is a QTextTable
 * becomes a list of rows of cell texts, a non-empty block becomes a paragraph, and any other frame
 * is skipped. Tests can then check a report's words without its layout.
 */
#pragma once

#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

// Reads a report body back: the paragraphs outside tables and each table as
// rows of cell texts.
struct ReportText {
    QStringList paragraphs;
    QList<QList<QStringList>> tables;

    explicit ReportText(const QTextDocument &document)
    {
        for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
            if (auto *table = qobject_cast<QTextTable *>(it.currentFrame()))
                tables.append(rowsOf(table));
            else if (it.currentBlock().isValid() && !it.currentBlock().text().isEmpty())
                paragraphs << it.currentBlock().text();
        }
    }

    static QList<QStringList> rowsOf(QTextTable *table)
    {
        QList<QStringList> rows;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList row;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                QTextCursor cursor = cell.firstCursorPosition();
                // Selecting from the cell's first to its last cursor position takes its whole
                // text; selectedText joins paragraphs inside a cell with U+2029.
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                row << cursor.selectedText();
            }
            rows.append(row);
        }
        return rows;
    }
};
