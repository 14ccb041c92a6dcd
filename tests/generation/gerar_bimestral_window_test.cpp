/*
 * Tests the bimonthly generation window on one shared fixture installation. It covers the layout
 * and texts, reading and saving the SIOPS group of the parameter file, the refusals before a run,
 * and a sixth-bimester run. That run is compared byte for byte with golden files and with the
 * command-line bimestral on the same parameters. It also checks how the window and main window
 * behave during and after runs. Most tests open the window through openWindow and fill it with
 * fill. They record message boxes with MessageRecorder and answer modal dialogs through
 * onNextModal, registered before the click that opens them.
 */
#include "file_bytes.h"
#include "installation.h"
#include "run_fixture.h"
#include "window_success_text.h"
#include "modal.h"
#include "qt_printers.h"
#include "report_text.h"

#include "app/imprime_relatorio.h"
#include "shell/main_window.h"
#include "app/message_service.h"
#include "app/paged_report.h"
#include "app/siops_application.h"
#include "cli/bimestral.h"
#include "config/ini_file.h"
#include "errors/app_error.h"
#include "killed_publish.h"
#include "files/atomic_file_platform.h"
#include "generation/ui/bimonthly_report.h"
#include "generation/ui/error_report.h"
#include "app/wait_window.h"
#include "generation/ui/erros_window.h"
#include "generation/ui/gerar_bimestral_window.h"
#include "generation/ui/help_window.h"
#include "generation/ui/status_list.h"
#include "parameters/ui/pesquisa_empresa.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QSysInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QString kGolden = QStringLiteral(SIOPS_GOLDEN_DIR);
// The two entities the fixture's entity search lists, in this order: entity 2 is kFundo and entity
// 1 is kPrefeitura.
const QString kFundo = QStringLiteral("Fundo Municipal de Saúde");
const QString kPrefeitura = QStringLiteral("Prefeitura Municipal de São Ambrósio");

// Windows on one fixture installation; each test starts without parameter
// file, import tables or value files.
class GerarBimestral : public SharedInstallationTest {
protected:
    // Shown and active, as the main window leaves it.
    static std::unique_ptr<TfrmGerarBimestral> openWindow()
    {
        // Deletion on close is off because the unique_ptr owns the window; the window's own
        // default is on, as the last test checks.
        auto window = std::make_unique<TfrmGerarBimestral>(*inst().dm);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Waiting until the window is active lets focus-out handlers and focusWidget() behave as
        // with a user's window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }

    // A bimester chosen and every field filled for a consolidated run.
    static void fill(TfrmGerarBimestral &w, int bimesterIndex)
    {
        // The index is zero-based: 1 is the second bimester and 5 the sixth. The entity field is
        // left empty, which the window's note says exports consolidated data.
        w.cboReferencia->setCurrentIndex(bimesterIndex);
        w.edIBGE->setText(QStringLiteral("431234"));
        w.edVersao->setText(QStringLiteral("1.3.0"));
        w.edCaminho->setText(inst().output);
    }

    static QString ini(const QString &key)
    {
        // Reads one key of the SIOPS group, where every key these tests check is kept.
        return IniFile(inst().parameterFile()).readString(QStringLiteral("SIOPS"), key);
    }
};

QStringList entryColumns(const QTreeWidgetItem *item)
{
    // The four columns an entry shows: description, line count, date and inconsistency count. This
    // is also the order the command line's Status lines print them in.
    return {item->text(0), item->text(1), item->text(2), item->text(3)};
}

TEST_F(GerarBimestral, FirstStartShowsTheLayoutWithEmptyFields)
{
    const auto w = openWindow();
    EXPECT_EQ(w->objectName(), QStringLiteral("frmGerarBimestral"));
    // The form opens at its designed 952 x 610, and the new window becomes the one current()
    // reports.
    EXPECT_EQ(w->size(), QSize(952, 610));
    EXPECT_EQ(TfrmGerarBimestral::current(), w.get());

    // No bimester is chosen at first, so the placeholder shows instead of an item.
    EXPECT_EQ(w->cboReferencia->currentIndex(), -1);
    EXPECT_EQ(w->cboReferencia->placeholderText(), QStringLiteral(" <Escolha o Mês>"));
    QStringList items;
    for (int i = 0; i < w->cboReferencia->count(); ++i)
        items << w->cboReferencia->itemText(i);
    EXPECT_EQ(items, (QStringList{"1º Bimestre (Janeiro -  Fevereiro)", "2º Bimestre (Março - Abril)",
                                  "3º Bimestre (Maio - Junho)", "4º Bimestre (Julho - Agosto)",
                                  "5º Bimestre (Setembro - Outubro)", "6º Bimestre (Novembro - Dezembro)"}));

    QStringList groups;
    for (const QGroupBox *box : w->findChildren<QGroupBox *>())
        groups << box->title();
    EXPECT_EQ(groups, (QStringList{" Selecione o Bimestre", " Salvo Arquivos em: ", " Entidade Contábil: ",
                                   " Versão do SIOPS:", " Código Município SIOPS:"}));
    EXPECT_EQ(w->lblTitulo->text(), QStringLiteral("SIOPS - BIMESTRAL"));
    EXPECT_EQ(w->lblVersao->text(), QStringLiteral("SIOPS\nVersão 1.3.0"));
    EXPECT_EQ(w->lblObs->text(),
              QStringLiteral("* - Deixe o campo entidade sem preencher para Exportar os Dados Consolidados."));
    EXPECT_EQ(w->BitHelp->toolTip(), QStringLiteral("Como o que preencher?"));

    // Without a parameter file: empty fields and "..." as the entity name.
    EXPECT_EQ((QStringList{w->edCaminho->text(), w->edEmpresa->text(), w->edVersao->text(), w->edIBGE->text()}),
              (QStringList{"", "", "", ""}));
    EXPECT_EQ(w->lblNome->text(), QStringLiteral("..."));
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("..."));

