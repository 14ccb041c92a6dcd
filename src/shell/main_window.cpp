/*
 * Builds the program's main window: a banner with an exit button, a side bar of group buttons, an
 * MDI area for child windows, a menu, and a four-panel status bar. Buttons and menu entries start
 * disabled. Each setter that registers a factory or runner enables its controls, and the click
 * handlers only call what was registered. On the first show FormShow sets the caption and status
 * texts, and ends the program unless the first launch argument is LaunchMarker. Generation windows
 * open maximised, and while a child's workInProgress property is true, the menu, side bar and exit
 * button are locked.
 */
#include "main_window.h"

#include "group_bar.h"
#include "mdi_area.h"
#include "shell_style.h"

#include "app/focus_colour.h"
#include "app/focus_return.h"
#include "app/keyboard_access.h"
#include "app/message_service.h"
#include "app/pictures.h"
#include "db/shared_ops.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDynamicPropertyChangeEvent>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// FormShow compares the first launch argument with this. Any other value, or none, ends the
// program after a message.
const QString TfrmPrincipalSIOPS2017::LaunchMarker = QStringLiteral("Zs");
// captionFile looks for this name in the program folder before falling back to the running
// executable.
const QString TfrmPrincipalSIOPS2017::ExecutableName = QStringLiteral("SIOPS_ZOPA8_2017.EXE");
const QString TfrmPrincipalSIOPS2017::DesignCaption =
    QStringLiteral("Gerador de Arquivos - SIOPS - Sistema de Informações sobre Orçamentos Públicos e Saúde");

namespace {

// The locale's short date and long time, as the caption shows a file date.
QString dateTimeText(const QDateTime &when)
{
    const QLocale locale;
    // Qt's long time format carries the time zone, which the caption leaves out.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Removing 't' drops the zone, and trimmed removes the space it leaves: a format such as
    // "HH:mm:ss t" becomes "HH:mm:ss".
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(when.time(), timeFormat.trimmed());
}

QFrame *panel(const QString &name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    // The attribute lets the shell style sheet, matched by object name, paint the frame's
    // background.
    frame->setAttribute(Qt::WA_StyledBackground);
    return frame;
}

} // namespace

TfrmPrincipalSIOPS2017::TfrmPrincipalSIOPS2017(const QStringList &launchArgs, QWidget *parent)
    : QMainWindow(parent), m_launchArgs(launchArgs)
{
    setObjectName(QStringLiteral("frmPrincipalSIOPS2017"));
    setWindowTitle(DesignCaption);
    setWindowIcon(pictures::programIcon());
    setStyleSheet(shellStyleSheet());
    // Keys reach the main window only when nothing inside it has the focus;
    // it never takes the focus itself, or a click on its menu bar would move
    // the focus out of the child window and the next Esc would end the program.
    setFocusPolicy(Qt::NoFocus);
    new FocusColour(this);
    new FocusReturn(this);
    enterPressesFocusedButton(this);

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // buildBanner and buildSideBar create Panel1 and Panel2, so each must run before its panel is
    // added to a layout.
    buildBanner(central);
    column->addWidget(Panel1);

    auto *body = new QWidget(central);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    buildSideBar(body);
    row->addWidget(Panel2);
    // The MDI area gets stretch factor 1, so the fixed-width side bar keeps 128 px and the area
    // takes the rest.
    m_mdiArea = new ShellMdiArea(body);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    row->addWidget(m_mdiArea, 1);
    column->addWidget(body, 1);
    setCentralWidget(central);

    buildMenu();
    // The status panels must exist before FormShow, which writes to panels 0 to 3 by index.
    buildStatusBar();
    // Where the desktop does not maximise, the window still takes the whole
    // available screen rather than a default size too small for the forms.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmPrincipalSIOPS2017::buildBanner(QWidget *central)
{
    Panel1 = panel(QStringLiteral("Panel1"), central);
    Panel1->setFixedHeight(71);
    auto *layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(0);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The banner image is fixed at 695 × 71. The stretch after it pushes the exit button to the
    // right edge.
    Image1->setFixedSize(695, 71);
    Image1->setPixmap(pictures::banner(QSize(695, 71)));
    layout->addWidget(Image1);
    layout->addStretch(1);

    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Sair"));
    SpeedButton1->setIcon(pictures::exitGlyph());
    SpeedButton1->setIconSize(QSize(28, 28));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setAutoRaise(true);
    // NoFocus, like the main window, so clicking Sair never moves the focus out of a child window.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setFixedSize(64, 62);
    SpeedButton1->setProperty("Tag", 99);
    layout->addWidget(SpeedButton1);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmPrincipalSIOPS2017::SpeedButton1Click);
}

