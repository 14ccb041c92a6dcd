/*
 * Bimonthly generation window. Its constructor hands the shared texts to GenerationWindow and
 * creates a BimonthlyRun on the window's run user. It then calls buildUi, which calls back into
 * addTitleControls and addOptionControls to add the bimester combo with its deadline label and the
 * "Imprimir Relatórios" box, and only after that wires that box. Choosing a bimester rereads the
 * deadline from SIOPSZOPA.INI. An event filter keeps typed keys from changing the choice. params()
 * combines the shared fields with the bimester and print flag for the run, and showRunReport
 * builds and prints the preview report.
 */
#include "gerar_bimestral_window.h"

#include "bimonthly_report.h"
#include "widget_run_user.h"
#include "app/imprime_relatorio.h"
#include "app/paged_report.h"
#include "app/user_action.h"
#include "db/bimester.h"
#include "db/data_module.h"
#include "history/deadlines.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QPointer<TfrmGerarBimestral> TfrmGerarBimestral::s_current;

// The order matters: CheckRel exists only after buildUi has called addOptionControls, so
// connecting earlier would connect a null pointer. s_current then names this, the newest window.
TfrmGerarBimestral::TfrmGerarBimestral(Tdm &dm, QWidget *parent)
    : GenerationWindow(dm,
                       {QStringLiteral("frmGerarBimestral"), QStringLiteral("SIOPS - BIMESTRAL"),
                        QStringLiteral("SIOPS\nVersão 1.3.0"), QStringLiteral("VERSAO"),
                        QStringLiteral("Selecione o Diretório")},
                       parent),
      m_run(std::make_unique<BimonthlyRun>(dm, *m_user))
{
    buildUi();
    connect(CheckRel, &QCheckBox::toggled, this, &TfrmGerarBimestral::CheckRelClick);
    s_current = this;
}

TfrmGerarBimestral::~TfrmGerarBimestral()
{
    // Clears the static only if this window is the one registered, so destroying an older window
    // leaves a newer one reachable through current().
    if (s_current == this)
        s_current = nullptr;
}

TfrmGerarBimestral *TfrmGerarBimestral::current()
{
    return s_current;
}

void TfrmGerarBimestral::addTitleControls(QHBoxLayout *row, QWidget *panel)
{
    auto *bimestre = new QGroupBox(QStringLiteral(" Selecione o Bimestre"), panel);
    bimestre->setObjectName(QStringLiteral("grpBimestre"));
    auto *inside = new QHBoxLayout(bimestre);
    inside->setContentsMargins(8, 4, 8, 6);
    inside->setSpacing(4);
    cboReferencia = new QComboBox(bimestre);
    cboReferencia->setObjectName(QStringLiteral("cboReferencia"));
    cboReferencia->addItems(Bimester::labels());
    cboReferencia->setPlaceholderText(QStringLiteral(" <Escolha o Mês>"));
    // Index -1 with a placeholder means no bimester is chosen until the user picks one;
    // showDeadline and params() both see that as an unchosen Bimester.
    cboReferencia->setCurrentIndex(-1);
    cboReferencia->setMinimumWidth(250);
    cboReferencia->setMinimumHeight(24);
    cboReferencia->setStyleSheet(QStringLiteral("QComboBox { color: black; }"));
    // Typed keys never change it (cboReferenciaKeyDown).
    cboReferencia->installEventFilter(this);
    // Both the combo and its popup view are filtered, because keys go to the view while the list
    // is open.
    cboReferencia->view()->installEventFilter(this);
    auto *under = new QVBoxLayout;
    under->setSpacing(1);
    under->addWidget(cboReferencia);
    lblPrazo = new QLabel(bimestre);
    lblPrazo->setObjectName(QStringLiteral("lblPrazo"));
    under->addWidget(lblPrazo);
    inside->addLayout(under);
    row->addWidget(bimestre);
    // Any index change, including one made in code, refreshes the deadline label.
    connect(cboReferencia, &QComboBox::currentIndexChanged, this, [this] { userAction([this] { showDeadline(); }); });
}

void TfrmGerarBimestral::addOptionControls(QLayout *checks, QWidget *panel)
{
    CheckRel = new QCheckBox(QStringLiteral("Imprimir Relatórios"), panel);
    CheckRel->setObjectName(QStringLiteral("CheckRel"));
    // Unchecked by default, so both export boxes start enabled.
    CheckRel->setChecked(false);
    checks->addWidget(CheckRel);
}