    EXPECT_EQ(w->chReceitas->text(), QStringLiteral("Exportar Receitas"));
    EXPECT_EQ(w->chDespesas->text(), QStringLiteral("Exportar Despesas"));
    EXPECT_EQ(w->CheckRel->text(), QStringLiteral("Imprimir Relatórios"));
    EXPECT_TRUE(w->chReceitas->isChecked());
    EXPECT_TRUE(w->chDespesas->isChecked());
    EXPECT_FALSE(w->CheckRel->isChecked());

    EXPECT_EQ(w->btnGeraArq->text(), QStringLiteral("&Gerar Arquivos"));   // Alt+G
    EXPECT_EQ(w->btnVisualizar->text(), QStringLiteral("&Visualizar Erros"));
    EXPECT_FALSE(w->btnVisualizar->isVisible());
    EXPECT_FALSE(w->Memo1->isVisible());
    // Merely opening the window writes no parameter file.
    EXPECT_FALSE(QFile::exists(inst().parameterFile()));
}

TEST_F(GerarBimestral, ShowReadsTheParameterFile)
{
    const IniFile file(inst().parameterFile());
    const QStringList keys{"EMPRESA", "NOME", "CAMINHO", "IBGE", "VERSAO"};
    const QStringList values{"2", kFundo, "/tmp/siops/", "431234", "1.3.0"};
    // The keys are written before the window opens, since the window reads them when it is shown.
    for (int i = 0; i < keys.size(); ++i)
        file.writeString(QStringLiteral("SIOPS"), keys[i], values[i]);

    const auto w = openWindow();
    EXPECT_EQ((QStringList{w->edEmpresa->text(), w->lblNome->text(), w->edCaminho->text(), w->edIBGE->text(),
                           w->edVersao->text()}),
              values);
}

// Under the bimester list, the chosen bimester's deadline; an extension
// typed into the parameter file shows at the next choice.
TEST_F(GerarBimestral, TheChosenBimestersDeadlineShowsUnderTheList)
{
    const auto w = openWindow();
    EXPECT_EQ(QString(), w->lblPrazo->text());
    w->cboReferencia->setCurrentIndex(0);
    // The first bimester's deadline, 30/03/2017, has passed, so the label shows only that it has
    // ended.
    EXPECT_EQ(QStringLiteral("Prazo no coletor: prazo encerrado em 30/03/2017"), w->lblPrazo->text());
    const IniFile file(inst().parameterFile());
    // PRAZO_n holds the deadline of bimester n, so index 5 reads PRAZO_6 and index 4 reads
    // PRAZO_5. A date far ahead shows with the days left. 31/11/2017 is no calendar date, so the
    // label falls back to the default 30/11/2017 and names the unreadable key.
    file.writeString(QStringLiteral("SIOPS"), QStringLiteral("PRAZO_6"), QStringLiteral("30/01/2999"));
    file.writeString(QStringLiteral("SIOPS"), QStringLiteral("PRAZO_5"), QStringLiteral("31/11/2017"));
    w->cboReferencia->setCurrentIndex(5);
    EXPECT_TRUE(w->lblPrazo->text().startsWith(QStringLiteral("Prazo no coletor: 30/01/2999 (faltam ")))
        << qPrintable(w->lblPrazo->text());
    w->cboReferencia->setCurrentIndex(4);
    EXPECT_EQ(QStringLiteral("Prazo no coletor: prazo encerrado em 30/11/2017 - PRAZO_5 ilegível no SIOPSZOPA.INI, "
                             "vale o prazo padrão"),
              w->lblPrazo->text());
}

TEST_F(GerarBimestral, RefusalsShowTheirMessageAndFocusTheField)
{
    // Each case gives a bimester index (-1 for none), the municipality and version typed, the
    // expected message, the field that must get focus, and whether the parameter file is written.
    struct Case {
        const char *name;
        int bimester;
        const char *ibge;
        const char *versao;
        QString message;
        QLineEdit *TfrmGerarBimestral::*field;   // null: the combo
        bool parameterFileWritten;
    };
    const Case cases[] = {
        {"no bimester", -1, "431234", "1.3.0", "Escolha o Bimestre de Referência !", nullptr, false},
        {"no municipality", 1, "", "1.3.0", "Informe o Código do Município, Antes de Gerar o Arquivo!",
         &TfrmGerarBimestral::edIBGE, true},
        {"version without digits", 1, "431234", "abc",
         "Informe o Número da Versão do Coletor do SIOPS, Antes de Gerar o Arquivo!", &TfrmGerarBimestral::edVersao,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp() runs again for each case, so every case starts without a parameter file or value
        // files.
        SetUp();
        const auto w = openWindow();
        w->cboReferencia->setCurrentIndex(c.bimester);
        w->edEmpresa->setText(QStringLiteral("2"));
        w->lblNome->setText(kFundo);
        w->edIBGE->setText(QString::fromUtf8(c.ibge));
        w->edVersao->setText(QString::fromUtf8(c.versao));
        w->edCaminho->setText(inst().output);
        // Focus starts on the button, so the focus check shows that the refusal moved it.
        w->btnGeraArq->setFocus();

        MessageRecorder messages;
        w->btnGeraArq->click();
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.last().text, c.message);
        // Every refusal uses the caption Atenção with the information icon, leaves the button
        // enabled and writes no value file.
        EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
        EXPECT_EQ(messages.last().icon, MessageIcon::Information);
        QWidget *expectedFocus = c.field ? static_cast<QWidget *>(w.get()->*c.field) : w->cboReferencia;
        EXPECT_EQ(w->focusWidget(), expectedFocus);
        EXPECT_TRUE(w->btnGeraArq->isEnabled());
        EXPECT_EQ(inst().valueFiles(), QStringList());

        // The values typed are remembered once a bimester is chosen.
        EXPECT_EQ(QFile::exists(inst().parameterFile()), c.parameterFileWritten);
        // With no bimester, nothing is saved. Otherwise all five typed values are saved, even
        // though the run is refused.
        if (c.parameterFileWritten) {
            EXPECT_EQ((QStringList{ini("EMPRESA"), ini("NOME"), ini("CAMINHO"), ini("IBGE"), ini("VERSAO")}),
                      (QStringList{"2", kFundo, inst().output, QString::fromUtf8(c.ibge), QString::fromUtf8(c.versao)}));
        }
    }
}