QToolButton *TfrmPrincipalSIOPS2017::largeButton(const QString &name)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(QStringLiteral("SIOPS BASE 2017"));
    button->setToolTip(QStringLiteral("Impressão dos Anexos"));
    button->setIcon(pictures::reportGlyph());
    button->setIconSize(QSize(48, 48));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCursor(Qt::PointingHandCursor);
    // Tab reaches it and Enter or Space opens its window; a click leaves the
    // focus in the child window the user was working in.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFixedSize(117, 84);
    button->setProperty("Tag", 99);
    button->setEnabled(false);   // until its window is registered
    return button;
}

void TfrmPrincipalSIOPS2017::buildSideBar(QWidget *body)
{
    Panel2 = panel(QStringLiteral("Panel2"), body);
    Panel2->setFixedWidth(128);
    auto *layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    RzGroupBar1 = new GroupBar(Panel2);
    RzGroupBar1->setObjectName(QStringLiteral("RzGroupBar1"));
    // Exclusive mode: opening BIMESTRAL or ANUAL closes the other.
    RzGroupBar1->setExclusive(true);

    RzGroup1 = new GroupBarGroup(QStringLiteral("BIMESTRAL"));
    RzGroup1->setObjectName(QStringLiteral("RzGroup1"));
    spGeraBim = largeButton(QStringLiteral("spGeraBim"));
    RzGroup1->addItem(spGeraBim);
    RzGroupBar1->addGroup(RzGroup1);

    RzGroup4 = new GroupBarGroup(QStringLiteral("ANUAL"));
    RzGroup4->setObjectName(QStringLiteral("RzGroup4"));
    spGeraAnual = largeButton(QStringLiteral("spGeraAnual"));
    RzGroup4->addItem(spGeraAnual);
    RzGroupBar1->addGroup(RzGroup4);
    // The ANUAL group starts closed and hidden, though setAnnualWindowFactory can still enable its
    // button.
    RzGroup4->setOpen(false);
    RzGroup4->setVisible(false);

    layout->addWidget(RzGroupBar1, 1);
    Panel4 = panel(QStringLiteral("Panel4"), Panel2);
    Panel4->setFixedHeight(56);
    layout->addWidget(Panel4);

    connect(spGeraBim, &QToolButton::clicked, this, &TfrmPrincipalSIOPS2017::spGeraBimClick);
    connect(spGeraAnual, &QToolButton::clicked, this, &TfrmPrincipalSIOPS2017::spGeraAnualClick);
}

