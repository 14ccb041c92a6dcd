#include "gerar_anual_window.h"

#include "widget_run_user.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

QPointer<TfrmGerarAnual> TfrmGerarAnual::s_current;

TfrmGerarAnual::TfrmGerarAnual(Tdm &dm, QWidget *parent)
    : GenerationWindow(dm,
                       {QStringLiteral("frmGerarAnual"), QStringLiteral("SIOPS - ANUAL"),
                        QStringLiteral("Versão: 1.4.0"), QStringLiteral("VERSAO_ANUAL"), QString()},
                       parent),
      m_run(std::make_unique<AnnualRun>(dm, *m_user))
{
    buildUi();
    s_current = this;
}

TfrmGerarAnual::~TfrmGerarAnual()
{
    if (s_current == this)
        s_current = nullptr;
}

TfrmGerarAnual *TfrmGerarAnual::current()
{
    return s_current;
}

AnnualParams TfrmGerarAnual::params() const
{
    AnnualParams p;
    static_cast<GenerationParams &>(p) = sharedParams();
    return p;
}

void TfrmGerarAnual::btnGeraArqClick()
{
    // Errors other than the run's own refusals go on to the application's
    // handler; the run has reset the window by then.
    m_run->run(params());
}