TEST_F(GerarBimestral, VersionDigitsNameTheValueFile)
{
    const auto w = openWindow();
    fill(*w, 1);
    // With expenses unchecked, only the revenue file is written. Its name carries the municipality
    // code 431234 and the digits of version 1.3.0.
    w->chDespesas->setChecked(false);
    MessageRecorder messages;
    w->btnGeraArq->click();
    EXPECT_EQ(messages.last().text, successTextOf(w->lstStatus));
    EXPECT_EQ(inst().valueFiles(), QStringList{"EXP_17_M431234_1714130_Receita.IMPT"});
}

TEST_F(GerarBimestral, SixthBimesterRunFillsTheStatusListAndWritesWhatSiopsGerarWrites)
{
    const auto w = openWindow();
    // Index 5 is the sixth bimester, which writes the year's bimonthly files and files for the
    // following exercise, six in all.
    fill(*w, 5);
    MessageRecorder messages;
    w->btnGeraArq->click();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, successTextOf(w->lstStatus));
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));

    // Entries carry the run's date, so the expected rows use today's date.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QList<QStringList> expected{
        // "Erros": the money each file leaves out (uncoded accounts, codes and a
        // subfunction no catalogue names) and the totals that differ for it.
        {"Receita da Administração Direta - Bimestral - Exercicio 2017", "11", today, "3"},
        {"Receita da Administração Direta - Exercicio 2018", "12", today, "3"},
        {"Despesas da Administração Direta - Bimestral - Exercicio 2017", "6", today, "2"},
        {"Despesas da Administração Direta - Exercicio 2018", "7", today, "2"},
        {"Despeas da Administração Direta - Por SubFunção - Bimestral - Exercicio 2017", "4", today, "2"},
        {"Despesas da Administração Direta - Por SubFunção - Exercicio 2018", "5", today, "2"},
    };
    // Every entry must have state 1. Other tests see 4 for a value file that could not be written
    // and 5 for entries whose files were not published.
    ASSERT_EQ(w->lstStatus->topLevelItemCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entryColumns(w->lstStatus->topLevelItem(i)), expected[i]);
        EXPECT_EQ(w->lstStatus->topLevelItem(i)->data(0, StatusList::StateRole).toInt(), 1) << i;
    }

    // The final step: bars at 0, no status text, the button back.
    EXPECT_EQ(w->GParte->value(), 0);
    EXPECT_EQ(w->GTodos->value(), 0);
    EXPECT_EQ(w->lblStatus->text(), QString());
    EXPECT_TRUE(w->btnGeraArq->isEnabled());
    // The fixture leaves money out of the files: the log says where, and
    // "Visualizar Erros" appears.
    EXPECT_TRUE(w->btnVisualizar->isVisible());
    // 14 findings: the inconsistency column adds to 3 + 3 + 2 + 2 + 2 + 2 = 14, the same count the
    // command line prints at the end of its log.
    EXPECT_EQ(w->Memo1->toPlainText().count(QStringLiteral(" PROBLEMA ")), 14);
    EXPECT_TRUE(w->Memo1->toPlainText().contains(
        QStringLiteral("  Ficha 15 - 1610.01.00 - Serviços Administrativos e Comerciais: Previsão\n"
                       "  inicial 15.000,00; Realizado 15.315,00\n")))
        << qPrintable(w->Memo1->toPlainText());

    // The value files are the expected ones, byte for byte.
    const QString golden = kGolden + QStringLiteral("/bimestre6/");
    const QStringList valueFiles = inst().valueFiles();
    // The file list must match the golden folder, so a missing or extra file fails here before any
    // bytes are compared.
    EXPECT_EQ(valueFiles, QDir(golden).entryList({QStringLiteral("*.IMPT")}, QDir::Files, QDir::Name));
    for (const QString &name : valueFiles)
        EXPECT_TRUE(fileBytes(inst().output + name) == fileBytes(golden + name)) << qPrintable(name);

    // Screenshots of the window, of the report's first page and of the error report's first page,
    // taken only when SIOPS_SCREENSHOT_DIR is set.
    if (const QString dir = qEnvironmentVariable("SIOPS_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        EXPECT_TRUE(w->grab().save(QDir(dir).filePath(QStringLiteral("geracao_bimestral.png"))));
        const auto report = buildBimonthlyReport(w->run().cdsGERAR_REC(), w->run().cdsGERAR_DES(),
                                                 w->run().cdsGERAR_DES_SUB());
        EXPECT_TRUE(report->pageImage(0, 110).save(QDir(dir).filePath(QStringLiteral("relatorio_bimestral.png"))));
        const auto erros = buildErrorReport(ErrorReportHeader::fromCliente(inst().dm->qrCliente()),
                                            w->Memo1->toPlainText());
        EXPECT_TRUE(erros->pageImage(0, 110).save(QDir(dir).filePath(QStringLiteral("erros.png"))));
    }

    // siops-gerar on the same parameters writes the same files and entries.
    QMap<QString, QByteArray> windowFiles;
    // The import files are read now because the command-line run below writes to the same folder D
    // and would overwrite what the window wrote.
    for (const QString &name : inst().importFiles())
        windowFiles.insert(name, fileBytes(inst().folderD() + name));
    for (const QString &name : valueFiles)
        windowFiles.insert(name, fileBytes(inst().output + name));
    // The command line writes its value files to a folder of its own, so both sets can be kept and
    // compared by name.
    const QString gerarOutput = inst().dir.filePath(QStringLiteral("gerar")) + QLatin1Char('/');
    QDir().mkpath(gerarOutput);
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const InstallationConfig config(inst().root);
    // Same bimester, municipality and version as fill(*w, 5), with no entity given.
    CliContext context{config,
                       {"--bimestre", "6", "--municipio", "431234", "--versao", "1.3.0", "--saida", gerarOutput},
                       outStream,
                       errStream};
    ASSERT_EQ(bimestral(context), 0) << qPrintable(err);
    QMap<QString, QByteArray> gerarFiles;
    for (const QString &name : inst().importFiles())
        gerarFiles.insert(name, fileBytes(inst().folderD() + name));
    for (const QString &name : QDir(gerarOutput).entryList(QDir::Files, QDir::Name))
        gerarFiles.insert(name, fileBytes(gerarOutput + name));
    // Comparing the keys first gives a readable failure when file names differ; the map comparison
    // then checks every file's bytes.
    EXPECT_EQ(windowFiles.keys(), gerarFiles.keys());
    EXPECT_TRUE(windowFiles == gerarFiles);

    QStringList gerarEntries, windowEntries;
    // Each command-line entry is a line starting with "Status: ", whose 8 characters are dropped.
    for (const QString &line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Status: ")))
            gerarEntries << line.mid(8);
    for (const QStringList &e : expected)
        windowEntries << QStringLiteral("%1 | %2 linhas | %3 | Gerado com Sucesso | %4 inconsistências")
                             .arg(e[0], e[1], e[2], e[3]);
    EXPECT_EQ(windowEntries, gerarEntries);
    // The same findings, in the same words, as the window's log.
    QString gerarLog = out.mid(out.indexOf(QStringLiteral("=== PROBLEMA")) - 19);
    gerarLog.chop(QStringLiteral("\n14 inconsistências\n").size());
    EXPECT_EQ(w->Memo1->toPlainText(), gerarLog);
}

TEST_F(GerarBimestral, GerarArquivosIsDisabledWhileTheRunIsInProgress)
{
    const auto w = openWindow();
    fill(*w, 1);
    w->chDespesas->setChecked(false);
    MessageRecorder messages;

    // Runs at the run's first pause for window messages; the second click
    // must not start a run inside the running one.
    int checks = 0;
    bool enabledDuringRun = true;
    // The 0 ms timer fires the first time the run lets events through. QTest::mouseClick on the
    // disabled button then reaches nothing, which the single message and single check confirm.
    QTimer::singleShot(0, w.get(), [&] {
        ++checks;
        enabledDuringRun = w->btnGeraArq->isEnabled();
        EXPECT_TRUE(w->isRunning());
        QTest::mouseClick(w->btnGeraArq, Qt::LeftButton);
    });
    w->btnGeraArq->click();

    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(enabledDuringRun);
    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, successTextOf(w->lstStatus));
    // After the run, the button is enabled again and isRunning() is false.
    EXPECT_TRUE(w->btnGeraArq->isEnabled());
    EXPECT_FALSE(w->isRunning());
}

