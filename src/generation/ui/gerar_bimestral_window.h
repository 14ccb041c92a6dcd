#pragma once

#include "generation_window.h"
#include "generation/run/bimonthly_run.h"

#include <QPointer>

#include <memory>

class QComboBox;
class QLabel;

// The bimonthly generation window (frmGerarBimestral), an MDI child of the
// main window: the shared generation controls plus the bimester and
// "Imprimir Relatórios"; runs the bimonthly generation on "Gerar Arquivos".
class TfrmGerarBimestral : public GenerationWindow {
    Q_OBJECT
public:
    explicit TfrmGerarBimestral(Tdm &dm, QWidget *parent = nullptr);
    ~TfrmGerarBimestral() override;   // FormDestroy

    // The open bimonthly window; null once it is destroyed.
    static TfrmGerarBimestral *current();

    // The run with the import tables of the last run (cdsGERAR_REC, ...).
    const BimonthlyRun &run() const { return *m_run; }
    // What the controls hold, as the run takes it.
    BimonthlyParams params() const;
    QWidget *focusTarget(FocusField field) const override;

    void CheckRelClick();
    void btnGeraArqClick() override;

    QComboBox *cboReferencia = nullptr;
    QCheckBox *CheckRel = nullptr;
    QLabel *lblPrazo = nullptr;     // the chosen bimester's deadline in the collector

protected:
    void addTitleControls(QHBoxLayout *titleRow, QWidget *panel) override;
    void addOptionControls(QLayout *checksRow, QWidget *panel) override;
    void showRunReport(const MemTable &receita, const MemTable &despesa, const MemTable &despesaSub) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool cboReferenciaKeyDown(QEvent *event);
    void showDeadline();

    std::unique_ptr<BimonthlyRun> m_run;
    static QPointer<TfrmGerarBimestral> s_current;
};
