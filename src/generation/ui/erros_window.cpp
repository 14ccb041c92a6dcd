/*
 * A modal dialog that shows an error log in an editable box and prints it. The constructor lays
 * out a title band, the log box and the Imprimir and Sair buttons, then sizes and centres the
 * window. The caller fills Memo1 before exec, as btnVisualizarClick does. BitBtn1Click reads the
 * client record at each click and prints the box's current text, edits included; BitBtn2Click
 * closes the dialog.
 */
#include "erros_window.h"

#include "error_log.h"
#include "error_report.h"
#include "app/imprime_relatorio.h"
#include "app/keyboard_access.h"
#include "app/paged_report.h"
#include "app/pictures.h"
#include "app/screen_fit.h"
#include "app/user_action.h"
#include "db/data_module.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QtMath>
#include <QVBoxLayout>

TFrmErros::TFrmErros(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmErros"));
    setWindowTitle(QStringLiteral("Relatório de Inconsistência"));
    // No border icons: the window is left through "Sair".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(640, 480);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(8);

    lblTitulo = new QLabel(QStringLiteral("Relação de Erros da Exportação"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setMinimumHeight(40);
    lblTitulo->setContentsMargins(14, 0, 14, 0);
    lblTitulo->setStyleSheet(QStringLiteral(
        "QLabel { color: white; font-size: 13pt; font-weight: bold;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #005f5f, stop:1 #4fb3b3); }"));
    column->addWidget(lblTitulo);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    useCourierNew(Memo1);
    // The scrollbar is always shown, so the minimum width below can count its width and the 80
    // columns are never covered by it.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The log is written in lines of 80 columns: the box shows them whole.
    Memo1->setMinimumWidth(Memo1->fontMetrics().horizontalAdvance(QString(80, QLatin1Char('M')))
                           + 2 * qCeil(Memo1->document()->documentMargin()) + 2 * Memo1->frameWidth()
                           + Memo1->verticalScrollBar()->sizeHint().width());
    auto *memoRow = new QHBoxLayout;
    memoRow->setContentsMargins(8, 0, 8, 0);
    memoRow->addWidget(Memo1);
    column->addLayout(memoRow, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(pictures::glyph(pictures::Glyph::Print, 20), QStringLiteral("Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setMinimumSize(110, 30);
    // Neither button becomes the dialog's default when it has focus, so QDialog's default-button
    // handling does not take the Enter key.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(pictures::glyph(pictures::Glyph::Exit, 20), QStringLiteral("Sair"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setMinimumSize(110, 30);
    BitBtn2->setAutoDefault(false);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    column->addLayout(buttons);

    enterPressesFocusedButton(this);
    // Printing runs through userAction; closing is connected directly.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { userAction([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmErros::BitBtn2Click);

    // No shorter than its minimum, no taller than the screen leaves room for
    // (at 150 % its 480 points and the title bar passed a 512-point screen).
    resizeToFit(this, QSize(qMax(width(), minimumSizeHint().width()), height()));
    // Centred on the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmErros::BitBtn1Click()
{
    // Read at each click, so a change to the client record appears in the next printout.
    const ErrorReportHeader header = ErrorReportHeader::fromCliente(m_dm.qrCliente());
    // RelatorioBeforePrint: what stands in the box now, edits included.
    const std::unique_ptr<PagedReport> Relatorio = buildErrorReport(header, Memo1->toPlainText());
    // The report is destroyed when this method returns, so ImprimeRelatorio must be done with it
    // before returning.
    ImprimeRelatorio(this, *Relatorio);
}