// Records every wait window as it shows: its message and whether it covers
// the status list.
class WaitWatcher : public QObject {
public:
    // Filters events of the whole application so it sees every wait window as it is shown; the
    // destructor removes the filter. The list widget is not owned.
    explicit WaitWatcher(QWidget *list) : m_list(list) { qApp->installEventFilter(this); }
    ~WaitWatcher() override { qApp->removeEventFilter(this); }

    QStringList messages;
    int covering = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *wait = qobject_cast<TfrmAguardeVista *>(watched);
        if (wait && event->type() == QEvent::Show) {
            // Placed once shown: look when the run next lets events run.
            QTimer::singleShot(0, wait, [this, wait] {
                messages << wait->Lmens1->text();
                // The list's rectangle in global coordinates, compared with the wait window's
                // frame, which includes its title bar.
                const QRect list(m_list->mapToGlobal(QPoint(0, 0)), m_list->size());
                covering += wait->frameGeometry().intersects(list) ? 1 : 0;
            });
        }
        // Returning false lets every event go on to its target.
        return false;
    }

private:
    QWidget *m_list;
};

TEST_F(GerarBimestral, TheWaitBoxSaysWhatItDoesAndLeavesTheStatusListInSight)
{
    const auto w = openWindow();
    // A fixed size and position keep the overlap check from depending on where the window first
    // opened.
    w->resize(800, 560);
    w->move(0, 0);
    fill(*w, 5);
    MessageRecorder messages;
    WaitWatcher watcher(w->lstStatus);
    w->btnGeraArq->click();
    ASSERT_FALSE(watcher.messages.isEmpty());
    for (const QString &message : watcher.messages)
        EXPECT_NE(QStringLiteral("..."), message);
    // None of the wait windows seen may overlap the status list.
    EXPECT_EQ(0, watcher.covering);
}

TEST_F(GerarBimestral, ImprimirRelatoriosForcesBothSectionsAndShowsThePreview)
{
    const auto w = openWindow();
    w->chDespesas->setChecked(false);
    // Checking Imprimir Relatórios checks both sections and locks them, even the one unchecked
    // just before.
    w->CheckRel->click();
    EXPECT_TRUE(w->chReceitas->isChecked());
    EXPECT_TRUE(w->chDespesas->isChecked());
    EXPECT_FALSE(w->chReceitas->isEnabled());
    EXPECT_FALSE(w->chDespesas->isEnabled());

    fill(*w, 1);
    MessageRecorder messages;
    QString previewTitle;
    QStringList titles;
    QList<int> lines;
    // Reads the preview's section titles and the number of lines in each table, then closes the
    // preview so the run can go on.
    onNextModal([&](QWidget *modal) {
        if (auto *preview = qobject_cast<ReportPreview *>(modal)) {
            previewTitle = preview->windowTitle();
            const ReportText text(preview->report().body());
            titles = text.paragraphs;
            for (const auto &table : text.tables)
                lines << int(table.size());
        }
        modal->close();
    });
    w->btnGeraArq->click();
    EXPECT_EQ(messages.last().text, successTextOf(w->lstStatus));
    EXPECT_EQ(previewTitle, QStringLiteral("SIOPS - BIMESTRAL"));
    EXPECT_EQ(titles, (QStringList{"RECEITA ", "DESPESA", "DESPESA POR SUBFUNÇÃO"}));
    // Headings, one line per row of the run's tables, the sums.
    EXPECT_EQ(lines, (QList<int>{w->run().cdsGERAR_REC().rowCount() + 2, w->run().cdsGERAR_DES().rowCount() + 2,
                                 w->run().cdsGERAR_DES_SUB().rowCount() + 2}));
    // Expenses must have rows, so the line count is checked on a non-empty table, not only on
    // tables holding just headings and sums.
    EXPECT_GT(w->run().cdsGERAR_DES().rowCount(), 0);

    // Unchecked: both boxes back, keeping their state.
    w->CheckRel->click();
    EXPECT_TRUE(w->chReceitas->isEnabled());
    EXPECT_TRUE(w->chDespesas->isEnabled());
    EXPECT_TRUE(w->chReceitas->isChecked());
    EXPECT_TRUE(w->chDespesas->isChecked());
}