void TfrmPrincipalSIOPS2017::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    auto entry = [](QMenu *menu, const QString &name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        // Disabled until the window behind the entry is registered.
        action->setEnabled(false);
        return action;
    };

    // Alt letters: P (hidden) and R for the menus, R and D for the entries.
    QMenu *parametros = bar->addMenu(QStringLiteral("&Parâmetros"));
    parametros->setObjectName(QStringLiteral("Parmetros1"));
    parametros->menuAction()->setObjectName(QStringLiteral("Parmetros1"));
    // The Parâmetros menu is added but hidden. Its entry is still enabled by
    // setFundingSourceDialog.
    parametros->menuAction()->setVisible(false);
    SelecioneosVinculosqueDesejaUtilizar1 = entry(parametros, QStringLiteral("SelecioneosVinculosqueDesejaUtilizar1"),
                                                  QStringLiteral("Selecione os Vinculos que Deseja Utilizar"));
    connect(SelecioneosVinculosqueDesejaUtilizar1, &QAction::triggered, this,
            &TfrmPrincipalSIOPS2017::SelecioneosVinculosqueDesejaUtilizar1Click);

    QMenu *relacionamento = bar->addMenu(QStringLiteral("&Relacionamento das Tabelas"));
    relacionamento->setObjectName(QStringLiteral("RelacionamentodasTabelas1"));
    relacionamento->menuAction()->setObjectName(QStringLiteral("RelacionamentodasTabelas1"));
    // Enabled once the editor is registered.
    Relacionamentoda1 = entry(relacionamento, QStringLiteral("Relacionamentoda1"),
                              QStringLiteral("Relacionamento da &Receita Adm Direta"));
    RelacionamentodaReceitadeDeduoAdmDireta1 =
        entry(relacionamento, QStringLiteral("RelacionamentodaReceitadeDeduoAdmDireta1"),
              QStringLiteral("Relacionamento da Receita de Dedução Adm Direta"));
    // The deduction entry is hidden, but it is still connected, and setRelationshipEditor enables
    // it along with the others.
    RelacionamentodaReceitadeDeduoAdmDireta1->setVisible(false);
    relacionamento->addSeparator()->setObjectName(QStringLiteral("N1"));
    RelacionamentodaDespesaAdmDireta1 = entry(relacionamento, QStringLiteral("RelacionamentodaDespesaAdmDireta1"),
                                              QStringLiteral("Relacionamento da &Despesa Adm Direta"));
    connect(Relacionamentoda1, &QAction::triggered, this, &TfrmPrincipalSIOPS2017::Relacionamentoda1Click);
    connect(RelacionamentodaReceitadeDeduoAdmDireta1, &QAction::triggered, this,
            &TfrmPrincipalSIOPS2017::RelacionamentodaReceitadeDeduoAdmDireta1Click);
    connect(RelacionamentodaDespesaAdmDireta1, &QAction::triggered, this,
            &TfrmPrincipalSIOPS2017::RelacionamentodaDespesaAdmDireta1Click);
}

void TfrmPrincipalSIOPS2017::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // FormShow fills the panels by index: 0 the exercise (mexer), 1 the client name, 2 the version
    // and 3 the user. Panel 3 shows Gerador SIOPS until then.
    const int widths[] = {139, 260, 110, 20};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        if (i < 3)
            label->setFixedWidth(widths[i]);
        else
            label->setMinimumWidth(widths[i]);   // the last panel takes the rest
        bar->addWidget(label, i == 3 ? 1 : 0);
        m_statusPanels.append(label);
    }
    m_statusPanels[3]->setText(QStringLiteral("Gerador SIOPS"));
}

QLabel *TfrmPrincipalSIOPS2017::statusPanel(int index) const
{
    // QList::value gives nullptr for an index outside 0 to 3 instead of failing.
    return m_statusPanels.value(index);
}

void TfrmPrincipalSIOPS2017::setProgramFiles(const QString &programFolder, const QString &runningExecutable)
{
    m_programFolder = programFolder;
    m_runningExecutable = runningExecutable;
}

void TfrmPrincipalSIOPS2017::setBimonthlyWindowFactory(WindowFactory factory)
{
    m_bimonthlyFactory = std::move(factory);
    // An empty factory disables the button again. The click handler also checks the factory before
    // using it.
    spGeraBim->setEnabled(bool(m_bimonthlyFactory));
}

void TfrmPrincipalSIOPS2017::setAnnualWindowFactory(WindowFactory factory)
{
    m_annualFactory = std::move(factory);
    spGeraAnual->setEnabled(bool(m_annualFactory));
}

void TfrmPrincipalSIOPS2017::setRelationshipEditor(EditorRunner runner)
{
    m_editorRunner = std::move(runner);
    // All three relationship entries share one runner and differ only in the RelationshipMode
    // their handlers pass.
    for (QAction *entry : {Relacionamentoda1, RelacionamentodaReceitadeDeduoAdmDireta1, RelacionamentodaDespesaAdmDireta1})
        entry->setEnabled(bool(m_editorRunner));
}

void TfrmPrincipalSIOPS2017::setFundingSourceDialog(DialogRunner runner)
{
    m_fundingSourceDialog = std::move(runner);
    SelecioneosVinculosqueDesejaUtilizar1->setEnabled(bool(m_fundingSourceDialog));
}

