/*
 * Collects statements and delivers each result to its handle. add() creates one shared answer
 * slot, which copies of the handle and appended entries point to as well, so answer() and forget()
 * reach every holder.
 */
#include "data/batch.h"

QString quotedIdentifier(const QString &name)
{
    // replace() edits in place, hence the copy; a"b becomes "a""b".
    QString id = name;
    return QLatin1Char('"') + id.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

const RowSet &Batch::Handle::rows() const
{
    if (!answered())
        throw UnansweredStatement("a batch statement read before its batch answered it");
    return **m_answer;
}

Batch::Handle Batch::add(const Statement &statement)
{
    Handle handle;
    handle.m_answer = std::make_shared<std::optional<RowSet>>();
    m_entries.append({statement, handle});
    return handle;
}

void Batch::append(const Batch &other)
{
    m_entries += other.m_entries;
}

QList<Statement> Batch::statements() const
{
    QList<Statement> out;
    out.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        out.append(e.statement);
    return out;
}

void Batch::forget() const
{
    for (const Entry &e : m_entries)
        e.handle.m_answer->reset();
}

void Batch::answer(const QList<RowSet> &rows) const
{
    // Checked before any slot is written, so a mismatch leaves the handles as they were.
    if (rows.size() != m_entries.size())
        throw std::logic_error("a batch answered with a different number of results");
    for (int i = 0; i < m_entries.size(); ++i)
        *m_entries[i].handle.m_answer = rows[i];
}
