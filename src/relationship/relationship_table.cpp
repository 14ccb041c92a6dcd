/*
 * Holds one row set in an in-memory table whose change log is the list of pending edits, plus a
 * map from record index to the codes the program guessed. A proposal counts only while its record
 * still holds the proposed code. setCode, propagateFrom, clearAll, open, close and a successful
 * save remove entries from the map. save sends each pending change as an update by key inside one
 * transaction, and commits only when every statement changed a row.
 */
#include "relationship_table.h"

#include "db/fb_connection.h"
#include "errors/app_error.h"

namespace {

// Errors that say the link to the database is gone: every later statement
// would fail the same way, so the save stops at once.
bool connectionLost(const DatabaseError &error)
{
    switch (error.statusCode()) {
    case 335544721:   // network error
    case 335544726:   // error reading data from the connection
    case 335544727:   // error writing data to the connection
        return true;
    default:
        return false;
    }
}

} // namespace

RelationshipTable::RelationshipTable(RowSetDefinition definition) : m_def(std::move(definition))
{
    // Field indexes are looked up once here, and every later access uses them.
    m_table.define(m_def.fields);
    m_table.setSortFields(m_def.sortFields);
    m_codeField = m_table.requireField(m_def.codeField);
    m_prefixField = m_table.requireField(m_def.prefixField);
    for (const QString &key : m_def.keyFields)
        m_keyFields.push_back(m_table.requireField(key));
}

void RelationshipTable::open(FbConnection &connection)
{
    // The query runs before anything is cleared, so a failing query leaves the earlier rows and
    // proposals in place.
    const MemTable result = connection.query(m_def.query);
    QVector<int> source;
    for (const FieldDef &field : m_def.fields)
        source.push_back(result.requireField(field.name));

    m_table.clearRows();
    m_open = false;
    for (int r = 0; r < result.recordCount(); ++r) {
        MemTable::Row row(m_def.fields.size());
        for (int c = 0; c < source.size(); ++c)
            row[c] = result.recordValue(r, source[c]);
        m_table.appendRow(row);
    }
    // Rows just read become base content, not pending changes.
    m_table.mergeChangeLog();
    m_proposals.clear();
    m_open = true;
}

void RelationshipTable::close()
{
    m_table.clearRows();
    m_proposals.clear();
    m_open = false;
}

QString RelationshipTable::countText() const
{
    return QString::number(rowCount()) + QStringLiteral(" Registro Encontrados...");
}

QString RelationshipTable::code(int row) const
{
    return m_table.value(row, m_codeField).toString();
}

QString RelationshipTable::lookupPrefill(int row) const
{
    const QString local = localCode(row);
    if (m_def.page == RelationshipPage::Despesa)
        return QString(local).remove(QLatin1Char('.')).left(6);
    return local.startsWith(QLatin1Char('9')) ? local.left(1) : local.left(4);
}

void RelationshipTable::setCode(int row, const QString &code)
{
    // An empty text is stored as an invalid QVariant, so the update sends NULL.
    m_table.setValue(row, m_codeField, code.isEmpty() ? QVariant() : QVariant(code));
    // Proposals are keyed by record, not by view row, so they survive re-sorting and filtering.
    m_proposals.remove(m_table.recordOfRow(row));
}

void RelationshipTable::proposeCode(int row, const Proposal &proposal)
{
    // Leaves any existing proposal entry, or the row's hand-set status, untouched.
    if (proposal.code == code(row))
        return;   // nothing new to confirm
    m_table.setValue(row, m_codeField, proposal.code.isEmpty() ? QVariant() : QVariant(proposal.code));
    // Inserting replaces any earlier proposal for this record.
    m_proposals.insert(m_table.recordOfRow(row), proposal);
}

const RelationshipTable::Proposal *RelationshipTable::proposal(int row) const
{
    if (m_proposals.isEmpty())
        return nullptr;
    const auto it = m_proposals.constFind(m_table.recordOfRow(row));
    // An entry whose record now holds another code, for example after an edit made through
    // table(), is ignored.
    return it != m_proposals.cend() && !it->code.isEmpty() && it->code == code(row) ? &*it : nullptr;
}

bool RelationshipTable::isProposal(int row) const
{
    return proposal(row) != nullptr;
}

bool RelationshipTable::isWeakProposal(int row) const
{
    const Proposal *p = proposal(row);
    return p && p->weak;
}

