#pragma once

#include "generation/bimonthly_run.h"
#include "generation/run_user.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class StatusList;
class Tdm;
class WidgetRunUser;

// The bimonthly generation window (frmGerarBimestral), an MDI child of the
// main window: it collects the run's parameters, remembered in
// "SIOPSZOPA.INI", runs the generation on "Gerar Arquivos" and shows its
// progress and status list. Deletes itself when closed.
class TfrmGerarBimestral : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 952;
    static constexpr int ClientHeight = 610;

    explicit TfrmGerarBimestral(Tdm &dm, QWidget *parent = nullptr);
    ~TfrmGerarBimestral() override;   // FormDestroy

    // The open bimonthly window; null once it is destroyed.
    static TfrmGerarBimestral *current();

    // The run with the import tables of the last run (cdsGERAR_REC, ...).
    const BimonthlyRun &run() const { return *m_run; }
    // What the controls hold, as the run takes it.
    BimonthlyParams params() const;
    // Files the last run wrote, in order.
    const QStringList &filesWritten() const { return m_filesWritten; }
    bool isRunning() const { return m_running; }
    QWidget *focusTarget(FocusField field) const;

    // Handlers.
    void FormShow();
    void btnAbrirClick();
    void btnEntidadeClick();
    void edEmpresaExit();
    void BitHelpClick();
    void CheckRelClick();
    void btnGeraArqClick();
    void btnVisualizarClick();
    void ESCREVE_ESTATUS(const QString &ARQ, const QString &CONDICAO, int QuantasLin, int Erros);
    void ESCREVE_ERRO(const QString &MSG, const QString &TIPO);

    QLabel *lblTitulo = nullptr;
    QComboBox *cboReferencia = nullptr;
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
    QCheckBox *CheckRel = nullptr;
    QLabel *lblStatus = nullptr;
    StatusList *status = nullptr;
    QTreeWidget *lstStatus = nullptr;
    QProgressBar *GParte = nullptr;
    QProgressBar *GTodos = nullptr;
    QPushButton *btnGeraArq = nullptr;
    QPushButton *btnVisualizar = nullptr;
    QPlainTextEdit *Memo1 = nullptr;   // the error log, never shown

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class WidgetRunUser;
    void buildUi();
    QWidget *buildTitlePanel();
    QWidget *buildParameterPanel();
    QWidget *buildProgressPanel();
    QWidget *buildButtonBar();
    bool cboReferenciaKeyDown(QEvent *event);

    Tdm &m_dm;
    std::unique_ptr<WidgetRunUser> m_user;
    std::unique_ptr<BimonthlyRun> m_run;
    QStringList m_filesWritten;
    bool m_shown = false;
    bool m_running = false;
    static QPointer<TfrmGerarBimestral> s_current;
};
