#pragma once

#include "generation/run/run_skeleton.h"
#include "generation/run/run_user.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class MemTable;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class StatusList;
class Tdm;
class WidgetRunUser;

// What the bimonthly and the annual windows share: the parameter fields kept
// in "SIOPSZOPA.INI", the entity search, the status list with its legend, the
// two progress bars, "Gerar Arquivos" and the hidden error log. A subclass
// adds its own controls to the title panel and the options row and runs its
// generation. Deletes itself when closed; refuses to close during a run.
class GenerationWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 952;
    static constexpr int ClientHeight = 610;

    ~GenerationWindow() override;

    // Files the last run wrote, in order.
    const QStringList &filesWritten() const { return m_filesWritten; }
    bool isRunning() const { return m_running; }
    // The suite's user (launch argument 2), whom a run's lock names; empty:
    // the system's login.
    void setSuiteUser(const QString &user) { m_suiteUser = user; }
    const QString &suiteUser() const { return m_suiteUser; }
    virtual QWidget *focusTarget(FocusField field) const;

    // Handlers.
    void FormShow();
    void btnAbrirClick();
    void btnEntidadeClick();
    void edEmpresaExit();
    void BitHelpClick();
    virtual void btnGeraArqClick() = 0;
    void btnVisualizarClick();
    // "Histórico": the installation's past runs (HistoryWindow).
    void btnHistoricoClick();
    void ESCREVE_ESTATUS(const QString &ARQ, EntryState CONDICAO, int QuantasLin, int Erros);
    void ESCREVE_ERRO(const QString &MSG, const QString &TIPO);

    QLabel *lblTitulo = nullptr;
    QLabel *lblVersao = nullptr;
    QLineEdit *edCaminho = nullptr;
    QToolButton *btnAbrir = nullptr;
    QLineEdit *edEmpresa = nullptr;
    QToolButton *btnEntidade = nullptr;
    QLabel *lblNome = nullptr;
    QLineEdit *edVersao = nullptr;
    QToolButton *BitHelp = nullptr;
    QLineEdit *edIBGE = nullptr;
    QLabel *lblObs = nullptr;
    QCheckBox *chReceitas = nullptr;
    QCheckBox *chDespesas = nullptr;
    QLabel *lblStatus = nullptr;
    StatusList *status = nullptr;
    QTreeWidget *lstStatus = nullptr;
    QProgressBar *GParte = nullptr;
    QProgressBar *GTodos = nullptr;
    QPushButton *btnGeraArq = nullptr;
    QPushButton *btnVisualizar = nullptr;
    QPushButton *btnHistorico = nullptr;   // added to the window's own buttons, at the left
    QPlainTextEdit *Memo1 = nullptr;   // the error log, never shown

protected:
    // What both runs take from the shared controls.
    GenerationParams sharedParams() const;
    // What differs between the two windows' texts.
    struct Texts {
        QString objectName;      // frmGerarBimestral, frmGerarAnual
        QString title;           // title panel and window title
        QString version;         // the label at the right of the title panel
        QString versionKey;      // VERSAO or VERSAO_ANUAL in the parameter file
        QString folderDialogTitle;   // empty: the dialog has no title of its own
    };
    GenerationWindow(Tdm &dm, Texts texts, QWidget *parent);

    // Builds the controls; called by the subclass's constructor, which then
    // adds its own. titleRow: the title panel's row after the title;
    // checksRow: the row of the "Exportar" boxes, which wraps when narrow.
    void buildUi();
    virtual void addTitleControls(QHBoxLayout *titleRow, QWidget *panel);
    virtual void addOptionControls(QLayout *checksRow, QWidget *panel);
    // The preview report of a run (bimonthly only).
    virtual void showRunReport(const MemTable &receita, const MemTable &despesa, const MemTable &despesaSub);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    Tdm &m_dm;
    std::unique_ptr<WidgetRunUser> m_user;
    QString m_suiteUser;

private:
    friend class WidgetRunUser;
    void buildControls();
    QWidget *buildTitlePanel();
    QWidget *buildParameterPanel();
    QGroupBox *buildEntityGroup(QWidget *panel);
    QLayout *buildOptions(QWidget *panel);
    QWidget *buildProgressPanel();
    QWidget *buildButtonBar();

    Texts m_texts;
    QStringList m_filesWritten;
    bool m_shown = false;
    bool m_running = false;
};
