#include "gerar_bimestral_window.h"

#include "erros_window.h"
#include "error_log.h"
#include "help_window.h"
#include "status_list.h"
#include "errors/user_action.h"
#include "widget_run_user.h"
#include "config/ini_file.h"
#include "db/data_module.h"
#include "parameters/entity_list.h"
#include "parameters/pesquisa_empresa.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

QPointer<TfrmGerarBimestral> TfrmGerarBimestral::s_current;

namespace {

const QString kParameterFile = QStringLiteral("SIOPSZOPA.INI");
const QString kSection = QStringLiteral("SIOPS");

// Gives the focus back to a control when the block ends, also on an error.
struct FocusBack {
    QWidget *control;
    ~FocusBack() { control->setFocus(); }
};

} // namespace

TfrmGerarBimestral::TfrmGerarBimestral(Tdm &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_user(std::make_unique<WidgetRunUser>(*this)),
      m_run(std::make_unique<BimonthlyRun>(dm, *m_user))
{
    setObjectName(QStringLiteral("frmGerarBimestral"));
    setWindowTitle(QStringLiteral("SIOPS - BIMESTRAL"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(ClientWidth, ClientHeight);
    buildUi();

    connect(btnAbrir, &QToolButton::clicked, this, [this] { userAction([this] { btnAbrirClick(); }); });
    connect(btnEntidade, &QToolButton::clicked, this, [this] { userAction([this] { btnEntidadeClick(); }); });
    connect(BitHelp, &QToolButton::clicked, this, [this] { userAction([this] { BitHelpClick(); }); });
    connect(CheckRel, &QCheckBox::toggled, this, &TfrmGerarBimestral::CheckRelClick);
    connect(btnGeraArq, &QPushButton::clicked, this, [this] { userAction([this] { btnGeraArqClick(); }); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { userAction([this] { btnVisualizarClick(); }); });

    s_current = this;
}

TfrmGerarBimestral::~TfrmGerarBimestral()
{
    if (s_current == this)
        s_current = nullptr;
}

TfrmGerarBimestral *TfrmGerarBimestral::current()
{
    return s_current;
}

void TfrmGerarBimestral::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        userAction([this] { FormShow(); });
    }
}

void TfrmGerarBimestral::closeEvent(QCloseEvent *event)
{
    // A run lets window messages through; the window must outlive it.
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool TfrmGerarBimestral::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cboReferencia || watched == cboReferencia->view())
        return cboReferenciaKeyDown(event);
    if (watched == edEmpresa && event->type() == QEvent::FocusOut)
        userAction([this] { edEmpresaExit(); });
    return QWidget::eventFilter(watched, event);
}

bool TfrmGerarBimestral::cboReferenciaKeyDown(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        // Escape may still close the open list.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && cboReferencia->view()->isVisible())
            return false;
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        return true;
    }
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

void TfrmGerarBimestral::FormShow()
{
    // The run writes and reads its dates as dd/mm/yyyy.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    const QString path = m_dm.config().RetornaPasta(QStringLiteral("D")) + kParameterFile;
    const IniFile ini(path);
    edEmpresa->setText(ini.readString(kSection, QStringLiteral("EMPRESA")));
    // Without a parameter file the name keeps its "...".
    if (QFileInfo::exists(path))
        lblNome->setText(ini.readString(kSection, QStringLiteral("NOME")));
    edCaminho->setText(ini.readString(kSection, QStringLiteral("CAMINHO")));
    edIBGE->setText(ini.readString(kSection, QStringLiteral("IBGE")));
    edVersao->setText(ini.readString(kSection, QStringLiteral("VERSAO")));
}

BimonthlyParams TfrmGerarBimestral::params() const
{
    BimonthlyParams p;
    p.bimesterIndex = cboReferencia->currentIndex();
    p.bimesterText = p.bimesterIndex >= 0 ? cboReferencia->currentText() : QString();
    p.entity = edEmpresa->text();
    p.entityName = lblNome->text();
    p.municipality = edIBGE->text();
    p.version = edVersao->text();
    p.folder = edCaminho->text();
    p.revenue = chReceitas->isChecked();
    p.expenses = chDespesas->isChecked();
    p.printReport = CheckRel->isChecked();
    return p;
}

QWidget *TfrmGerarBimestral::focusTarget(FocusField field) const
{
    switch (field) {
    case FocusField::Bimestre: return cboReferencia;
    case FocusField::Empresa: return edEmpresa;
    case FocusField::IBGE: return edIBGE;
    case FocusField::Versao: return edVersao;
    case FocusField::None: break;
    }
    return nullptr;
}

void TfrmGerarBimestral::btnAbrirClick()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Selecione o Diretório"),
                                                             edCaminho->text());
    if (chosen.isEmpty())
        return;
    QString folder = QDir::toNativeSeparators(chosen);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    edCaminho->setText(folder);
}

void TfrmGerarBimestral::btnEntidadeClick()
{
    FocusBack back{edEmpresa};
    const auto search = std::make_unique<TFrmPesquisaEmpresa>(m_dm, this);
    if (search->exec() == QDialog::Accepted) {
        edEmpresa->setText(search->currentText(QStringLiteral("EMPRESA")));
        lblNome->setText(search->currentText(QStringLiteral("NOME")));
    }
}

void TfrmGerarBimestral::edEmpresaExit()
{
    const QString code = edEmpresa->text().trimmed();
    if (code.isEmpty()) {
        lblNome->clear();
        return;
    }
    // A typed code shows its entity's name as a pick from the search does;
    // an unknown code keeps no name of another entity (the run refuses it).
    bool ok = false;
    const int empresa = code.toInt(&ok);
    if (m_running)
        return;
    const std::optional<QString> name = ok ? entityName(m_dm.Conexao(), empresa) : std::nullopt;
    if (name)
        lblNome->setText(*name);
    else
        lblNome->clear();
}

void TfrmGerarBimestral::BitHelpClick()
{
    TfrmHelp help(this);
    help.exec();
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

void TfrmGerarBimestral::btnVisualizarClick()
{
    TFrmErros erros(m_dm, this);
    erros.Memo1->setPlainText(Memo1->toPlainText());
    erros.exec();
}

void TfrmGerarBimestral::ESCREVE_ESTATUS(const QString &ARQ, const QString &CONDICAO, int QuantasLin, int Erros)
{
    status->ESCREVE_ESTATUS(ARQ, CONDICAO, QuantasLin, Erros);
}

void TfrmGerarBimestral::ESCREVE_ERRO(const QString &MSG, const QString &TIPO)
{
    ::ESCREVE_ERRO(Memo1, MSG, TIPO);
}