// What the user types replaces the field's text, as keys do.
void typeInto(QLineEdit *edit, const QString &text)
{
    // Select-all and Delete, then key clicks. Unlike setText, this gives the field the editing
    // signals a user's keys do.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

TEST_F(GerarBimestral, ClearingTheEntityClearsItsName)
{
    const auto w = openWindow();
    w->edEmpresa->setText(QStringLiteral("2"));
    w->lblNome->setText(kFundo);
    // Entering and leaving the field without typing keeps the name.
    w->edEmpresa->setFocus();
    w->edIBGE->setFocus();
    EXPECT_EQ(w->lblNome->text(), kFundo);

    // Blanks only count as no entity, so leaving the field clears the name.
    typeInto(w->edEmpresa, QStringLiteral("   "));
    w->edIBGE->setFocus();
    EXPECT_EQ(w->lblNome->text(), QString());

    fill(*w, 1);
    // The run is refused for the missing municipality, yet the parameter file is written with an
    // empty NOME.
    w->edIBGE->clear();
    MessageRecorder messages;
    w->btnGeraArq->click();
    EXPECT_EQ(ini("NOME"), QString());
}

TEST_F(GerarBimestral, EntitySearchCopiesTheChosenEntity)
{
    // Five ways to close the entity search, each with the code and name it must leave. A choice
    // copies the entity's code and name; Esc and Cancela keep 7 and Antiga.
    enum class Action { EnterOnSecondRow, DoubleClickFirstRow, OkButton, Escape, CancelButton };
    struct Case {
        const char *name;
        Action action;
        QString empresa;
        QString nome;
    };
    const Case cases[] = {
        {"Enter", Action::EnterOnSecondRow, "1", kPrefeitura},
        {"double click", Action::DoubleClickFirstRow, "2", kFundo},
        {"Ok", Action::OkButton, "2", kFundo},
        {"Esc", Action::Escape, "7", "Antiga"},
        {"Cancela", Action::CancelButton, "7", "Antiga"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = openWindow();
        w->edEmpresa->setText(QStringLiteral("7"));
        w->lblNome->setText(QStringLiteral("Antiga"));
        // Focus is on another field before the search opens, and every case expects it on the
        // entity field afterwards.
        w->edIBGE->setFocus();

        QStringList listed;
        onNextModal([&](QWidget *modal) {
            auto *search = qobject_cast<TFrmPesquisaEmpresa *>(modal);
            // Any other modal is closed so that the click returns.
            if (!search) {
                modal->close();
                return;
            }
            // The names the search lists are recorded in its row order.
            for (int r = 0; r < search->cdsLocEmpresa().rowCount(); ++r)
                listed << search->cdsLocEmpresa().text(r, QStringLiteral("NOME"));
            QTableView *grid = search->gridpesquisa;
            switch (c.action) {
            case Action::EnterOnSecondRow:
                grid->selectRow(1);
                QTest::keyClick(grid, Qt::Key_Return);
                break;
            case Action::DoubleClickFirstRow: {
                // Row 1 is selected first, so getting row 0 shows that the double click, not the
                // selection, decides.
                grid->selectRow(1);
                const QPoint centre = grid->visualRect(grid->model()->index(0, 1)).center();
                // A real double click: press and release, then the second click.
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
                break;
            }
            // Ok without a row chosen by the test gives entity 2, the first row listed.
            case Action::OkButton: search->btnOk->click(); break;
            case Action::Escape: QTest::keyClick(search, Qt::Key_Escape); break;
            case Action::CancelButton: search->btnCancela->click(); break;
            }
        });
        w->btnEntidade->click();

        EXPECT_EQ(listed, (QStringList{kFundo, kPrefeitura}));
        EXPECT_EQ(w->edEmpresa->text(), c.empresa);
        EXPECT_EQ(w->lblNome->text(), c.nome);
        EXPECT_EQ(w->focusWidget(), w->edEmpresa);
        EXPECT_TRUE(w->findChildren<TFrmPesquisaEmpresa *>().isEmpty()) << "the search window is freed";
    }
}

// Leaving the field for the entity search is not an edit: cancelling the
// search leaves code and name as they were.
TEST_F(GerarBimestral, CancelledSearchFromTheEntityFieldKeepsTheName)
{
    const auto w = openWindow();
    w->edEmpresa->setText(QStringLiteral("7"));
    w->lblNome->setText(QStringLiteral("Antiga"));
    w->edEmpresa->setFocus();
    onNextModal([](QWidget *modal) {
        if (auto *search = qobject_cast<TFrmPesquisaEmpresa *>(modal))
            search->btnCancela->click();
        else
            modal->close();
    });
    // A mouse click rather than click(), so focus leaves the entity field as it does for a user.
    QTest::mouseClick(w->btnEntidade, Qt::LeftButton);
    EXPECT_EQ(w->edEmpresa->text(), QStringLiteral("7"));
    EXPECT_EQ(w->lblNome->text(), QStringLiteral("Antiga"));
}

// The window's run releases the installation once its files are published:
// siops-gerar started while the success message is still open runs.
TEST_F(GerarBimestral, ASecondRunIsAcceptedWhileTheSuccessMessageIsOpen)
{
    const auto w = openWindow();
    fill(*w, 1);
    QString shown;
    int second = -1;
    QString out, err;
    // The command-line run happens inside the callback, that is while the window's run still waits
    // on its message box.
    onNextModal([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            shown = box->text();
        QTextStream outStream(&out), errStream(&err);
        const InstallationConfig config(inst().root);
        CliContext context{config,
                           {"--bimestre", "2", "--municipio", "431234", "--versao", "1.3.0", "--saida", inst().output},
                           outStream,
                           errStream};
        second = bimestral(context);
        modal->close();
    });
    w->btnGeraArq->click();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Arquivos Gerados Com Sucesso!"))) << qPrintable(shown);
    EXPECT_EQ(second, 0) << qPrintable(err);
}

#ifndef Q_OS_WIN
int failingSyncOutsideD(const QString &folder)
{
    // Returns EIO for any folder whose path contains /saida and 0 otherwise, so only the output
    // folder's sync fails.
    return folder.contains(QStringLiteral("/saida")) ? EIO : 0;
}
#endif

// The window's run names the suite's user (launch argument 2), not the
// system's login: the journal an unconfirmed publish leaves says who.
TEST_F(GerarBimestral, TheRunNamesTheSuitesUser)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the folder sync is replaced on POSIX only";
#else
    const auto w = openWindow();
    w->setSuiteUser(QStringLiteral("MARIA"));
    fill(*w, 1);
    // The real sync function is kept and put back after the run, so later tests use it.
    const auto real = atomic_file_detail::folderSyncCall;
    atomic_file_detail::folderSyncCall = failingSyncOutsideD;
    {
        // The recorder lives only as long as the run, taking its messages.
        MessageRecorder messages;
        w->btnGeraArq->click();
    }
    atomic_file_detail::folderSyncCall = real;
    // The failed sync leaves a publish journal in folder D, naming the suite user and the machine.
    const auto journal = PublishJournal::read(inst().folderD());
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->who, QStringLiteral("MARIA no computador %1").arg(QSysInfo::machineHostName()));
    // The journal left behind can still be recovered to completion.
    EXPECT_EQ(recoverPublish(inst().folderD()).result, PublishRecovery::Result::Completed);
#endif
}

