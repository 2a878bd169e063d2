#include "data/unresolvedcommit.h"

#include <QStringList>

namespace {

// The id's state as one word ("forgotten" for an id older than the commit
// log the server keeps), and whether the save's own row carries it. An id
// the server has not handed out yet fails the statement (22023). A commit
// the statement's snapshot does not see yet cannot show its rows: "unseen".
const QString kLookUp = QStringLiteral(
    "select s.state = 'committed' and not pg_visible_in_snapshot($1::xid8, pg_current_snapshot()) "
    "         as unseen, s.state, %1 as own "
    "from (select coalesce(pg_xact_status($1::xid8), 'forgotten') as state offset 0) s");

} // namespace

QString SaveWitness::expression() const
{
    if (isBlank())
        return QStringLiteral("null::boolean");
    // Compared as xid: an xmin is never the same text as an id of another epoch.
    return QStringLiteral("exists(select 1 from %1 where xmin = $1::xid8::xid and (%2))").arg(table, condition);
}

SaveWitness SaveWitness::rowWith(const QString &table, const QVariantMap &values)
{
    SaveWitness w;
    w.table = quotedIdentifier(table);
    QStringList terms;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        w.params << it.value();
        terms << QStringLiteral("%1 is not distinct from $%2").arg(quotedIdentifier(it.key())).arg(w.params.size() + 1);
    }
    w.condition = terms.isEmpty() ? QStringLiteral("true") : terms.join(QStringLiteral(" and "));
    return w;
}

Statement UnresolvedCommit::lookUp(const LostCommit &save)
{
    QVariantList params{save.xid};
    params += save.witness.params;
    return {kLookUp.arg(save.witness.expression()), params};
}

SaveOutcome UnresolvedCommit::outcomeOf(const RowSet &answer)
{
    if (answer.isEmpty())
        return SaveOutcome::Unknown;
    const QString state = answer.value(0, "state").toString();
    if (state == QLatin1String("aborted"))
        return SaveOutcome::NotStored;
    if (state == QLatin1String("forgotten"))
        return SaveOutcome::Undetermined;
    if (state != QLatin1String("committed") || answer.value(0, "unseen").toBool())
        return SaveOutcome::Unknown;
    // Committed, but perhaps by another transaction that got the same id.
    return answer.value(0, "own").toBool() ? SaveOutcome::Stored : SaveOutcome::Undetermined;
}

SaveOutcome UnresolvedCommit::outcomeOfFailure(const QString &sqlState)
{
    // invalid_parameter_value: pg_xact_status's word for an id in the future.
    return sqlState == QLatin1String("22023") ? SaveOutcome::NotStored : SaveOutcome::Unknown;
}

LostCommit UnresolvedCommit::save() const
{
    std::lock_guard lock(m_mutex);
    return m_save;
}

bool UnresolvedCommit::isSet() const
{
    std::lock_guard lock(m_mutex);
    return !m_save.isNull();
}

void UnresolvedCommit::set(const LostCommit &save)
{
    std::lock_guard lock(m_mutex);
    m_save = save;
}

bool UnresolvedCommit::clearIf(const QVariant &xid)
{
    std::lock_guard lock(m_mutex);
    if (m_save.isNull() || m_save.xid != xid)
        return false;
    m_save = LostCommit();
    return true;
}
