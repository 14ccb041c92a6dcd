/*
 * Implements the catalogue lookup dialog. The constructor builds the title, search row, grid,
 * status line and buttons, and filters keys on the two boxes and the grid. setArquivo creates the
 * CodeLookup that holds the catalogue. Each search (on show, on every change of the code box, on
 * the button or on Enter) passes the stored terms to CodeLookup::search. showLines then points the
 * model at the lookup's table, or at the empty m_noLines, and rewrites the status line. OK goes
 * through refuse before it stores the chosen code and accepts. setArquivo must come before the
 * caller sets edCodigo, because Search does nothing without a lookup.
 */
#include "lista_window.h"

#include "catalogue_grid_model.h"
#include "row_paint_delegate.h"
#include "app/keyboard_access.h"
#include "app/message_service.h"
#include "app/user_action.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// m_noLines gets the catalogue's columns but no rows. The grid therefore keeps its layout before
// the first search or while the file is not loaded.
TFLista::TFLista(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_noLines(SiopsCatalogue::columns())
{
    setObjectName(QStringLiteral("FLista"));
    setWindowTitle(QStringLiteral("LISTA"));
    resize(640, 480);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pNome = new QLabel(this);
    pNome->setObjectName(QStringLiteral("pNome"));
    pNome->setAlignment(Qt::AlignCenter);
    pNome->setMinimumHeight(30);
    pNome->setStyleSheet(QStringLiteral("QLabel { background: #005f5f; color: white; font-weight: bold;"
                                        " font-size: 11pt; padding: 4px; }"));
    column->addWidget(pNome);

    auto *search = new QWidget(this);
    auto *searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(8, 6, 8, 6);
    searchRow->addWidget(new QLabel(QStringLiteral("Código:"), search));
    edCodigo = new QLineEdit(search);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edCodigo->setMaxLength(10);
    edCodigo->setFixedWidth(100);
    // Digits only when typed; the caller's prefill is taken as given.
    edCodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edCodigo));
    searchRow->addWidget(edCodigo);
    searchRow->addSpacing(8);
    searchRow->addWidget(new QLabel(QStringLiteral("Descrição:"), search));
    edPesquisa = new QLineEdit(search);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    searchRow->addWidget(edPesquisa, 1);
    BitPesquisar = new QPushButton(QStringLiteral("Pesquisa"), search);
    BitPesquisar->setObjectName(QStringLiteral("BitPesquisar"));
    BitPesquisar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BitPesquisar->setAutoDefault(false);
    searchRow->addWidget(BitPesquisar);
    column->addWidget(search);

    // The model starts on m_noLines, so it never holds a null table while the dialog exists.
    m_model = new CatalogueGridModel(&m_noLines, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setItemDelegate(new RowPaintDelegate(DBGrid1));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setStyleSheet(relationshipGridStyleSheet());
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->setColumnWidth(0, 110);
    DBGrid1->setTabKeyNavigation(false);
    column->addWidget(DBGrid1, 1);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setMinimumHeight(24);
    lblStatus->setStyleSheet(QStringLiteral("QLabel { background: #408080; color: white; font-weight: bold;"
                                            " padding: 3px 8px; }"));
    column->addWidget(lblStatus);

    auto *bottom = new QWidget(this);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(8, 6, 8, 6);
    spHelp = new QToolButton(bottom);
    spHelp->setObjectName(QStringLiteral("spHelp"));
    spHelp->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    spHelp->setIconSize(QSize(20, 20));
    setPictureHint(spHelp, QStringLiteral("Ajuda"));
    spHelp->setAutoRaise(true);
    bottomRow->addWidget(spHelp);
    bottomRow->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("&OK"), bottom);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    btnOK->setAutoDefault(false);
    btnOK->setMinimumWidth(90);
    btncancelar = new QPushButton(QStringLiteral("&Voltar"), bottom);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    btncancelar->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    btncancelar->setAutoDefault(false);
    btncancelar->setMinimumWidth(90);
    bottomRow->addWidget(btnOK);
    bottomRow->addWidget(btncancelar);
    column->addWidget(bottom);

    // The filter sees key presses on these three widgets before they handle them: Enter on all
    // three, Down on the two boxes.
    for (QWidget *box : {static_cast<QWidget *>(edCodigo), static_cast<QWidget *>(edPesquisa),
                         static_cast<QWidget *>(DBGrid1)})
        box->installEventFilter(this);

    enterPressesFocusedButton(this);
    // Every edit of the code box searches at once; the description searches only on Enter or
    // Pesquisa.
    connect(edCodigo, &QLineEdit::textChanged, this, [this] { userAction([this] { Search(); }); });
    connect(BitPesquisar, &QPushButton::clicked, this, [this] { userAction([this] { Search(); }); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(spHelp, &QToolButton::clicked, this, &TFLista::spHelpClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // Voltar rejects, so chosenCode keeps whatever it held before.
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The grid must not read the catalogue once it is gone.
TFLista::~TFLista()
{
    // Members such as m_lookup are destroyed before QObject deletes child objects like the model,
    // so the detach has to happen in this body.
    m_model->setTable(nullptr);
}

void TFLista::setArquivo(const QString &path)
{
    m_arquivo = path;
    // A new CodeLookup is built for each path. Nothing is searched until the dialog is shown or
    // the code box changes.
    m_lookup = std::make_unique<CodeLookup>(path);
}

const MemTable &TFLista::cdsDados() const
{
    // Falls back to the empty table when no file is set or the file has not loaded, so callers
    // always get the catalogue's columns.
    return m_lookup && m_lookup->isLoaded() ? m_lookup->table() : m_noLines;
}

int TFLista::currentRow() const
{
    const QModelIndex current = DBGrid1->currentIndex();
    // The view's index is also checked against the row count, so no caller reads past the table's
    // end. Any mismatch gives -1.
    return current.isValid() && current.row() < cdsDados().rowCount() ? current.row() : -1;
}

QString TFLista::currentText(const QString &field) const
{
    const int row = currentRow();
    return row < 0 ? QString() : cdsDados().text(row, field);
}

void TFLista::setVisible(bool visible)
{
    // FormShow runs only on the change from hidden to shown, before Qt shows the window, so exec()
    // on a hidden dialog searches once.
    if (visible && !isVisible())
        FormShow();
    QDialog::setVisible(visible);
}

void TFLista::FormShow()
{
    if (!m_lookup)
        return;
    // Searches with the stored terms, not the boxes' text. If the caller's prefill of edCodigo
    // already ran Search, those stored terms hold the prefill.
    m_lookup->search(m_code, m_description);
    showLines();
    edCodigo->setFocus();
}

void TFLista::Search()
{
    if (!m_lookup)
        return;
    // The terms are kept so that the next show repeats this same search.
    m_code = edCodigo->text();
    m_description = edPesquisa->text();
    m_lookup->search(m_code, m_description);
    showLines();
}

void TFLista::showLines()
{
    // Without a loaded file the grid shows m_noLines: its headers and no rows.
    m_model->setTable(m_lookup && m_lookup->isLoaded() ? &m_lookup->table() : &m_noLines);
    // The first line becomes current so OK works without a click. On an empty result no index is
    // set, and currentRow gives -1.
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_model->index(0, 0));
    showEmptyHint();
}

void TFLista::showEmptyHint()
{
    // The caller may have replaced the status line since it was last set here.
    if (lblStatus->text() != m_shown)
        m_status = lblStatus->text();
    // The hint is rebuilt on every search. It is set only when the file is loaded and the search
    // left the grid empty.
    m_hint.clear();
    if (m_lookup && m_lookup->isLoaded() && m_model->rowCount() == 0) {
        const QString code = m_code;
        // The description is trimmed, so a search of spaces counts as no words; the code is used
        // as typed. For example, code "31" with words "pessoal" gives the first message.
        const QString words = m_description.trimmed();
        if (!code.isEmpty() && !words.isEmpty())
            m_hint = QStringLiteral("Nenhuma conta começa com %1 e tem \"%2\" na descrição: apague dígitos do código "
                                    "ou encurte a descrição.")
                         .arg(code, words);
        else if (!code.isEmpty())
            m_hint = QStringLiteral("Nenhuma conta começa com %1: apague dígitos do código para ver mais contas.")
                         .arg(code);
        else if (!words.isEmpty())
            m_hint = QStringLiteral("Nenhuma conta tem \"%1\" na descrição: encurte o texto ou tente outra palavra.")
                         .arg(words);
        else
            m_hint = QStringLiteral("O catálogo não tem nenhuma conta.");
    }
    // With no hint the status line is shown alone; with a hint but no status, the hint alone; with
    // both, the status, a newline and then the hint. m_shown is kept so that the next call can
    // tell whether the caller changed the label.
    m_shown = m_hint.isEmpty() ? m_status : m_status.isEmpty() ? m_hint : m_status + QLatin1Char('\n') + m_hint;
    lblStatus->setText(m_shown);
}

// A double click with no current line does nothing and shows no message, unlike OK.
void TFLista::DBGrid1DblClick()
{
    // OK checks the line.
    if (currentRow() >= 0)
        btnOK->click();
}

void TFLista::btnOKClick()
{
    const int row = currentRow();
    // Two messages tell an empty list apart from a list where no line is current.
    if (row < 0) {
        showAtencao(nullptr, m_model->rowCount() == 0
                                 ? QStringLiteral("Nenhuma conta foi escolhida: a lista está vazia.\r"
                                                  "Apague dígitos do código ou encurte a descrição e pesquise de novo.")
                                 : QStringLiteral("Nenhuma conta foi escolhida: clique numa linha da lista."));
        return;
    }
    if (refuse(row))
        return;
    // The stored code is the CODIGO text of the accepted row.
    m_chosen = cdsDados().text(row, QStringLiteral("CODIGO"));
    accept();
}

bool TFLista::refuse(int row)
{
    // This is reached only with row >= 0. That needs rows in cdsDados, and m_noLines has none, so
    // m_lookup is set here.
    switch (m_lookup->lineUse(row)) {
    case CodeLookup::LineUse::Accepted:
        return false;
    case CodeLookup::LineUse::Title:
        showAtencao(nullptr, QStringLiteral("A Conta Relacionada Não Pode Ser Título!"));
        return true;
    case CodeLookup::LineUse::NoOwnCode:
        showAtencao(nullptr, QStringLiteral("A Conta Relacionada Não Pode Ser Agrupamento!\r"
                                            "%1 - %2 não tem código SIOPS próprio no catálogo: no relacionamento "
                                            "ela ficaria em vermelho. Escolha uma das contas abaixo dela.")
                                 .arg(cdsDados().text(row, QStringLiteral("CODIGO")),
                                      cdsDados().text(row, QStringLiteral("DESCRICAO"))));
        return true;
    }
    // A LineUse value not handled above lets the line through.
    return false;
}

void TFLista::spHelpClick()
{
    showMessage(this, QStringLiteral("ATENÇÃO"),
                QStringLiteral("Atulize o Arquivo XML, faça o Download do Módulo:\r\rArquivos Auxiliares (Quetral)\r\r"
                               "Instale o Aplicativo "));
}

bool TFLista::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled here; every other event gets the default handling.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // On the grid, Enter presses OK, which checks the line. Other keys return false so that grid
    // navigation still works.
    if (watched == DBGrid1) {
        // Enter is OK: the line is checked there.
        if (enter) {
            btnOK->click();
            return true;
        }
        return false;
    }
    // In either box, Enter searches through the same userAction wrapper as the button and is
    // consumed, so it presses no other button.
    if (enter) {   // edPesquisaKeyPress
        userAction([this] { Search(); });
        return true;
    }
    // Down in either box moves focus to the grid and is consumed.
    if (key == Qt::Key_Down) {   // edCodigoKeyDown
        DBGrid1->setFocus();
        return true;
    }
    // Other keys reach the box unchanged.
    return false;
}