// A run killed while it replaced its files is rolled back when the window
// opens, and the window says so.
TEST_F(GerarBimestral, ALeftJournalIsRolledBackWhenTheWindowOpens)
{
    const QString first = inst().folderD() + QStringLiteral("IMPORTAR_RECEITA_SIOPS.XML");
    const QString second = inst().folderD() + QStringLiteral("IMPORTAR_RECEITA_SIOPS_BIM.XML");
    // Previous contents, which must be found again after the rollback.
    writeBytes(first, "anterior 1");
    writeBytes(second, "anterior 2");
    // Leaves folder D as a publish killed between replacing the two files would, with its journal.
    leaveKilledPublish(inst().folderD(), first, second);
    MessageRecorder messages;
    const auto w = openWindow();
    // Opening the window is enough: it rolls back and shows one message.
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, kRolledBackText);
    EXPECT_EQ(readAll(first), QByteArray("anterior 1"));
    EXPECT_EQ(readAll(second), QByteArray("anterior 2"));
    EXPECT_FALSE(QFile::exists(PublishJournal::path(inst().folderD())));
}

// A typed key never changes the chosen bimester; the open list chooses with
// the mouse, or with the arrows and Enter.
TEST_F(GerarBimestral, NoTypedKeyChangesTheBimester)
{
    const auto w = openWindow();
    QComboBox *combo = w->cboReferencia;
    QAbstractItemView *view = combo->view();
    // Arrows, paging, digits, space and Enter, then typed text; none of these may choose an item
    // or open the list.
    const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_6,
                            Qt::Key_2, Qt::Key_Space, Qt::Key_Return};
    auto typeEverything = [&](QWidget *target) {
        for (Qt::Key key : keys)
            QTest::keyClick(target, key);
        QTest::keyClicks(target, QStringLiteral("3º"));
    };
    combo->setFocus();
    typeEverything(combo);
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_FALSE(view->isVisible());

    // A click on an item of the open list chooses it.
    combo->showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
    EXPECT_EQ(combo->currentIndex(), 2);
    typeEverything(combo);
    EXPECT_EQ(combo->currentIndex(), 2);

    struct Case {
        const char *what;
        Qt::Key open;
        Qt::KeyboardModifiers modifiers;
        QList<Qt::Key> inList;
        int chosen;
    };
    // Each case starts from the previous choice. F4 and Down go from 2 to 3; Alt+Down and End go
    // to the last item, 5; Esc after typing keeps 5.
    const Case cases[] = {
        {"F4, seta para baixo, Enter", Qt::Key_F4, Qt::NoModifier, {Qt::Key_Down, Qt::Key_Return}, 3},
        {"Alt+seta, End, Enter", Qt::Key_Down, Qt::AltModifier, {Qt::Key_End, Qt::Key_Return}, 5},
        // Typing in the open list picks nothing; Esc closes it as it was.
        {"F4, texto, Esc", Qt::Key_F4, Qt::NoModifier, {Qt::Key_1, Qt::Key_Space, Qt::Key_Escape}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTest::keyClick(combo, c.open, c.modifiers);
        ASSERT_TRUE(view->isVisible());
        for (Qt::Key key : c.inList)
            QTest::keyClick(view, key);
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(combo->currentIndex(), c.chosen);
    }
}

TEST_F(GerarBimestral, RunErrorsReachTheApplicationHandlerAfterTheWindowIsReset)
{
    // A damaged subfunction catalogue: the first two sections are done when
    // the third fails.
    const QString catalogue = inst().catalogueFolder() + QStringLiteral("SIOPS_DESPESA_SUB_2017.XML");
    // The catalogue's bytes are kept so it can be restored after the run.
    const QByteArray original = fileBytes(catalogue);
    {
        QFile damaged(catalogue);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // An unfinished datapacket, so reading this catalogue fails when the third section reaches
        // it.
        damaged.write("<DATAPACKET Version=\"2.0\"><METADATA>");
    }
    QString reported;
    bool enabledWhenReported = false;
    const auto w = openWindow();
    // The handler records the error text and whether the button was already enabled when the error
    // reached it.
    SiopsApplication::setUnhandledErrorHandler([&](const std::exception &error) {
        reported = QString::fromUtf8(error.what());
        enabledWhenReported = w->btnGeraArq->isEnabled();
    });
    fill(*w, 1);
    MessageRecorder messages;
    QTest::mouseClick(w->btnGeraArq, Qt::LeftButton);

    // The handler and catalogue are restored before any assertion can end the test, so later tests
    // on the shared installation find them intact.
    SiopsApplication::setUnhandledErrorHandler({});
    QFile restored(catalogue);
    ASSERT_TRUE(restored.open(QIODevice::WriteOnly | QIODevice::Truncate));
    restored.write(original);
    restored.close();

    EXPECT_FALSE(reported.isEmpty());
    EXPECT_TRUE(enabledWhenReported);
    EXPECT_FALSE(w->isRunning());
    // No message box appears: the error goes only to the handler.
    EXPECT_EQ(messages.count(), 0);
    // The sections done before the error replaced nothing, and their entries say so.
    EXPECT_EQ(inst().valueFiles(), QStringList());
    ASSERT_EQ(w->lstStatus->topLevelItemCount(), 2);   // the damaged catalogue stops before its entry
    for (int i = 0; i < 2; ++i) {
        // State 5 and the suffix mark the entries whose files were computed but not published.
        EXPECT_EQ(w->lstStatus->topLevelItem(i)->data(0, StatusList::StateRole).toInt(), 5);
        EXPECT_TRUE(w->lstStatus->topLevelItem(i)->text(0).endsWith(QStringLiteral(" (não gravado)")));
    }
}

