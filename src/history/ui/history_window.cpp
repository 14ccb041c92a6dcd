/*
 * Builds the history dialog: the year table (YearTableView) on top, the list of past runs from
 * RunHistory below it, and three buttons. reload reads every entry once into m_entries and fills
 * the list in that same order, so a list row and an m_entries index always match. chosen, the
 * compare button's enabling and both actions rely on that match. The year table is computed from
 * the same entries plus the deadlines read from SIOPSZOPA.INI, and choosing one of its rows
 * selects that period's last run. Folders are opened through m_openFolder, which setFolderOpener
 * can replace.
 */
#include "history_window.h"

#include "comparison_report.h"
#include "year_table_view.h"
#include "files/date_time_text.h"

#include "app/imprime_relatorio.h"
#include "app/message_service.h"
#include "app/paged_report.h"
#include "app/screen_fit.h"
#include "app/user_action.h"
#include "history/run_comparison.h"

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A failed run shows its reason instead of a count. A damaged one shows its count, then " - com
// problemas: " and the text damage() gives.
QString filesText(const HistoryEntry &e)
{
    if (e.failed())
        return QStringLiteral("nenhum (não gerou: %1)").arg(e.failure);
    QString text = QString::number(e.files.size());
    if (e.damaged())
        text += QStringLiteral(" - com problemas: ") + e.damage();
    return text;
}

} // namespace

