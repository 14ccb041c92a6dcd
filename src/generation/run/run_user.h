#pragma once

#include <QString>

class MemTable;

// The control a refusal puts the focus on.
enum class FocusField { None, Bimestre, Empresa, IBGE, Versao, Caminho };

// The state of a status-list entry. The numbers are the status list's own
// (its pictures and legend), used only where an entry is shown.
enum class EntryState { Generated = 1, BeingFilled = 2, NothingFound = 3, WrongData = 4 };

// The two progress bars of a run: GParte follows the catalogue of the file
// being filled, GTodos the saved import tables.
enum class ProgressBar { GParte, GTodos };

// Everything a generation run needs from whoever started it. The generation
// window implements it with widgets, siops-gerar with the terminal and the
// tests with a recorder; the run itself never touches a widget.
//
// All calls come from the thread that called the run, in the order the run
// makes them. A call may throw; the run then ends as after any other error
// (runFinished still comes).
class RunUser {
public:
    virtual ~RunUser() = default;

    // First call of every run: the window disables "Gerar Arquivos" so a second
    // click cannot start a run inside the running one.
    virtual void runStarted() = 0;
    // Last call of every run, whatever its end (success, refusal, error, silent
    // stop). The run has already set both bars to 0, cleared the status text
    // and called processEvents; the window enables btnGeraArq and btnVisualizar.
    virtual void runFinished() = 0;

    // Modal message, caption "Atenção", information icon, OK button; afterwards
    // the focus goes to the given control.
    virtual void message(const QString &text, FocusField focus) = 0;
    // The missing-catalogue message: like message(), but with no owner window.
    virtual void catalogueMissing(const QString &text) = 0;
    // Warning dialog with an OK button: a value file could not be written.
    virtual void valueFileWarning(const QString &text) = 0;

    // Start of the work proper: clear the status list and the error log, hide
    // btnVisualizar. The bars and the status text are reset by their own calls.
    virtual void clearStatus() = 0;
    // The status-list entry protocol: BeingFilled appends an entry captioned
    // ARQ and makes it current, lets window messages run and focuses the list;
    // NothingFound sets the current entry's state; Generated and WrongData
    // fill the current entry with QuantasLin, today's date and Erros and set
    // its state. ARQ is only used with BeingFilled.
    virtual void ESCREVE_ESTATUS(const QString &ARQ, EntryState CONDICAO, int QuantasLin, int Erros) = 0;
    // A finding of the reconciliation: money of the period that a file does
    // not carry. The window writes a PROBLEMA and a SOLUCAO block to its error
    // log; the terminal lists the findings after the run.
    virtual void reportFinding(const QString &problem, const QString &solution) = 0;

    virtual void setProgressMaximum(ProgressBar bar, int maximum) = 0;
    // Never above the bar's maximum (the run holds it there).
    virtual void setProgressPosition(ProgressBar bar, int position) = 0;
    // lblStatus.
    virtual void setStatusText(const QString &text) = 0;

    // The non-modal wait window, shown for the count checks and for each
    // section; every showWait is followed by one hideWait.
    virtual void showWait() = 0;
    virtual void hideWait() = 0;
    // Lets pending window messages run so progress is painted.
    virtual void processEvents() = 0;

    // A file of the run is in place under its final name (import table or
    // value file): reported once per file, when the run's files replace the
    // earlier run's as one set; the parameter file as soon as it is written.
    virtual void fileWritten(const QString &path) = 0;
    // The run stopped after status entries were completed but before their
    // files replaced the earlier run's: none of them was written. The window
    // marks those entries; the terminal says the text.
    virtual void filesNotPublished(const QString &text) = 0;
    // Where this user reads the reconciliation's findings, as the end of a
    // sentence: the window's "Visualizar Erros", the terminal's list.
    virtual QString findingsPlace() const { return QStringLiteral("veja o relatório de erros"); }
    // The user the installation's lock and the journal name: the suite's user
    // in the window (launch argument 2); empty: the system's login.
    virtual QString suiteUser() const { return {}; }
    // "Imprimir Relatórios" was checked and at least one table holds rows: show
    // the preview report of the three import tables.
    virtual void showReport(const MemTable &receita, const MemTable &despesa, const MemTable &despesaSub) = 0;
};
