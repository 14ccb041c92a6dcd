// The controls both generation windows share, top to bottom: title panel,
// parameters, status list with legend, progress bars, buttons.

#include "generation_window.h"

#include "gradient_panel.h"
#include "status_list.h"
#include "error_log.h"
#include "app/flow_layout.h"
#include "app/keyboard_access.h"
#include "app/pictures.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Builds a titled group box that already holds a horizontal row layout, so callers add their
// widgets through box->layout(); several callers static_cast that layout to QHBoxLayout for
// addStretch or setStretch, which holds only because this helper installs one.
QGroupBox *group(const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 6);
    row->setSpacing(4);
    return box;
}

// Every small button gets the same fixed 26×24 size with a 16-pixel icon, so the folder, search
// and help buttons line up with the 22-pixel-high fields beside them; the "Tag" property is set to
// 99 on each.
QToolButton *smallButton(const QString &name, const QIcon &icon, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(icon);
    setPictureHint(button, hint);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(26, 24);
    button->setProperty("Tag", 99);
    return button;
}

// A minimum height of 22 keeps every field at least as tall as the small buttons' icons.
QLineEdit *edit(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMinimumHeight(22);
    return field;
}

// The range 0..100 makes the value a percentage, and "%p%" prints it as such: a value of 37 shows
// as "37%". Both bars start at 0.
QProgressBar *bar(const QString &name, QWidget *parent)
{
    auto *progress = new QProgressBar(parent);
    progress->setObjectName(name);
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setTextVisible(true);
    progress->setFormat(QStringLiteral("%p%"));
    progress->setAlignment(Qt::AlignCenter);
    progress->setFixedHeight(18);
    return progress;
}

// The form inside the scroll area. A wrapped note or legend gives it a
// height for each width; it asks the scroll area for the least height at that
// width, not the preferred one, so the form scrolls only once its list has
// shrunk as far as it goes.
class ScrolledForm : public QWidget {
public:
    using QWidget::QWidget;
    // Without a layout it falls back to QWidget's answer. With one, a width of, say, 600 gives the
    // least height at which the wrapped note and legend still fit. The scroll area therefore shows
    // a scroll bar only when even that least height exceeds the viewport; above it, the stretching
    // status list absorbs the difference.
    int heightForWidth(int width) const override
    {
        return layout() ? layout()->minimumHeightForWidth(width) : QWidget::heightForWidth(width);
    }
};

} // namespace

// Builds the whole window in display order. It runs from buildUi inside the subclass constructor,
// so the virtual addTitleControls and addOptionControls calls made along the way reach the
// subclass's overrides. The form (title, parameters, status list, progress bars) goes into a
// scroll area; the button bar is a sibling below it.
void GenerationWindow::buildControls()
{
    // A window smaller than its form scrolls the form; the buttons stay below
    // it, always in sight.
    auto *outer = new QVBoxLayout(this);
    // No outer margins or spacing, so the scroll area and the button bar touch the window's edges
    // and each other.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbxFormulario"));
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget is stretched to the viewport's width, which is what makes ScrolledForm's
    // heightForWidth take effect; without it the form would keep its own size hint and scroll
    // sideways.
    scroll->setWidgetResizable(true);
    // Tab goes from control to control, never to the scrolling frame itself.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Stretch 1 gives the scroll area all the height left after the button bar's natural height.
    outer->addWidget(scroll, 1);
    auto *form = new ScrolledForm(scroll);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitlePanel());
    column->addWidget(buildParameterPanel());

    // The status list is created with the window as parent and is reparented into listFrame by the
    // layout; lstStatus keeps a direct pointer to the tree inside it for the handlers.
    status = new StatusList(this);
    lstStatus = status->lstStatus();
    auto *listFrame = new QFrame(this);
    listFrame->setFrameShape(QFrame::StyledPanel);
    auto *listLayout = new QVBoxLayout(listFrame);
    listLayout->setContentsMargins(1, 1, 1, 1);
    listLayout->addWidget(status);
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(8, 6, 8, 4);
    listRow->addWidget(listFrame);
    // Stretch 1 lets the status list take whatever height the form has beyond its other rows, so
    // it is the part that shrinks first when the window gets smaller.
    column->addLayout(listRow, 1);

    column->addWidget(buildProgressPanel());
    scroll->setWidget(form);
    // Added after the scroll area and outside it, so the buttons never scroll out of view.
    outer->addWidget(buildButtonBar());

    // The error log is kept, never shown.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    useCourierNew(Memo1);
    Memo1->hide();
}