// m_history is built from folderD in the initialiser list, before any widget, since the first
// label shows its root.
HistoryWindow::HistoryWindow(const QString &folderD, int exercise, QWidget *parent)
    : QDialog(parent), m_folderD(folderD), m_exercise(exercise), m_history(folderD)
{
    setObjectName(QStringLiteral("frmHistorico"));
    setWindowTitle(QStringLiteral("Histórico das Gerações"));
    // The year's table and the runs; less on a small or scaled screen.
    resizeToFit(this, QSize(960, 600));

    auto *column = new QVBoxLayout(this);
    auto *where = new QLabel(QStringLiteral("Gerações guardadas em %1").arg(QDir::toNativeSeparators(m_history.root())),
                             this);
    where->setObjectName(QStringLiteral("lblPasta"));
    column->addWidget(where);

    auto *year = new QLabel(QStringLiteral("Exercício %1").arg(m_exercise), this);
    year->setObjectName(QStringLiteral("lblExercicio"));
    column->addWidget(year);
    lstExercicio = new YearTableView(this);
    column->addWidget(lstExercicio);
    lblPrazos = new QLabel(this);
    lblPrazos->setObjectName(QStringLiteral("lblPrazos"));
    lblPrazos->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblPrazos->setWordWrap(true);
    column->addWidget(lblPrazos);

    lstHistorico = new QTreeWidget(this);
    lstHistorico->setObjectName(QStringLiteral("lstHistorico"));
    lstHistorico->setRootIsDecorated(false);
    lstHistorico->setAlternatingRowColors(true);
    lstHistorico->setHeaderLabels({QStringLiteral("Data"), QStringLiteral("Usuário"), QStringLiteral("Tipo"),
                                   QStringLiteral("Bimestre / Ano"), QStringLiteral("Entidade"),
                                   QStringLiteral("Inconsistências"), QStringLiteral("Arquivos")});
    lstHistorico->header()->setStretchLastSection(true);
    // Only the first six columns get fixed widths; the seventh, the files column, stretches over
    // the rest.
    for (int c = 0; c < 6; ++c)
        lstHistorico->setColumnWidth(c, c == 0 ? 140 : c == 3 ? 110 : 95);
    // Stretch factor 1: the run list takes whatever height the year table leaves.
    column->addWidget(lstHistorico, 1);

    auto *buttons = new QHBoxLayout;
    btnAbrirPasta = new QPushButton(QStringLiteral("&Abrir a Pasta"), this);
    btnAbrirPasta->setObjectName(QStringLiteral("btnAbrirPasta"));
    btnComparar = new QPushButton(QStringLiteral("&Comparar com a Anterior"), this);
    btnComparar->setObjectName(QStringLiteral("btnComparar"));
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    buttons->addWidget(btnAbrirPasta);
    buttons->addWidget(btnComparar);
    buttons->addStretch(1);
    buttons->addWidget(btnFechar);
    column->addLayout(buttons);

    // This opener is only called on a click, so setFolderOpener can replace it at any time after
    // construction.
    m_openFolder = [](const QString &folder) { return QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    // The Abrir and Comparar clicks go through userAction; Fechar rejects the dialog directly.
    connect(btnAbrirPasta, &QPushButton::clicked, this, [this] { userAction([this] { openFolderClick(); }); });
    connect(btnComparar, &QPushButton::clicked, this, [this] { userAction([this] { compareClick(); }); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstExercicio, &QTreeWidget::currentItemChanged, this, [this] { selectLastRunOfPeriod(); });
    // Comparing needs an entry whose files are whole. This is the same test compareClick makes, so
    // the button and the action agree.
    connect(lstHistorico, &QTreeWidget::currentItemChanged, this, [this] {
        const HistoryEntry *entry = chosen();
        btnComparar->setEnabled(entry && !entry->failed() && !entry->damaged());
    });
    // reload runs after the connections, so selecting the first row inside it already goes through
    // the selection handler.
    reload();
}

void HistoryWindow::reload()
{
    // Entries arrive newest first, and the list keeps that order.
    m_entries = m_history.entries();
    lstHistorico->clear();
    for (const HistoryEntry &e : m_entries) {
        auto *item = new QTreeWidgetItem(lstHistorico);
        // An entry with no valid date shows its id in the date column; a failed run leaves the
        // findings column blank.
        const QStringList texts{e.when.isValid() ? dateTimeText(e.when) : e.id,
                                e.author.user,
                                e.run.kind,
                                e.run.period,
                                e.run.entity.isEmpty() ? QStringLiteral("consolidado") : e.run.entity,
                                e.failed() ? QString() : QString::number(e.findings),
                                filesText(e)};
        for (int c = 0; c < texts.size(); ++c)
            item->setText(c, texts[c]);
        // Hint on the files column, which may hold a reason or damage text too long to show.
        item->setToolTip(6, texts[6]);
        // Damaged entries turn red and failed ones grey; an entry that is both shows red.
        if (e.damaged() || e.failed())
            for (int c = 0; c < texts.size(); ++c)
                item->setForeground(c, e.damaged() ? QColor(0xb0, 0x00, 0x00) : QColor(0x60, 0x60, 0x60));
    }
    // Selects the newest entry. On an empty history nothing is selected, and chosen returns null.
    if (lstHistorico->topLevelItemCount() > 0)
        lstHistorico->setCurrentItem(lstHistorico->topLevelItem(0));
    // The year table is built from the entries already read, without reading the history again.
    const YearTable table = yearTable(m_history, m_entries, m_exercise,
                                      Deadlines::read(m_folderD + QStringLiteral("SIOPSZOPA.INI"), m_exercise));
    lstExercicio->showTable(table, QDate::currentDate());
    QStringList notes = table.problems;
    // Entries the year table could not place are named, joined by "; ", after its problems. The
    // label hides when there is nothing to show.
    if (!table.unplaced.isEmpty())
        notes << QStringLiteral("Gerações ilegíveis, fora da tabela: ") + table.unplaced.join(QLatin1String("; "));
    lblPrazos->setText(notes.join(QLatin1Char('\n')));
    lblPrazos->setVisible(!notes.isEmpty());
    const bool any = !m_entries.isEmpty();
    btnAbrirPasta->setEnabled(any);
    // Matches, for the first entry, what the selection handler decides for the row selected above.
    btnComparar->setEnabled(any && !m_entries.first().failed() && !m_entries.first().damaged());
}

const HistoryEntry *HistoryWindow::chosen() const
{
    // indexOfTopLevelItem gives -1 when nothing is current, which yields null. The pointer stays
    // valid until the next reload replaces m_entries.
    const int row = lstHistorico->indexOfTopLevelItem(lstHistorico->currentItem());
    return row < 0 || row >= m_entries.size() ? nullptr : &m_entries[row];
}

void HistoryWindow::selectLastRunOfPeriod()
{
    // The id comes from the year table's current row. An empty id (a period never generated), or
    // an id not in the list, leaves the selection as it was.
    const QString id = lstExercicio->lastRunOfRow(lstExercicio->indexOfTopLevelItem(lstExercicio->currentItem()));
    for (int row = 0; !id.isEmpty() && row < m_entries.size(); ++row)
        if (m_entries[row].id == id) {
            // The row found in m_entries is also the list's row, by the order reload keeps.
            lstHistorico->setCurrentItem(lstHistorico->topLevelItem(row));
            lstHistorico->scrollToItem(lstHistorico->currentItem());
            return;
        }
}

void HistoryWindow::openFolderClick()
{
    const HistoryEntry *entry = chosen();
    if (!entry)
        return;
    // A refused run keeps no copies: its line lies in the history's own folder.
    const QString folder = entry->failed() ? m_history.root() : m_history.entryFolder(entry->id);
    // A false return from the opener becomes a warning naming the folder with native separators.
    if (!m_openFolder(folder))
        showAtencao(this, QStringLiteral("Não foi possível abrir a pasta %1").arg(QDir::toNativeSeparators(folder)));
}

void HistoryWindow::compareClick()
{
    const HistoryEntry *entry = chosen();
    if (!entry)
        return;
    // The action checks again by itself, independently of the button's enabled state.
    if (entry->failed() || entry->damaged()) {
        showAtencao(this, QStringLiteral("Esta geração não tem os arquivos inteiros para comparar."));
        return;
    }
    // previousIn searches m_entries, already read newest first, instead of reading the history
    // again as previous would.
    const std::optional<HistoryEntry> before = RunHistory::previousIn(m_entries, *entry);
    if (!before) {
        showAtencao(this, QStringLiteral("Não há geração anterior do mesmo tipo e período (%1 %2) para comparar.")
                              .arg(entry->run.kind, entry->run.period));
        return;
    }
    // The comparison reads both entries' copies through m_history. The report lives only until
    // this method returns, after ImprimeRelatorio.
    const std::unique_ptr<PagedReport> report = buildComparisonReport(compareRuns(m_history, *before, *entry));
    ImprimeRelatorio(this, *report);
}
