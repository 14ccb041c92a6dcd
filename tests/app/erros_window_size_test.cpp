#include "generation/installation.h"
#include "generation/ui/erros_window.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The error report's lines are 80 columns wide: the window shows one whole,
// without a horizontal scroll bar, even at its smallest.
TEST(ErrosWindow, ShowsEightyColumns)
{
    Installation inst;
    TFrmErros erros(*inst.dm);
    const QString line = QStringLiteral("PROBLEMA: ") + QString(70, QLatin1Char('X'));
    ASSERT_EQ(80, line.size());
    erros.Memo1->setPlainText(line);
    for (const QSize size : {QSize(), QSize(1, 1)}) {
        if (size.isValid())
            erros.resize(size);
        erros.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&erros));
        const int text = erros.Memo1->fontMetrics().horizontalAdvance(line)
            + 2 * int(erros.Memo1->document()->documentMargin());
        EXPECT_GE(erros.Memo1->viewport()->width(), text) << size.width();
        EXPECT_FALSE(erros.Memo1->horizontalScrollBar()->isVisible()) << size.width();
    }
}

} // namespace