TEST_F(GerarBimestral, CatalogueAndValueFileMessages)
{
    const QString catalogue = inst().catalogueFolder() + QStringLiteral("SIOPS_RECEITA_2017.XML");
    // Each case either hides the first catalogue or puts a folder where the revenue value file
    // goes. It then checks the message's text, caption and icon, and whether the window owns the
    // message box.
    struct Case {
        const char *name;
        bool hideCatalogue;
        bool blockValueFile;   // a folder stands where the value file goes
        QString text;
        QString caption;
        MessageIcon icon;
        bool ownedByTheWindow;
    };
    const Case cases[] = {
        {"catalogue missing", true, false,
         QStringLiteral("Arquivo de Parametro Não Encontrado!\r\nFaça uma Atualização do Módulo \"Arquivos Auxiliares "
                        "(Quetral)\""),   // the first catalogue: nothing computed before it
         QStringLiteral("Atenção"), MessageIcon::Information, false},
        {"value file not written", false, true,
         QStringLiteral("Não foi possivel inserir registro no arquivo de importação \"SIOPS\".\r\nSe o aplicativo do "
                        "\"SIOPS\" estiver em execução feche-o e tente novamente!\r\n\r\nNão foi possível gravar o "
                        "arquivo \"")
             + QDir::toNativeSeparators(inst().output + QStringLiteral("EXP_17_M431234_1714130_Receita.IMPT"))
             + QStringLiteral("\": há uma pasta com o nome do arquivo.\r\n\r\nNenhum arquivo foi substituído: os "
                              "arquivos da geração anterior continuam como estavam."),
         QStringLiteral("Aviso"), MessageIcon::Warning, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = openWindow();
        fill(*w, 1);
        if (c.hideCatalogue) {
            // Renamed away here and back after the click.
            ASSERT_TRUE(QFile::rename(catalogue, catalogue + QStringLiteral(".fora")));
        }
        if (c.blockValueFile) {
            ASSERT_TRUE(QDir().mkpath(inst().output + QStringLiteral("EXP_17_M431234_1714130_Receita.IMPT")));
        }
        MessageRecorder messages;
        w->btnGeraArq->click();
        if (c.hideCatalogue) {
            // Put back before the assertions, so a failing one cannot leave the catalogue hidden.
            QFile::rename(catalogue + QStringLiteral(".fora"), catalogue);
        }

        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.last().text, c.text);
        EXPECT_EQ(messages.last().caption, c.caption);
        EXPECT_EQ(messages.last().icon, c.icon);
        // The missing-catalogue message has no owner; the write failure's message is owned by the
        // window.
        EXPECT_EQ(messages.last().owner.data(), c.ownedByTheWindow ? w.get() : nullptr);
        EXPECT_TRUE(w->btnGeraArq->isEnabled());
        if (c.blockValueFile) {
            // The revenue entry is not left in green.
            ASSERT_EQ(w->lstStatus->topLevelItemCount(), 1);
            // State 4 and an inconsistency count of 1 on the single revenue entry.
            EXPECT_EQ(w->lstStatus->topLevelItem(0)->data(0, StatusList::StateRole).toInt(), 4);
            EXPECT_EQ(w->lstStatus->topLevelItem(0)->text(3), QStringLiteral("1"));
            // The blocking folder is removed so the next case or test can write the file.
            QDir(inst().output + QStringLiteral("EXP_17_M431234_1714130_Receita.IMPT")).removeRecursively();
        }
    }
}

TEST_F(GerarBimestral, TypedEntityShowsItsNameAndAnUnknownOneIsRefused)
{
    const auto w = openWindow();
    fill(*w, 1);
    typeInto(w->edEmpresa, QStringLiteral("2"));
    // Leaving the field looks up the typed code: entity 2 names kFundo.
    w->edIBGE->setFocus();   // leaving the field
    EXPECT_EQ(w->lblNome->text(), kFundo);

    typeInto(w->edEmpresa, QStringLiteral("99"));
    w->btnGeraArq->setFocus();
    EXPECT_EQ(w->lblNome->text(), QString());   // no name of another entity stays

    MessageRecorder messages;
    w->btnGeraArq->click();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text,
              QStringLiteral("A Entidade 99 não está cadastrada! Informe o código de uma entidade existente."));
    EXPECT_EQ(w->focusWidget(), w->edEmpresa);
    // A refused unknown entity writes neither value files nor import files.
    EXPECT_EQ(inst().valueFiles(), QStringList());
    EXPECT_EQ(inst().importFiles(), QStringList());
}