bool RelationshipTable::hasProposals() const
{
    // The same rule as proposal(), checked over records, so records outside the current rows count
    // too.
    for (auto it = m_proposals.cbegin(); it != m_proposals.cend(); ++it)
        if (!it->code.isEmpty() && m_table.recordValue(it.key(), m_codeField).toString() == it->code)
            return true;
    return false;
}

int RelationshipTable::weakProposalCount() const
{
    int weak = 0;
    for (auto it = m_proposals.cbegin(); it != m_proposals.cend(); ++it)
        weak += it->weak && m_table.recordValue(it.key(), m_codeField).toString() == it->code ? 1 : 0;
    return weak;
}

int RelationshipTable::rowsWithoutCode() const
{
    int empty = 0;
    // Counts over rows, whereas propagateFrom and clearAll walk every record.
    for (int row = 0; row < rowCount(); ++row)
        empty += code(row).isEmpty() ? 1 : 0;
    return empty;
}

int RelationshipTable::propagateFrom(int row)
{
    const QString prefix = localCode(row);
    const QVariant code = m_table.value(row, m_codeField);
    int changed = 0;
    // Walks every record, including any that are not among the current rows.
    for (int rec = 0; rec < m_table.recordCount(); ++rec) {
        const MemTable::Row &r = m_table.record(rec);
        if (!r[m_prefixField].toString().startsWith(prefix) || !r[m_codeField].toString().isEmpty())
            continue;
        m_table.setRecordValue(rec, m_codeField, code);
        // A propagated code counts as set by hand, so it is not a proposal.
        m_proposals.remove(rec);
        ++changed;
    }
    return changed;
}

void RelationshipTable::clearAll()
{
    for (int rec = 0; rec < m_table.recordCount(); ++rec)
        m_table.setRecordValue(rec, m_codeField, QVariant());
    m_proposals.clear();
}

int RelationshipTable::rowWithKeyOf(int record) const
{
    const MemTable::Row &wanted = m_table.record(record);
    for (int rec = 0; rec < m_table.recordCount(); ++rec) {
        const MemTable::Row &r = m_table.record(rec);
        bool same = true;
        for (int k : m_keyFields)
            same = same && r[k] == wanted[k];
        if (same)
            return m_table.rowOfRecord(rec);
    }
    return -1;
}

QString RelationshipTable::keyText(int record) const
{
    QStringList parts;
    for (int k : m_keyFields)
        parts << m_def.fields[k].name + QLatin1Char(' ') + m_table.recordValue(record, k).toString();
    return parts.join(QStringLiteral(", "));
}

RelationshipTable::SaveResult RelationshipTable::save(FbConnection &connection)
{
    SaveResult result;
    const QVector<MemTable::Change> changes = m_table.pendingChanges();
    // The transaction begins even when nothing is pending, so an empty save simply commits.
    FbTransaction transaction = connection.begin();
    if (!changes.isEmpty()) {
        FbStatement update = transaction.prepare(m_def.updateStatement);
        for (const MemTable::Change &change : changes) {
            // CODIGO carries the new code, and the key fields identify the record.
            SqlParams params{{QStringLiteral("CODIGO"), m_table.recordValue(change.record, m_codeField)}};
            for (int k : m_keyFields)
                params.append({m_def.fields[k].name, m_table.recordValue(change.record, k)});
            QString reason;
            long statusCode = 0;
            try {
                // Zero affected rows means that no record had the key.
                if (update.execute(params) > 0) {
                    ++result.applied;
                    continue;
                }
                reason = QStringLiteral("registro não encontrado");
            } catch (const DatabaseError &error) {
                // A lost connection is rethrown immediately: nothing is committed and the change
                // log is untouched.
                if (connectionLost(error))
                    throw;
                reason = error.text();
                statusCode = error.statusCode();
            }
            // The post-increment tests the count before this rejection, so only the first one's
            // details are kept; every change is still tried, so rejected counts them all.
            if (result.rejected++ == 0) {
                result.firstKey = keyText(change.record);
                result.firstReason = reason;
                result.firstStatusCode = statusCode;
                result.firstRejection = result.firstKey + QStringLiteral(": ") + reason;
            }
        }
    }
    if (result.rejected > 0) {
        // Rolling back also undoes the updates that succeeded, and the change log and proposals
        // stay as they were.
        transaction.rollback();
        return result;
    }
    transaction.commit();
    // Only after the commit do the changes stop being pending and the proposals get dropped.
    m_table.mergeChangeLog();
    m_proposals.clear();
    return result;
}