bool TfrmGerarBimestral::eventFilter(QObject *watched, QEvent *event)
{
    // Events of the combo and its view go to cboReferenciaKeyDown, where returning true swallows
    // them; everything else, such as edEmpresa's events, goes to the base filter.
    if (cboReferencia && (watched == cboReferencia || watched == cboReferencia->view()))
        return cboReferenciaKeyDown(event);
    return GenerationWindow::eventFilter(watched, event);
}

bool TfrmGerarBimestral::cboReferenciaKeyDown(QEvent *event)
{
    // A typed key never changes the chosen bimester: on the closed list only
    // Tab, F4 and Alt+Down (which open it) get through; in the open list the
    // arrows and Enter choose, a deliberate choice, and Esc closes it. Alt
    // letters (shortcut requests) still reach the window's buttons.
    if (event->type() == QEvent::InputMethod)
        return true;
    // Non-key events, such as focus and paint, pass through untouched.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is dropped so that Alt with the keypad's Down arrow counts as Alt+Down.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (cboReferencia->view()->isVisible()) {
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_F4:
            return false;
        default:
            return true;
        }
    }
    // Closed list, traced: plain F4 passes (and opens it), Ctrl+F4 is swallowed, Alt+Down passes,
    // plain Down is swallowed so it cannot step to the next bimester, and a letter such as "B" is
    // swallowed. Releases follow the same rule as presses.
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    case Qt::Key_F4:
        return modifiers != Qt::NoModifier;
    case Qt::Key_Down:
        return modifiers != Qt::AltModifier;
    default:
        return true;
    }
}

void TfrmGerarBimestral::showDeadline()
{
    const Bimester bimester = Bimester::fromIndex(cboReferencia->currentIndex());
    if (!bimester.isChosen()) {
        lblPrazo->clear();
        return;
    }
    // Read at each choice: an extended deadline typed into the file meanwhile shows at once.
    const int year = m_dm.config().value(QStringLiteral("Ano")).trimmed().toInt();
    const Deadlines deadlines =
        Deadlines::read(m_dm.config().RetornaPasta(QStringLiteral("D")) + QStringLiteral("SIOPSZOPA.INI"), year);
    // The deadline line is measured against today's date.
    lblPrazo->setText(bimesterDeadlineLine(deadlines, bimester, QDate::currentDate()));
}

BimonthlyParams TfrmGerarBimestral::params() const
{
    BimonthlyParams p;
    // Assigning through the base reference copies only the shared fields into p, leaving the
    // bimonthly fields default until they are set below.
    static_cast<GenerationParams &>(p) = sharedParams();
    // With nothing chosen the index is -1, and that is passed on unchanged as the bimester.
    p.bimester = Bimester::fromIndex(cboReferencia->currentIndex());
    p.printReport = CheckRel->isChecked();
    return p;
}

QWidget *TfrmGerarBimestral::focusTarget(FocusField field) const
{
    if (field == FocusField::Bimestre)
        return cboReferencia;
    // Any field other than the bimester is resolved by the base window.
    return GenerationWindow::focusTarget(field);
}

void TfrmGerarBimestral::CheckRelClick()
{
    // The report shows both sections, so both are produced.
    if (CheckRel->isChecked()) {
        chReceitas->setChecked(true);
        chDespesas->setChecked(true);
        chReceitas->setEnabled(false);
        chDespesas->setEnabled(false);
    } else {
        chReceitas->setEnabled(true);
        chDespesas->setEnabled(true);
    }
}

void TfrmGerarBimestral::btnGeraArqClick()
{
    // Errors other than the run's own refusals are thrown on to the
    // application's handler; the run has reset the window by then.
    m_run->run(params());
}

void TfrmGerarBimestral::showRunReport(const MemTable &receita, const MemTable &despesa, const MemTable &despesaSub)
{
    // The report is owned here and destroyed when this method returns, after ImprimeRelatorio has
    // been given it.
    const std::unique_ptr<PagedReport> Relatorio = buildBimonthlyReport(receita, despesa, despesaSub);
    ImprimeRelatorio(this, *Relatorio);
}
