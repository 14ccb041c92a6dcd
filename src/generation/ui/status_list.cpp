/*
 * Shows a generation run's status list: a four-column tree of top-level entries with a wrapping
 * legend strip beneath it. A run drives the list through ESCREVE_ESTATUS. A being-filled call
 * appends an entry and makes it current, and the later calls update only that current entry until
 * the next append. Each entry keeps its state number under StateRole next to its icon, which is
 * how markNotWritten later finds the completed entries. clear drops the current pointer together
 * with the items.
 */
#include "status_list.h"

#include "status_pictures.h"
#include "app/flow_layout.h"

#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One legend item: an 18-pixel boxed label holding the 16-pixel state picture, then its caption.
// There are no margins, so the flow layout's spacing alone separates the items.
QWidget *legendEntry(int state, const QString &text, QWidget *parent)
{
    auto *entry = new QWidget(parent);
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *picture = new QLabel(entry);
    picture->setPixmap(status_pictures::picture(state, 16));
    picture->setFixedSize(18, 18);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::Box);
    picture->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #b8b8b8; background: white; }"));
    row->addWidget(picture);
    row->addWidget(new QLabel(text, entry));
    return entry;
}

} // namespace

StatusList::StatusList(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstStatus"));
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({QStringLiteral("Arquivo Gerado"), QStringLiteral("Ocorrência"), QStringLiteral("Data"),
                             QStringLiteral("Erros")});
    m_list->setColumnWidth(0, 440);
    m_list->setColumnWidth(1, 80);
    m_list->setColumnWidth(2, 80);
    m_list->setColumnWidth(3, 45);
    // With stretching off, each column keeps its set width and any extra space stays blank at the
    // right.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionsMovable(false);
    // Entries are top-level only, so neither a branch indent nor expansion is shown.
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setIconSize(QSize(16, 16));
    column->addWidget(m_list, 1);

    // Legend strip: the four states and the picture of a file with findings,
    // each beside its picture; on a narrow window it takes a second line.
    auto *legend = new QFrame(this);
    legend->setObjectName(QStringLiteral("pnlLegenda"));
    legend->setFrameShape(QFrame::StyledPanel);
    auto *strip = new FlowLayout(legend, 18, 3);
    strip->setContentsMargins(8, 3, 8, 3);
    strip->addWidget(legendEntry(status_pictures::Gerado, QStringLiteral("Gerado com Sucesso"), legend));
    strip->addWidget(legendEntry(status_pictures::SendoPreenchido, QStringLiteral("Sendo Preenchido"), legend));
    strip->addWidget(
        legendEntry(status_pictures::NenhumaInformacao, QStringLiteral("Nenhuma Informação Encontrada"), legend));
    strip->addWidget(legendEntry(status_pictures::DadosIncorretos, QStringLiteral("Dados incorretos no arquivo"), legend));
    strip->addWidget(legendEntry(status_pictures::ComInconsistencias, QStringLiteral("Gerado com inconsistências"), legend));
    column->addWidget(legend);
}

void StatusList::ESCREVE_ESTATUS(const QString &ARQ, EntryState CONDICAO, int QuantasLin, int Erros)
{
    if (CONDICAO == EntryState::BeingFilled) {
        // The new entry becomes the one that every later non-2 call updates.
        m_current = new QTreeWidgetItem(m_list, {ARQ});
        setState(m_current, status_pictures::SendoPreenchido);
        // The widths suit the captions in the original's narrower font; a
        // longer caption widens its column rather than being cut.
        const int width = m_list->columnWidth(0);
        m_list->resizeColumnToContents(0);
        // The measurement is taken after the item is added, so its caption counts. For example, a
        // need of 300 pixels keeps 440, while a need of 520 widens the column to 520.
        m_list->setColumnWidth(0, std::max(width, m_list->columnWidth(0)));
        m_list->scrollToItem(m_current);
        // This lets the new entry paint before the run carries on. It also delivers any other
        // pending events, user input included, in the middle of the run.
        QApplication::processEvents();
        m_list->setFocus();
        return;
    }
    // Any later state that arrives before an entry has been appended is dropped without notice.
    if (!m_current)
        return;
    // Nothing found leaves the count, date and error columns blank.
    if (CONDICAO == EntryState::NothingFound) {
        setState(m_current, status_pictures::NenhumaInformacao);
        return;
    }
    const int state = int(CONDICAO);   // the pictures carry the list's own numbers
    // Example: state 1 with 120 lines and 2 errors writes "120", today's date and "2", stores 1,
    // and then swaps in the warning icon.
    m_current->setText(1, QString::number(QuantasLin));
    m_current->setText(2, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    m_current->setText(3, QString::number(Erros));
    setState(m_current, state);
    // A file with findings is not a clean one: its picture warns.
    if (state == status_pictures::Gerado && Erros > 0)
        m_current->setIcon(0, status_pictures::icon(status_pictures::ComInconsistencias));
}

void StatusList::markNotWritten()
{
    // Only states 1 and 3 count as completed; entries in state 2 or 4 keep their state and
    // caption. A second call changes nothing, because the marked entries now hold 5.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        const int state = item->data(0, StateRole).toInt();
        if (state == status_pictures::Gerado || state == status_pictures::NenhumaInformacao) {
            setState(item, status_pictures::NaoGravado);
            item->setText(0, item->text(0) + QStringLiteral(" (não gravado)"));
        }
    }
}

void StatusList::clear()
{
    // The pointer is reset here because m_list->clear() deletes the items, which would leave
    // m_current dangling.
    m_current = nullptr;
    m_list->clear();
}

void StatusList::setState(QTreeWidgetItem *item, int state)
{
    // This stores the number that markNotWritten reads back, along with the icon for that number.
    item->setData(0, StateRole, state);
    item->setIcon(0, status_pictures::icon(state));
}