QWidget *GenerationWindow::buildTitlePanel()
{
    auto *panel = new GradientPanel(QColor(0x00, 0x4c, 0x4c), QColor(0x5f, 0xb8, 0xb8), this);
    panel->setObjectName(QStringLiteral("pnlTitulo"));
    // At least the form's height; more when a control of the title panel
    // needs a line more.
    panel->setMinimumHeight(78);
    // The style sheet cascades to every group box and label inside the panel, including those a
    // subclass adds in addTitleControls, such as the bimester group and its deadline label, so
    // they show white text on the gradient.
    panel->setStyleSheet(QStringLiteral(
        "QGroupBox { color: white; font-weight: bold; border: 1px solid rgba(255,255,255,160);"
        " border-radius: 4px; margin-top: 9px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }"
        "QLabel { color: white; }"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(16, 6, 18, 8);
    row->setSpacing(12);   // narrow enough for the main window at 150 %

    lblTitulo = new QLabel(m_texts.title, panel);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont titleFont = lblTitulo->font();
    titleFont.setPointSize(17);
    titleFont.setBold(true);
    lblTitulo->setFont(titleFont);
    row->addWidget(lblTitulo);
    // Subclass controls sit right after the title. The stretch added next pushes the version label
    // to the right edge; the base class adds nothing here.
    addTitleControls(row, panel);
    row->addStretch(1);

    // The version text may hold a line break ("SIOPS\nVersão 1.3.0" in the bimonthly window),
    // giving a two-line label, right-aligned.
    lblVersao = new QLabel(m_texts.version, panel);
    lblVersao->setObjectName(QStringLiteral("lblVersao"));
    lblVersao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont versionFont = lblVersao->font();
    versionFont.setPointSize(11);
    versionFont.setBold(true);
    lblVersao->setFont(versionFont);
    row->addWidget(lblVersao);
    return panel;
}

QWidget *GenerationWindow::buildParameterPanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlParametros"));
    // Grid of four columns. Row 0 holds the folder (columns 0–1) and the entity (2–3). Row 1 holds
    // the version (0), the municipality code (1) and the note with its check boxes (2–3). Row 2
    // holds lblStatus across all four.
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 8, 8, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);

    QGroupBox *caminho = group(QStringLiteral(" Salvo Arquivos em: "), panel);
    edCaminho = edit(QStringLiteral("edCaminho"), caminho);
    btnAbrir = smallButton(QStringLiteral("btnAbrir"), pictures::glyph(pictures::Glyph::Folder, 16),
                           QStringLiteral("Selecione o Diretório"), caminho);
    caminho->layout()->addWidget(edCaminho);
    caminho->layout()->addWidget(btnAbrir);
    grid->addWidget(caminho, 0, 0, 1, 2);

    grid->addWidget(buildEntityGroup(panel), 0, 2, 1, 2);

    QGroupBox *versao = group(QStringLiteral(" Versão do SIOPS:"), panel);
    edVersao = edit(QStringLiteral("edVersao"), versao);
    edVersao->setFixedWidth(120);
    BitHelp = smallButton(QStringLiteral("BitHelp"), style()->standardIcon(QStyle::SP_MessageBoxQuestion),
                          QStringLiteral("Como o que preencher?"), versao);
    versao->layout()->addWidget(edVersao);
    versao->layout()->addWidget(BitHelp);
    // The trailing stretch keeps the fixed-width field and help button at the left of their box
    // when the column is wider.
    static_cast<QHBoxLayout *>(versao->layout())->addStretch(1);
    grid->addWidget(versao, 1, 0);

    QGroupBox *ibge = group(QStringLiteral(" Código Município SIOPS:"), panel);
    edIBGE = edit(QStringLiteral("edIBGE"), ibge);
    edIBGE->setFixedWidth(140);
    ibge->layout()->addWidget(edIBGE);
    static_cast<QHBoxLayout *>(ibge->layout())->addStretch(1);
    grid->addWidget(ibge, 1, 1);

    grid->addLayout(buildOptions(panel), 1, 2, 1, 2);

    lblStatus = new QLabel(QStringLiteral("..."), panel);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setMinimumHeight(20);
    QFont statusFont = lblStatus->font();
    statusFont.setBold(true);
    lblStatus->setFont(statusFont);
    lblStatus->setStyleSheet(QStringLiteral("QLabel { color: #005f5f; }"));
    grid->addWidget(lblStatus, 2, 0, 1, 4);

    // Column 0 gets no extra width. Columns 1 to 3 share any extra equally, so widening the window
    // widens the folder field, the entity name and the options.
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    return panel;
}

QGroupBox *GenerationWindow::buildEntityGroup(QWidget *panel)
{
    QGroupBox *entidade = group(QStringLiteral(" Entidade Contábil: "), panel);
    edEmpresa = edit(QStringLiteral("edEmpresa"), entidade);
    edEmpresa->setFixedWidth(70);
    // The window filters the entity field's events; the bimonthly window's eventFilter hands
    // anything that is not its combo back to the base, so this filter keeps working there too.
    edEmpresa->installEventFilter(this);
    btnEntidade = smallButton(QStringLiteral("btnEntidade"), pictures::glyph(pictures::Glyph::Search, 16),
                              QStringLiteral("Pesquisa de Empresas"), entidade);
    lblNome = new QLabel(QStringLiteral("..."), entidade);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    QFont nameFont = lblNome->font();
    nameFont.setBold(true);
    lblNome->setFont(nameFont);
    lblNome->setMinimumWidth(120);
    entidade->layout()->addWidget(edEmpresa);
    entidade->layout()->addWidget(btnEntidade);
    static_cast<QHBoxLayout *>(entidade->layout())->addSpacing(6);
    entidade->layout()->addWidget(lblNome);
    // Index 3 is lblNome: items are edEmpresa (0), btnEntidade (1), the 6-pixel spacing (2) and
    // lblNome (3). The name label alone takes any extra width.
    static_cast<QHBoxLayout *>(entidade->layout())->setStretch(3, 1);
    return entidade;
}