// While a run lets window events through, the main window starts nothing:
// no second generation window, no relationship editor, no "Sair".
TEST_F(GerarBimestral, NothingElseInTheMainWindowStartsWorkDuringARun)
{
    // The main window with two launch arguments. Its factory counts the generation windows it
    // makes and keeps the last one.
    TfrmPrincipalSIOPS2017 main({QStringLiteral("Zs"), QStringLiteral("TESTE")});
    int windowsMade = 0;
    TfrmGerarBimestral *w = nullptr;
    main.setBimonthlyWindowFactory([&](QWidget *parent) {
        ++windowsMade;
        w = new TfrmGerarBimestral(*inst().dm, parent);
        return w;
    });
    // A no-op relationship editor; its action is checked for being enabled again after the run.
    main.setRelationshipEditor([](QWidget *, RelationshipMode) {});
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    auto *spGeraBim = main.findChild<QToolButton *>(QStringLiteral("spGeraBim"));
    auto *sair = main.findChild<QToolButton *>(QStringLiteral("SpeedButton1"));
    spGeraBim->click();
    ASSERT_NE(w, nullptr);
    fill(*w, 1);
    w->chDespesas->setChecked(false);
    MessageRecorder messages;

    bool checked = false;
    // Runs at the run's first event pause. Everything that could start work is disabled, and
    // clicks on the generation button and Sair reach nothing.
    QTimer::singleShot(0, w, [&] {
        checked = true;
        EXPECT_FALSE(main.menuBar()->isEnabled());
        EXPECT_FALSE(spGeraBim->isEnabled());
        EXPECT_FALSE(sair->isEnabled());
        EXPECT_FALSE(w->btnEntidade->isEnabled());
        QTest::mouseClick(spGeraBim, Qt::LeftButton);
        QTest::mouseClick(sair, Qt::LeftButton);
    });
    w->btnGeraArq->click();

    EXPECT_TRUE(checked);
    // The click made during the run opened no second window.
    EXPECT_EQ(windowsMade, 1);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, successTextOf(w->lstStatus));
    EXPECT_TRUE(main.menuBar()->isEnabled());
    EXPECT_TRUE(spGeraBim->isEnabled());
    EXPECT_TRUE(sair->isEnabled());
    EXPECT_TRUE(w->btnEntidade->isEnabled());
    EXPECT_TRUE(main.findChild<QAction *>(QStringLiteral("Relacionamentoda1"))->isEnabled());
}

// Sixth bimester without the following exercise's database: the window says
// which database it looked for instead of doing nothing.
TEST(GerarBimestralWithoutFollowingExercise, SaysWhichDatabaseIsMissing)
{
    // A separate Installation, not the shared fixture's, so the shared one is left unchanged.
    Installation inst(FixtureOptions{}, false);
    TfrmGerarBimestral w(*inst.dm);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    w.cboReferencia->setCurrentIndex(5);
    w.edIBGE->setText(QStringLiteral("431234"));
    w.edVersao->setText(QStringLiteral("1.3.0"));
    w.edCaminho->setText(inst.output);
    MessageRecorder messages;
    w.btnGeraArq->click();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text,
              QStringLiteral("A base de dados do exercício seguinte não foi encontrada: ")
                  + QDir::toNativeSeparators(inst.dm->followingDatabase())
                  + QStringLiteral("\r\nSem ela não é possível gerar os arquivos do exercício seguinte (6º bimestre)."));
    EXPECT_EQ(messages.last().caption, QStringLiteral("Atenção"));
    // Nothing is written, and the button is enabled again.
    EXPECT_EQ(inst.valueFiles(), QStringList());
    EXPECT_TRUE(w.btnGeraArq->isEnabled());
}

// A window smaller than its form (the main window's area at 150 % scaling)
// scrolls the form, never sideways; its buttons stay in sight, whole, below it.
TEST_F(GerarBimestral, SmallWindowScrollsTheFormNotItsButtons)
{
    const auto w = openWindow();
    const QSize buttonSize = w->btnGeraArq->size();
    // 760 x 300 is smaller than the 952 x 610 form, so the form has to scroll.
    w->resize(760, 300);
    QApplication::processEvents();
    auto *scroll = w->findChild<QScrollArea *>(QStringLiteral("sbxFormulario"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    // Both buttons sit outside the scroll area and wholly inside the window, at their original
    // size.
    for (QPushButton *button : {w->btnHistorico, w->btnGeraArq}) {
        EXPECT_FALSE(scroll->isAncestorOf(button)) << button->objectName().toStdString();
        const QRect seen(button->mapTo(w.get(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(w->rect().contains(seen)) << button->objectName().toStdString();
    }
    EXPECT_EQ(w->btnGeraArq->size(), buttonSize);
}

TEST_F(GerarBimestral, HelpAndErrorWindows)
{
    const auto w = openWindow();

    QString helpTitle;
    bool helpPicture = false;
    onNextModal([&](QWidget *modal) {
        if (auto *help = qobject_cast<TfrmHelp *>(modal)) {
            helpTitle = help->windowTitle();
            // The help window must show a picture.
            helpPicture = !help->Image1->pixmap().isNull();
        }
        modal->close();
    });
    w->BitHelp->click();
    EXPECT_EQ(helpTitle, QStringLiteral("Ajuda"));
    EXPECT_TRUE(helpPicture);

    // The log is copied into the error window ("Visualizar Erros").
    w->ESCREVE_ERRO(QStringLiteral("Conta sem relacionamento"), QStringLiteral("P"));
    QString copied;
    onNextModal([&](QWidget *modal) {
        if (auto *erros = qobject_cast<TFrmErros *>(modal))
            copied = erros->Memo1->toPlainText();
        modal->close();
    });
    w->btnVisualizarClick();
    EXPECT_EQ(copied, w->Memo1->toPlainText());
    EXPECT_TRUE(copied.endsWith(QStringLiteral("\nConta sem relacionamento")));
}

TEST_F(GerarBimestral, DestroyingTheWindowClearsTheCurrentInstance)
{
    auto *w = new TfrmGerarBimestral(*inst().dm);
    EXPECT_EQ(TfrmGerarBimestral::current(), w);
    // Unlike the windows openWindow makes, this one keeps the default and deletes itself when
    // closed.
    EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
    w->show();
    QPointer<TfrmGerarBimestral> alive(w);
    w->close();
    // Runs the deferred delete that close() posted, so the window is destroyed now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // Destroying the window clears current().
    EXPECT_EQ(TfrmGerarBimestral::current(), nullptr);
}

} // namespace
