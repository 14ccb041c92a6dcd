/*
 * Builds the wait window in code with fixed geometry: a full-size background label, a symbol at
 * the left, a caption and a wrapping message at the right, and a hidden progress bar under them.
 * The newest window becomes the static current one. Showing it pushes the wait cursor once and
 * places the window, and hiding or destroying it pops the cursor. WaitWindowScope owns one window
 * for a block's life, sets its message and progress range before showing it, and repaints at once
 * on each update.
 */
#include "wait_window.h"

#include "pictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

// Guarded pointer, so it reads null once the window it names is destroyed, whichever path deletes
// it.
QPointer<TfrmAguardeVista> TfrmAguardeVista::s_current;

TfrmAguardeVista::TfrmAguardeVista(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAguardeVista"));
    setFixedSize(400, 100);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(pictures::MoneyGreen));
    setPalette(background);

    Img = new QLabel(this);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setGeometry(0, 0, 400, 100);
    // Created first, so the later children are stacked above this full-size background.
    Img->setPixmap(pictures::waitBackground(QSize(400, 100)));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(10, 10, 76, 77);
    Image1->setScaledContents(true);
    Image1->setPixmap(pictures::waitSymbol(QSize(76, 77)));

    auto *text = new QWidget(this);
    text->setGeometry(92, 8, 300, 74);
    auto *layout = new QVBoxLayout(text);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    lblCaption = new QLabel(QStringLiteral("Aguarde..."), text);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont captionFont = lblCaption->font();
    captionFont.setPixelSize(16);
    captionFont.setBold(true);
    lblCaption->setFont(captionFont);
    lblCaption->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblCaption);

    Lmens1 = new QLabel(QStringLiteral("..."), text);
    Lmens1->setObjectName(QStringLiteral("Lmens1"));
    Lmens1->setAlignment(Qt::AlignCenter);
    Lmens1->setWordWrap(true);
    layout->addWidget(Lmens1, 1);

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setGeometry(92, 82, 298, 12);
    Progress->setTextVisible(false);
    Progress->setRange(0, 100);
    Progress->setValue(0);
    QPalette bar = Progress->palette();
    bar.setColor(QPalette::Highlight, QColor(pictures::Teal));
    Progress->setPalette(bar);
    Progress->hide();

    s_current = this;
}

TfrmAguardeVista::~TfrmAguardeVista()
{
    restoreCursor();
    // A newer window may already be current, so only this window's own entry is cleared.
    if (s_current == this)
        s_current = nullptr;
}

TfrmAguardeVista *TfrmAguardeVista::current()
{
    return s_current;
}

void TfrmAguardeVista::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (visible)
        QCoreApplication::processEvents();
}

void TfrmAguardeVista::showEvent(QShowEvent *event)
{
    // Override cursors stack, so the flag lets repeated show events push only one, which
    // restoreCursor pops on hide or destruction.
    if (!m_cursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
    }
    // The tag and the bar are read from the newest window, which may not be this one; with none,
    // from this one.
    TfrmAguardeVista *wait = current() ? current() : this;
    if (wait->tag() == 99) {
        // Example: a scope given 250 rows has the range 0..250 and shows the bar; with 1 row the
        // maximum is 1 and the bar stays hidden.
        wait->Progress->setVisible(wait->Progress->maximum() > 1);
        wait->lblCaption->setText(QStringLiteral("Aguarde..."));
    } else {
        wait->Progress->hide();
    }
    if (!parentWidget() || isWindow())
        place();
    QWidget::showEvent(event);
}

void TfrmAguardeVista::place()
{
    const QScreen *screen = m_keepClearOf ? m_keepClearOf->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (!m_keepClearOf || !m_keepClearOf->isVisible()) {
        // Centred on the screen's whole geometry, not only its available area.
        move(screen->geometry().center() - rect().center());
        return;
    }
    const QRect available = screen->availableGeometry();
    const QRect clear(m_keepClearOf->mapToGlobal(QPoint(0, 0)), m_keepClearOf->size());
    // Example: a list at global (100,600) sized 600x300 has a centre x of 399, so the window goes
    // to (199,496). A list at y=50 would give y=-54, which is above the area, so the window moves
    // below it to y=353.
    QPoint at(clear.center().x() - width() / 2, clear.top() - height() - 4);
    if (at.y() < available.top())   // no room above: below it
        at.setY(clear.bottom() + 4);
    // The upper bound is raised to the lower one when the window is wider or taller than the area,
    // as std::clamp requires lo <= hi.
    at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() - width())));
    at.setY(std::clamp(at.y(), available.top(), std::max(available.top(), available.bottom() - height())));
    move(at);
}

void TfrmAguardeVista::hideEvent(QHideEvent *event)
{
    restoreCursor();
    QWidget::hideEvent(event);
}

void TfrmAguardeVista::closeEvent(QCloseEvent *event)
{
    // As an MDI child the window goes away for good; on its own it only hides.
    if (qobject_cast<QMdiSubWindow *>(parentWidget()))
        deleteLater();
    QWidget::closeEvent(event);
}

void TfrmAguardeVista::restoreCursor()
{
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

WaitWindowScope::WaitWindowScope(QWidget *parent, const QString &message, int progressMaximum, QWidget *keepClearOf)
    : m_window(new TfrmAguardeVista(parent))
{
    m_window->setKeepClearOf(keepClearOf);
    if (!message.isEmpty())
        m_window->Lmens1->setText(message);
    if (progressMaximum > 0) {
        m_window->setTag(99);
        m_window->Progress->setRange(0, progressMaximum);
    }
    m_window->show();
}

WaitWindowScope::~WaitWindowScope()
{
    // Null when the window already deleted itself, for instance after closing as an MDI child;
    // deleting null does nothing.
    delete m_window.data();
}

void WaitWindowScope::setMessage(const QString &message)
{
    if (!m_window)
        return;
    m_window->Lmens1->setText(message);
    // repaint() paints synchronously, without waiting for the event loop, which the caller's work
    // may keep blocked.
    m_window->Lmens1->repaint();
}

void WaitWindowScope::setProgress(int value)
{
    if (!m_window)
        return;
    m_window->Progress->setValue(value);
    m_window->Progress->repaint();
}

void WaitWindowScope::stepProgress()
{
    // QProgressBar ignores values outside its range, so steps past the maximum leave the bar full.
    if (m_window)
        setProgress(m_window->Progress->value() + 1);
}
