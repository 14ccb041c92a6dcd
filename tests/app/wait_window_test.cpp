/*
 * Tests the wait window and its scope guard. TfrmAguardeVista::current() points at the most
 * recently constructed window and becomes null once that window is destroyed. A shown window sets
 * the wait override cursor and hiding it removes the cursor. The progress bar and caption depend
 * on the tag and the bar's maximum. WaitWindowScope shows a window for a block and deletes it when
 * the block ends, even when an exception ends it.
 */
#include "app/wait_window.h"

#include "app/qt_print.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Falls back to ArrowCursor when no override is set, so shape comparisons never dereference null;
// tests that need to know no override exists check overrideCursor() directly.
Qt::CursorShape overrideShape()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

TEST(WaitWindow, DesignAndCurrentWindow)
{
    {
        TfrmAguardeVista wait;
        EXPECT_EQ(QStringLiteral("frmAguardeVista"), wait.objectName());
        EXPECT_EQ(QSize(400, 100), wait.size());
        EXPECT_TRUE(wait.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(QStringLiteral("Aguarde..."), wait.lblCaption->text());
        EXPECT_TRUE(wait.lblCaption->font().bold());
        EXPECT_EQ(16, wait.lblCaption->font().pixelSize());
        EXPECT_EQ(QStringLiteral("..."), wait.Lmens1->text());
        EXPECT_EQ(QSize(76, 77), wait.Image1->size());
        EXPECT_EQ(QColor(0xC0, 0xDC, 0xC0), wait.palette().color(QPalette::Window));
        EXPECT_EQ(&wait, TfrmAguardeVista::current());
        {
            TfrmAguardeVista newer;
            EXPECT_EQ(&newer, TfrmAguardeVista::current());
        }
        // Destroying the newer window leaves current() null even though the outer one still
        // exists: no earlier window is restored.
        EXPECT_EQ(nullptr, TfrmAguardeVista::current());
    }
    EXPECT_EQ(nullptr, TfrmAguardeVista::current());
}

TEST(WaitWindow, WaitCursorWhileShown)
{
    TfrmAguardeVista wait;
    wait.show();
    EXPECT_EQ(Qt::WaitCursor, overrideShape());
    wait.hide();
    // Null rather than ArrowCursor: each show/hide pair must leave no override cursor stacked.
    EXPECT_EQ(nullptr, QApplication::overrideCursor());
    wait.show();
    EXPECT_EQ(Qt::WaitCursor, overrideShape());
    wait.close();   // not an MDI child: only hidden
    EXPECT_FALSE(wait.isVisible());
    EXPECT_EQ(nullptr, QApplication::overrideCursor());
    // Only hidden, so the object lives on and stays the current window.
    EXPECT_EQ(&wait, TfrmAguardeVista::current());
}

TEST(WaitWindow, ProgressBarRule)
{
    struct Case {
        int tag;
        int maximum;
        bool progressShown;
    };
    // Tag 99 with maximum 50 shows the bar and resets the caption. Tag 99 with maximum 1 hides the
    // bar. Tag 0 hides it and keeps the caption that was set.
    for (const Case &c : {Case{99, 50, true}, Case{99, 1, false}, Case{0, 50, false}}) {
        SCOPED_TRACE(testing::Message() << "tag " << c.tag << " maximum " << c.maximum);
        TfrmAguardeVista wait;
        wait.setTag(c.tag);
        wait.Progress->setRange(0, c.maximum);
        wait.lblCaption->setText(QStringLiteral("Gerando..."));
        wait.show();
        EXPECT_EQ(c.progressShown, wait.Progress->isVisible());
        EXPECT_EQ(c.tag == 99 ? QStringLiteral("Aguarde...") : QStringLiteral("Gerando..."), wait.lblCaption->text());
    }
}

TEST(WaitWindow, ShowingLetsPendingEventsRun)
{
    QObject target;
    bool delivered = false;
    // Posted before the window exists; finding it delivered right after show() means showing
    // processes pending events.
    QMetaObject::invokeMethod(&target, [&delivered] { delivered = true; }, Qt::QueuedConnection);
    TfrmAguardeVista wait;
    wait.show();
    EXPECT_TRUE(delivered);
}

TEST(WaitWindowScope, ShowsForTheBlockAndGoesAwayOnError)
{
    // QPointer becomes null when the window is deleted, which lets the test see the deletion after
    // the scope unwinds.
    QPointer<TfrmAguardeVista> seen;
    try {
        WaitWindowScope wait(nullptr, QStringLiteral("Lendo contas..."), 10);
        seen = wait.window();
        EXPECT_TRUE(seen->isVisible());
        EXPECT_EQ(QStringLiteral("Lendo contas..."), seen->Lmens1->text());
        EXPECT_TRUE(seen->Progress->isVisible());
        wait.stepProgress();
        wait.stepProgress();
        // Starting from zero, each stepProgress call advances the bar by one.
        EXPECT_EQ(2, seen->Progress->value());
        wait.setMessage(QStringLiteral("Gravando..."));
        EXPECT_EQ(QStringLiteral("Gravando..."), seen->Lmens1->text());
        throw std::runtime_error("falha");
    } catch (const std::runtime_error &) {
    }
    // Unwinding deleted the window, cleared current() and removed the override cursor.
    EXPECT_TRUE(seen.isNull());
    EXPECT_EQ(nullptr, TfrmAguardeVista::current());
    EXPECT_EQ(nullptr, QApplication::overrideCursor());

    WaitWindowScope plain;
    // A default-built scope has no progress bar shown.
    EXPECT_FALSE(plain.window()->Progress->isVisible());
}

} // namespace
