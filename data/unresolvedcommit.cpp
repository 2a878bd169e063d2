#include "data/unresolvedcommit.h"

#include <QStringList>

namespace {

// The id's state as one word ("forgotten" for an id older than the commit
// log the server keeps). An id the server has not handed out yet fails the
// statement (22023). A commit the statement's snapshot does not see yet
// cannot show its rows: "unseen".
const QString kStatus = QStringLiteral(
    "select s.state = 'committed' and not pg_visible_in_snapshot($1::xid8, pg_current_snapshot()) "
    "         as unseen, s.state "
    "from (select coalesce(pg_xact_status($1::xid8), 'forgotten') as state offset 0) s");

// Whether the server still runs as it did when the id was taken, and
// whether the save's own row carries the id. The mark is bound last; the
// id is named even where no witness uses it, so its type is known.
const QString kProof =
    QStringLiteral("select $1::xid8 as id, coalesce(%1 = $%2::int8, false) as samerun, %3 as own");

constexpr int kStatusStatement = 0;   // its place in lookUp()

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

QList<Statement> UnresolvedCommit::lookUp(const LostCommit &save)
{
    QVariantList proofParams{save.xid};
    proofParams += save.witness.params;
    proofParams << save.mark;
    const QString proof = kProof.arg(kRunMark).arg(proofParams.size()).arg(save.witness.expression());
    return {{kStatus, {save.xid}}, {proof, proofParams}};
}

SaveOutcome UnresolvedCommit::outcomeOf(const LostCommit &save, const RowSet &status, const RowSet &proof)
{
    if (status.isEmpty() || proof.isEmpty())
        return SaveOutcome::Unknown;
    const QString state = status.value(0, "state").toString();
    if (state == QLatin1String("aborted"))
        return SaveOutcome::NotStored;
    if (state == QLatin1String("forgotten"))
        return SaveOutcome::Undetermined;
    if (state != QLatin1String("committed") || status.value(0, "unseen").toBool())
        return SaveOutcome::Unknown;
    // Committed, but after a crash perhaps by another transaction that got the same id.
    const bool own = proof.value(0, "own").toBool();
    if (save.mark.isNull())
        return own ? SaveOutcome::Stored : SaveOutcome::Undetermined;
    if (!proof.value(0, "samerun").toBool())
        return SaveOutcome::Undetermined;
    return save.witness.isBlank() || own ? SaveOutcome::Stored : SaveOutcome::Undetermined;
}

SaveOutcome UnresolvedCommit::outcomeOfFailure(int failedAt, const QString &sqlState)
{
    // invalid_parameter_value from the status: pg_xact_status's word for an id in the future.
    if (failedAt == kStatusStatement && sqlState == QLatin1String("22023"))
        return SaveOutcome::NotStored;
    // Data exceptions and syntax or access errors fail every time.
    if (sqlState.startsWith(QLatin1String("22")) || sqlState.startsWith(QLatin1String("42")))
        return SaveOutcome::Undetermined;
    return SaveOutcome::Unknown;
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
