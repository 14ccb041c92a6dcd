#pragma once

#include "relationship/catalogue.h"
#include "relationship/relationship_table.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class RelationshipGridModel;
class Tdm;

// The relationship editor (FRelacionar, "(ZOPA - SIOPS)"): the local revenue
// accounts, expense elements or revenue deductions of the current and the
// following exercise, each tied to a SIOPS code picked from the catalogue
// with F2. Edits stay pending in the sub-page's table until "&Salvar".
//
// The caller sets the title, hides the tabs of RzPageControlTipo, makes the
// mode's page current, sets the visibility of BitRelacionar, BntExportar and
// BntImportar, and runs it modally (see runRelationshipEditor).
class TFRelacionar : public QDialog {
    Q_OBJECT
public:
    explicit TFRelacionar(Tdm &dm, QWidget *parent = nullptr);
    ~TFRelacionar() override;

    // Showing runs FormShow once; its errors reach the application's handler.
    void setVisible(bool visible) override;

    // Asks for the export file (save) or the import file (open); empty when
    // the user cancels. The file dialogs by default; tests answer directly.
    using FileChooser = std::function<QString(QWidget *parent, bool save, const QString &title, const QString &filter)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The page of RzPageControlTipo that is current.
    RelationshipPage activePage() const;
    // The sub-page's table (index 0 current exercise, 1 following exercise).
    RelationshipTable &table(RelationshipPage page, Exercise exercise);
    RelationshipTable &visibleTable();
    QTableView *visibleGrid() const;
    RelationshipGridModel *gridModel(RelationshipPage page, Exercise exercise) const;
    // The catalogue of the mode, when it was loaded.
    const SiopsCatalogue *cdsXML() const { return m_cdsXML ? &*m_cdsXML : nullptr; }
    bool PENDENTES() const { return m_pendentes; }

    QLabel *lblTitulo;
    QPushButton *BitRelacionar;
    QTabWidget *RzPageControlTipo;
    QWidget *TabSheetReceita;
    QWidget *TabSheetDespesa;
    QWidget *TabSheetDeduz;
    QTabWidget *RzPageControlR;
    QTabWidget *RzPageControlD;
    QTabWidget *RzPageControlA;
    QWidget *TabSheetR_BIM;
    QWidget *TabSheetR_ANU;
    QWidget *TabSheetD_BIM;
    QWidget *TabSheetD_ANU;
    QWidget *TabSheetA_BIM;
    QWidget *TabSheetA_ANU;
    QTableView *DBGridR_BIM;
    QTableView *DBGrid1;
    QTableView *DBGridD_BIM;
    QTableView *DBGridD_ANU;
    QTableView *DBGridDEDUZ;
    QTableView *DBGridDEDUZ_ANU;
    QPushButton *BntExportar;
    QPushButton *BntImportar;
    QPushButton *BntImprimir;
    QLabel *lblF2;
    QWidget *pLegenda;   // legend of the proposals' colour (status bar), shown while the visible table has any
    QWidget *pLegendaFraca;   // its entry for weak proposals, shown while there are any
    QPushButton *btnOK;
    QPushButton *btncancelar;
    QStatusBar *StatusBar1;
    QLabel *StatusPanel;
    QMenu *PopLimpar;
    QAction *LimparaCampo1;
    QAction *LimparTodosSIOPS1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct SubPage {
        RelationshipTable table;
        QTableView *grid = nullptr;
        RelationshipGridModel *model = nullptr;
    };

    void buildLayout();
    QWidget *buildLegend(QWidget *parent);
    QWidget *buildPage(RelationshipPage page, QTabWidget *&control, QWidget *&current, QWidget *&following,
                       const char *controlName, const char *currentName, const char *followingName,
                       const char *currentGrid, const char *followingGrid);
    void wireSubPage(RelationshipPage page, Exercise exercise, QTableView *grid);

    void FormShow();
    void subPageChanged(RelationshipPage page, int index);
    void F2Pick(RelationshipPage page, Exercise exercise);
    void LimparaCampo1Click();
    void LimparTodosSIOPS1Click();
    void btnOKClick();
    void btncancelarClick();
    // Asks whether to save the visible sub-page's pending changes before the
    // editor closes (Sim saves, Não drops them, Cancelar keeps the editor
    // open). True when the editor may close.
    bool mayClose();
    void BitRelacionarClick();
    void BntExportarClick();
    void BntImportarClick();
    void BntImprimirClick();
    // The visible table changed as a whole: repaint its codes, first row.
    void codesChanged();
    // Shows the proposals' legend while the visible table has proposals.
    void updateLegend();

    static const QString UnsavedQuestion;
    // A message with the program's name as caption and no icon.
    static void showPlain(const QString &text);

    SubPage &sub(RelationshipPage page, Exercise exercise);
    const SubPage &sub(RelationshipPage page, Exercise exercise) const;
    QTabWidget *pageControl(RelationshipPage page) const;
    Exercise visibleExercise(RelationshipPage page) const;
    // Rereads a sub-page's rows and shows its count. When the database fails
    // the rows held (and shown) stay as they were.
    void openSubPage(RelationshipPage page, Exercise exercise);
    // Saves one sub-page's table (Save). True when the database took every
    // change; false when it rejected some (they all stay pending).
    bool save(RelationshipPage page, Exercise exercise);
    void loadCatalogue(RelationshipPage page);
    bool catalogueExists() const;
    void showMissingCatalogue();
    QString cataloguePath(RelationshipPage page) const;
    void selectRow(QTableView *grid, int row);
    void setCountText(const RelationshipTable &table);

    Tdm &m_dm;
    std::array<std::optional<SubPage>, 6> m_subPages;
    std::array<int, 3> m_shownIndex{{0, 0, 0}};
    std::optional<SiopsCatalogue> m_cdsXML;
    QString m_revenueCatalogue;    // the file names set when the form is shown
    QString m_expenseCatalogue;
    QString m_deductionCatalogue;
    bool m_pendentes = false;
    bool m_shown = false;
    FileChooser m_chooseFile;
};

// Creates the editor for a mode as the main window's menu does (title, tabs
// hidden, the mode's page, the buttons of the mode), runs it modally and
// destroys it. FormCreate reconnects the current exercise's connection first.
void runRelationshipEditor(Tdm &dm, QWidget *parent, RelationshipPage page);
// The same set-up without running it (for the tests).
void prepareRelationshipEditor(TFRelacionar &editor, RelationshipPage page);