QLayout *GenerationWindow::buildOptions(QWidget *panel)
{
    auto *options = new QVBoxLayout;
    options->setSpacing(6);
    options->setContentsMargins(4, 10, 0, 0);
    lblObs = new QLabel(QStringLiteral("* - Deixe o campo entidade sem preencher para Exportar os Dados Consolidados."), panel);
    lblObs->setObjectName(QStringLiteral("lblObs"));
    lblObs->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    lblObs->setWordWrap(true);   // a narrower MDI area wraps the note instead of cutting the window
    // Room for the wrapped note: the grid gives its row no more than its
    // controls' least height.
    lblObs->setMinimumHeight(2 * lblObs->fontMetrics().lineSpacing());
    // Bottom alignment keeps a one-line note against the check boxes, with the reserved second
    // line left empty above it.
    lblObs->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    options->addWidget(lblObs);
    auto *checks = new FlowLayout(nullptr, 22, 4);
    chReceitas = new QCheckBox(QStringLiteral("Exportar Receitas"), panel);
    chReceitas->setObjectName(QStringLiteral("chReceitas"));
    // Both sections are exported by default.
    chReceitas->setChecked(true);
    chDespesas = new QCheckBox(QStringLiteral("Exportar Despesas"), panel);
    chDespesas->setObjectName(QStringLiteral("chDespesas"));
    chDespesas->setChecked(true);
    checks->addWidget(chReceitas);
    checks->addWidget(chDespesas);
    // Subclass boxes follow the two export boxes in the same wrapping row; the bimonthly window
    // adds "Imprimir Relatórios" here.
    addOptionControls(checks, panel);
    options->addLayout(checks);
    return options;
}

QWidget *GenerationWindow::buildProgressPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 2, 8, 4);
    column->setSpacing(4);
    GParte = bar(QStringLiteral("GParte"), panel);
    GTodos = bar(QStringLiteral("GTodos"), panel);
    // GParte sits above GTodos; both start at 0%.
    column->addWidget(GParte);
    column->addWidget(GTodos);
    return panel;
}

QWidget *GenerationWindow::buildButtonBar()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlBotoes"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setStyleSheet(QStringLiteral("QFrame#pnlBotoes { background: #e3eded; border: none;"
                                        " border-top: 1px solid #b5c9c9; }"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 6, 10, 6);
    // The history sits apart at the left; the window's own buttons keep their places.
    // Alt letters: H, V and G, apart from every other control of the window.
    btnHistorico = new QPushButton(QStringLiteral("&Histórico"), panel);
    btnHistorico->setObjectName(QStringLiteral("btnHistorico"));
    btnHistorico->setIcon(pictures::glyph(pictures::Glyph::Report, 20));
    btnHistorico->setMinimumSize(110, 32);
    row->addWidget(btnHistorico);
    // The stretch separates the history button at the left from the other two at the right.
    row->addStretch(1);

    btnVisualizar = new QPushButton(QStringLiteral("&Visualizar Erros"), panel);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setIcon(pictures::glyph(pictures::Glyph::Print, 20));
    btnVisualizar->setMinimumSize(140, 32);
    // "Visualizar Erros" starts hidden.
    btnVisualizar->setVisible(false);
    row->addWidget(btnVisualizar);

    btnGeraArq = new QPushButton(QStringLiteral("&Gerar Arquivos"), panel);
    btnGeraArq->setObjectName(QStringLiteral("btnGeraArq"));
    btnGeraArq->setIcon(pictures::glyph(pictures::Glyph::Save, 20));
    // Only this button sets a 20-pixel icon size; the other two use the style's default size for
    // their 20-pixel glyphs.
    btnGeraArq->setIconSize(QSize(20, 20));
    btnGeraArq->setMinimumSize(150, 32);
    QFont buttonFont = btnGeraArq->font();
    buttonFont.setBold(true);
    btnGeraArq->setFont(buttonFont);
    row->addWidget(btnGeraArq);
    return panel;
}

// Default no-ops: a window that does not override these, like the annual one, adds no title or
// option controls.
void GenerationWindow::addTitleControls(QHBoxLayout *, QWidget *) {}

void GenerationWindow::addOptionControls(QLayout *, QWidget *) {}
