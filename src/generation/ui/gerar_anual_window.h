#pragma once

#include "generation_window.h"
#include "generation/run/annual_run.h"

#include <QPointer>

#include <memory>

// The annual generation window (frmGerarAnual), an MDI child of the main
// window: the shared generation controls, no bimester and no report; runs the
// annual generation on "Gerar Arquivos" and keeps its collector version as
// VERSAO_ANUAL.
class TfrmGerarAnual : public GenerationWindow {
    Q_OBJECT
public:
    explicit TfrmGerarAnual(Tdm &dm, QWidget *parent = nullptr);
    ~TfrmGerarAnual() override;   // FormDestroy

    // The open annual window; null once it is destroyed.
    static TfrmGerarAnual *current();

    // The run with the import tables of the last run.
    const AnnualRun &run() const { return *m_run; }
    // What the controls hold, as the run takes it.
    AnnualParams params() const;

    void btnGeraArqClick() override;

private:
    std::unique_ptr<AnnualRun> m_run;
    static QPointer<TfrmGerarAnual> s_current;
};
