#include "generation_window.h"

#include "erros_window.h"
#include "error_log.h"
#include "help_window.h"
#include "status_list.h"
#include "widget_run_user.h"
#include "app/keyboard_access.h"
#include "app/message_service.h"
#include "app/user_action.h"
#include "history/ui/history_window.h"
#include "config/ini_file.h"
#include "db/data_module.h"
#include "generation/run/publish_journal.h"
#include "generation/run/run_lock.h"
#include "parameters/entity_list.h"
#include "parameters/ui/pesquisa_empresa.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kParameterFile = QStringLiteral("SIOPSZOPA.INI");
const QString kSection = QStringLiteral("SIOPS");

// Gives the focus back to a control when the block ends, also on an error.
struct FocusBack {
    QWidget *control;
    ~FocusBack() { control->setFocus(); }
};

} // namespace

GenerationWindow::GenerationWindow(Tdm &dm, Texts texts, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_user(std::make_unique<WidgetRunUser>(*this)), m_texts(std::move(texts))
{
    setObjectName(m_texts.objectName);
    setWindowTitle(m_texts.title);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(ClientWidth, ClientHeight);
}

GenerationWindow::~GenerationWindow() = default;

void GenerationWindow::buildUi()
{
    buildControls();
    enterPressesFocusedButton(this);
    connect(btnAbrir, &QToolButton::clicked, this, [this] { userAction([this] { btnAbrirClick(); }); });
    connect(btnEntidade, &QToolButton::clicked, this, [this] { userAction([this] { btnEntidadeClick(); }); });
    connect(BitHelp, &QToolButton::clicked, this, [this] { userAction([this] { BitHelpClick(); }); });
    connect(btnGeraArq, &QPushButton::clicked, this, [this] { userAction([this] { btnGeraArqClick(); }); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { userAction([this] { btnVisualizarClick(); }); });
    connect(btnHistorico, &QPushButton::clicked, this, [this] { userAction([this] { btnHistoricoClick(); }); });
}

void GenerationWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // The keyboard starts at the first thing to fill: the bimester, else
        // the output folder.
        QWidget *first = focusTarget(FocusField::Bimestre);
        (first ? first : edCaminho)->setFocus();
        userAction([this] { FormShow(); });
    }
}

void GenerationWindow::closeEvent(QCloseEvent *event)
{
    // A run lets window messages through; the window must outlive it.
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool GenerationWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only leaving the field after typing in it looks the name up: another
    // window taking the focus (the entity search, a message) leaves it alone.
    if (watched == edEmpresa && event->type() == QEvent::FocusOut && edEmpresa->isModified()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            userAction([this] { edEmpresaExit(); });
    }
    return QWidget::eventFilter(watched, event);
}

void GenerationWindow::FormShow()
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
    edVersao->setText(ini.readString(kSection, m_texts.versionKey));

    // A run killed while it replaced its files left a set to complete or
    // roll back; the lock is released before the message.
    const QString folderD = m_dm.config().RetornaPasta(QStringLiteral("D"));
    const PublishRecovery recovery = recoverAtStart(folderD, RunLock::userOnThisComputer(m_suiteUser));
    if (recovery.happened())
        showMessage(this, QStringLiteral("Atenção"), recovery.text(folderD), MessageIcon::Warning);
}

QWidget *GenerationWindow::focusTarget(FocusField field) const
{
    switch (field) {
    case FocusField::Empresa: return edEmpresa;
    case FocusField::IBGE: return edIBGE;
    case FocusField::Versao: return edVersao;
    case FocusField::Caminho: return edCaminho;
    case FocusField::Bimestre:
    case FocusField::None: break;
    }
    return nullptr;
}

void GenerationWindow::btnAbrirClick()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, m_texts.folderDialogTitle, edCaminho->text());
    if (chosen.isEmpty())
        return;
    QString folder = QDir::toNativeSeparators(chosen);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    edCaminho->setText(folder);
}

void GenerationWindow::btnEntidadeClick()
{
    FocusBack back{edEmpresa};
    const auto search = std::make_unique<TFrmPesquisaEmpresa>(m_dm, this);
    if (search->exec() == QDialog::Accepted) {
        edEmpresa->setText(search->currentText(QStringLiteral("EMPRESA")));
        lblNome->setText(search->currentText(QStringLiteral("NOME")));
    }
}

void GenerationWindow::edEmpresaExit()
{
    edEmpresa->setModified(false);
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

void GenerationWindow::BitHelpClick()
{
    TfrmHelp help(this);
    help.exec();
}

GenerationParams GenerationWindow::sharedParams() const
{
    GenerationParams p;
    p.entity = edEmpresa->text();
    p.entityName = lblNome->text();
    p.municipality = edIBGE->text();
    p.version = edVersao->text();
    p.folder = edCaminho->text();
    p.revenue = chReceitas->isChecked();
    p.expenses = chDespesas->isChecked();
    return p;
}

void GenerationWindow::btnVisualizarClick()
{
    TFrmErros erros(m_dm, this);
    erros.Memo1->setPlainText(Memo1->toPlainText());
    erros.exec();
}

void GenerationWindow::btnHistoricoClick()
{
    HistoryWindow history(m_dm.config().RetornaPasta(QStringLiteral("D")),
                          m_dm.config().value(QStringLiteral("Ano")).trimmed().toInt(), this);
    history.exec();
}

void GenerationWindow::showRunReport(const MemTable &, const MemTable &, const MemTable &) {}

void GenerationWindow::ESCREVE_ESTATUS(const QString &ARQ, EntryState CONDICAO, int QuantasLin, int Erros)
{
    status->ESCREVE_ESTATUS(ARQ, CONDICAO, QuantasLin, Erros);
}

void GenerationWindow::ESCREVE_ERRO(const QString &MSG, const QString &TIPO)
{
    ::ESCREVE_ERRO(Memo1, MSG, TIPO);
}
