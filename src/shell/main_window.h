#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>

class GroupBar;
class GroupBarGroup;
class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;

// The fields of the client record (CADCLI) the main window shows.
struct ClientRecord {
    QString clnt1;   // municipality name
    QString mexer;   // exercise (year)
};

// The three ways the relationship editor is opened from the menu.
enum class RelationshipMode { Receita, Despesa, Deducao };

// The main window (frmPrincipalSIOPS2017): an MDI frame with the banner, the
// side bar with the generation buttons, the menu and the status bar. Closing
// it ends the program.
class TfrmPrincipalSIOPS2017 : public QMainWindow {
    Q_OBJECT
public:
    // Creates a window for the MDI area; the main window adds it as a
    // maximised child. The window must be deletable on close.
    using WindowFactory = std::function<QWidget *(QWidget *parent)>;
    // Runs the relationship editor modally in a mode, owned by parent, and
    // destroys it when it closes.
    using EditorRunner = std::function<void(QWidget *parent, RelationshipMode mode)>;
    // Runs a modal dialog owned by parent and destroys it when it closes.
    using DialogRunner = std::function<void(QWidget *parent)>;

    // Argument 1 the suite's main module must pass, compared case-sensitively.
    static const QString LaunchMarker;
    // The executable whose date goes into the caption, looked for in the
    // program folder under this exact name.
    static const QString ExecutableName;
    static const QString DesignCaption;

    // launchArgs: the command-line arguments after the program name.
    explicit TfrmPrincipalSIOPS2017(const QStringList &launchArgs, QWidget *parent = nullptr);

    // Reads the client record when the window is first shown (opens qrCliente);
    // may throw database errors, which reach the application-wide handler.
    void setClientSource(std::function<ClientRecord()> source) { m_clientSource = std::move(source); }
    // Where to look for the executable whose modification date goes into the
    // caption: ExecutableName in programFolder, else the running executable
    // itself when it lies in that folder.
    void setProgramFiles(const QString &programFolder, const QString &runningExecutable);
    // The bimonthly and annual generation windows; without a factory their
    // buttons stay disabled.
    void setBimonthlyWindowFactory(WindowFactory factory);
    void setAnnualWindowFactory(WindowFactory factory);
    // The relationship editor; without it the three menu entries stay disabled.
    void setRelationshipEditor(EditorRunner runner);
    // The funding-source group dialog; without it its entry of the (hidden)
    // "Parâmetros" menu stays disabled.
    void setFundingSourceDialog(DialogRunner runner);

    // True once the launch marker was refused (the window then closes as soon
    // as the event loop resumes).
    bool launchRefused() const { return m_launchRefused; }
    QMdiArea *mdiArea() const { return m_mdiArea; }
    QLabel *statusPanel(int index) const;
    // While a child window's work is in progress (its "workInProgress"
    // property is true) the side bar, the menu and "Sair" start nothing.
    void setWorkInProgress(bool running);

signals:
    // The window closed: the program ends.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FormKeyPress(QKeyEvent *event);
    void SpeedButton1Click();
    void spGeraBimClick();
    void spGeraAnualClick();
    void Relacionamentoda1Click();
    void RelacionamentodaReceitadeDeduoAdmDireta1Click();
    void RelacionamentodaDespesaAdmDireta1Click();
    void SelecioneosVinculosqueDesejaUtilizar1Click();
    void openRelationshipEditor(RelationshipMode mode);

    void buildBanner(QWidget *central);
    void buildSideBar(QWidget *body);
    void buildMenu();
    void buildStatusBar();
    QToolButton *largeButton(const QString &name);
    void openGenerationWindow(const WindowFactory &factory, QPointer<QWidget> &current);
    QMdiSubWindow *activeChild() const;
    bool focusInsideChild() const;
    void endApplication();
    QString captionFile() const;

    QStringList m_launchArgs;
    std::function<ClientRecord()> m_clientSource;
    QString m_programFolder;
    QString m_runningExecutable;
    WindowFactory m_bimonthlyFactory;
    WindowFactory m_annualFactory;
    EditorRunner m_editorRunner;
    DialogRunner m_fundingSourceDialog;
    QPointer<QWidget> m_bimonthly;
    QPointer<QWidget> m_annual;
    bool m_shown = false;
    bool m_launchRefused = false;

    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QFrame *Panel2 = nullptr;
    GroupBar *RzGroupBar1 = nullptr;
    GroupBarGroup *RzGroup1 = nullptr;
    GroupBarGroup *RzGroup4 = nullptr;
    QToolButton *spGeraBim = nullptr;
    QToolButton *spGeraAnual = nullptr;
    QAction *SelecioneosVinculosqueDesejaUtilizar1 = nullptr;
    QAction *Relacionamentoda1 = nullptr;
    QAction *RelacionamentodaReceitadeDeduoAdmDireta1 = nullptr;
    QAction *RelacionamentodaDespesaAdmDireta1 = nullptr;
    QFrame *Panel4 = nullptr;
    QMdiArea *m_mdiArea = nullptr;
    QList<QLabel *> m_statusPanels;
};