void TfrmPrincipalSIOPS2017::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // FormShow runs on the first show only; later shows skip it.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

QString TfrmPrincipalSIOPS2017::captionFile() const
{
    // An empty folder means setProgramFiles was not called, and the caption keeps DesignCaption.
    if (m_programFolder.isEmpty())
        return {};
    const QDir folder(m_programFolder);
    const QString named = folder.filePath(ExecutableName);
    if (QFileInfo::exists(named))
        return named;
    // On this platform the program is not called by its Windows name; the
    // running executable in the same folder stands for it.
    const QFileInfo running(m_runningExecutable);
    // The running executable is used only if it exists and sits in the program folder itself.
    // Comparing the QFileInfo objects compares their paths.
    if (!m_runningExecutable.isEmpty() && running.exists()
        && QFileInfo(running.absolutePath()) == QFileInfo(folder.absolutePath()))
        return running.absoluteFilePath();
    return {};
}

void TfrmPrincipalSIOPS2017::FormShow()
{
    RzGroupBar1->setFixedWidth(129);

    const QString executable = captionFile();
    // With no caption file found the title stays DesignCaption. Otherwise it gains the file's
    // modification date and the program version.
    if (!executable.isEmpty()) {
        setWindowTitle(DesignCaption + QStringLiteral(" - Atualizado dia ")
                       + dateTimeText(QFileInfo(executable).lastModified()) + QStringLiteral("   ")
                       + QStringLiteral("Versão : ") + VersaoPrograma());
    }

    // A missing first argument gives an empty string, which also fails the check. endApplication
    // defers the close, so the rest of this method still runs.
    if (m_launchArgs.value(0) != LaunchMarker) {
        m_launchRefused = true;
        showMessage(this, QStringLiteral("Atenção"),
                    QStringLiteral("Este programa só pode ser executado pelo Módulo Principal !"), MessageIcon::Error);
        endApplication();
    }

    m_statusPanels[2]->setText(QStringLiteral("Versão : ") + VersaoPrograma());
    m_statusPanels[3]->setText(QStringLiteral("Usuário: ") + m_launchArgs.value(1));

    // Without a client source, panels 0 and 1 stay empty and both buttons keep "SIOPS BASE 2017".
    if (m_clientSource) {
        const ClientRecord client = m_clientSource();
        m_statusPanels[1]->setText(client.clnt1);
        m_statusPanels[0]->setText(client.mexer);
        spGeraAnual->setText(QStringLiteral("SIOPS BASE ") + client.mexer);
        spGeraBim->setText(QStringLiteral("SIOPS BASE ") + client.mexer);
    }
    // The keyboard starts on the side bar's button: Enter or Space opens the
    // generation window.
    if (spGeraBim->isEnabled() && !focusInsideChild())
        spGeraBim->setFocus();
}

bool TfrmPrincipalSIOPS2017::focusInsideChild() const
{
    // Walks up from the focus widget. An MDI subwindow ancestor gives true. Reaching this window
    // first, having no focus widget, or a focus widget outside this window gives false.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<QMdiSubWindow *>(w))
            return true;
        if (w == this)
            return false;
    }
    return false;
}

void TfrmPrincipalSIOPS2017::keyPressEvent(QKeyEvent *event)
{
    FormKeyPress(event);
    // Only keys that FormKeyPress leaves ignored go on to QMainWindow.
    if (!event->isAccepted())
        QMainWindow::keyPressEvent(event);
}

void TfrmPrincipalSIOPS2017::FormKeyPress(QKeyEvent *event)
{
    // Keys of a child window reach here only when the child ignored them;
    // the main window reacts to its own keys only.
    if (event->key() == Qt::Key_Escape && !focusInsideChild()) {
        event->accept();
        // Esc with the focus on the main window's own controls closes the whole program through
        // closeEvent.
        close();
        return;
    }
    event->ignore();
}

QMdiSubWindow *TfrmPrincipalSIOPS2017::activeChild() const
{
    // currentSubWindow is null while the MDI area is not active. The last entry of the activation
    // history is then the most recently active child.
    if (QMdiSubWindow *current = m_mdiArea->currentSubWindow())
        return current;
    const QList<QMdiSubWindow *> children = m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    return children.isEmpty() ? nullptr : children.last();
}

void TfrmPrincipalSIOPS2017::SpeedButton1Click()
{
    QMdiSubWindow *child = activeChild();
    // Sair closes a visible child first, and closes the program only when none is left, so two
    // presses with one child open end the program. WA_DeleteOnClose makes the closed child get
    // deleted rather than hidden.
    if (child && child->isVisible()) {
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->close();
        return;
    }
    close();
}

void TfrmPrincipalSIOPS2017::spGeraBimClick()
{
    openGenerationWindow(m_bimonthlyFactory, m_bimonthly);
}

void TfrmPrincipalSIOPS2017::spGeraAnualClick()
{
    openGenerationWindow(m_annualFactory, m_annual);
}

void TfrmPrincipalSIOPS2017::Relacionamentoda1Click()
{
    openRelationshipEditor(RelationshipMode::Receita);
}

void TfrmPrincipalSIOPS2017::RelacionamentodaReceitadeDeduoAdmDireta1Click()
{
    openRelationshipEditor(RelationshipMode::Deducao);
}

void TfrmPrincipalSIOPS2017::RelacionamentodaDespesaAdmDireta1Click()
{
    openRelationshipEditor(RelationshipMode::Despesa);
}

void TfrmPrincipalSIOPS2017::SelecioneosVinculosqueDesejaUtilizar1Click()
{
    if (m_fundingSourceDialog)
        m_fundingSourceDialog(this);
}

void TfrmPrincipalSIOPS2017::openRelationshipEditor(RelationshipMode mode)
{
    if (m_editorRunner)
        m_editorRunner(this, mode);
}

void TfrmPrincipalSIOPS2017::openGenerationWindow(const WindowFactory &factory, QPointer<QWidget> &current)
{
    if (!factory)
        return;
    // Only one generation window is kept: the visible active child is closed, and deleted, before
    // the factory is asked.
    if (QMdiSubWindow *child = activeChild(); child && child->isVisible()) {
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->close();
    }
    QWidget *window = factory(this);
    // A factory may return null. The previous child has then already been closed.
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // current is a QPointer, so m_bimonthly or m_annual becomes null once the window is deleted.
    current = window;
    // The window's "workInProgress" property locks the rest of this window.
    window->installEventFilter(this);

    // Updates are off while the child is added, maximised and activated, so the window repaints
    // once with the final layout.
    setUpdatesEnabled(false);
    QMdiSubWindow *child = m_mdiArea->addSubWindow(window);
    // The subwindow frame is deleted on close as well, not only the widget inside it.
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->showMaximized();
    m_mdiArea->setActiveSubWindow(child);
    setUpdatesEnabled(true);
}

bool TfrmPrincipalSIOPS2017::eventFilter(QObject *watched, QEvent *event)
{
    // setProperty on a dynamic property sends QDynamicPropertyChangeEvent to the child, which this
    // filter sees. The event is passed on, not consumed.
    if (event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == "workInProgress")
        setWorkInProgress(watched->property("workInProgress").toBool());
    return QMainWindow::eventFilter(watched, event);
}

void TfrmPrincipalSIOPS2017::setWorkInProgress(bool running)
{
    // Containers only: each entry keeps its own enabled state for afterwards.
    menuBar()->setEnabled(!running);
    Panel2->setEnabled(!running);
    // Disabling Panel2 disables the whole side bar, with its group headers and buttons.
    SpeedButton1->setEnabled(!running);
}

void TfrmPrincipalSIOPS2017::endApplication()
{
    // Runs once the event loop resumes, after the rest of the first showing.
    QTimer::singleShot(0, this, [this] { close(); });
}

void TfrmPrincipalSIOPS2017::closeEvent(QCloseEvent *event)
{
    // The children are asked first; one that refuses keeps the program open.
    m_mdiArea->closeAllSubWindows();
    // closeAllSubWindows leaves in the list any child whose close was ignored.
    if (!m_mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // closed is emitted only for an accepted close, after the children are gone.
    if (event->isAccepted())
        emit closed();
}
