#pragma once
// A save whose COMMIT went out but whose answer was lost: what the program
// knows of it, and the one question that settles it.
//
// A transaction id alone proves nothing. When a backend crashes before its
// work reached the write-ahead log, the server starts again without knowing
// the id and hands it to the next transaction, whose outcome is not this
// save's. Crash recovery also resets the server's shared statistics, so the
// time they were last reset (the run mark) is read with the id: while it is
// the same, the server has not been through a crash since, and the id was
// handed out to this save alone. The look-up asks, in one round trip, the
// id's status (an id still in the future fails it: this save never
// committed), then whether the run mark is unchanged and whether the save's
// own row, found by the values it wrote, carries the id.
#include "data/batch.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVariantList>
#include <mutex>

// What became of a save whose COMMIT went out but whose answer was lost.
enum class SaveOutcome {
    Unknown,        // the server could not say (yet)
    Stored,         // committed in the same run of the server (and the save's own row carries its id)
    NotStored,      // aborted, or an id the server never handed out
    Undetermined,   // the server cannot tell any more that it was this save
    Forgotten,      // the connection was closed for good before the server said
};

// The row a save wrote, by which a committed id is known to be this save's:
// a condition on a table's rows, with its values from $2 on (the look-up
// binds the id as $1). Blank for a save whose rows prove nothing (one that
// only deletes, or whose store names none): the run mark alone decides.
struct SaveWitness {
    QString table;
    QString condition;
    QVariantList params;
    bool isBlank() const { return table.isEmpty(); }
    // The row of table (a trusted name) that holds every one of these values.
    static SaveWitness rowWith(const QString &table, const QVariantMap &values);
    // The boolean expression the look-up selects.
    QString expression() const;
};

struct LostCommit {
    QVariant xid;    // pg_current_xact_id() as text
    QVariant mark;   // the run mark when the id was taken (kRunMark), null when unread
    SaveWitness witness;
    QString number;  // the number the save stored under, for what the user reads
    bool isNull() const { return xid.isNull(); }
};

// The run mark, read in the statement that takes a save's id: the time the
// server's shared statistics were last reset, in microseconds. Crash
// recovery (a killed backend, an immediate stop) resets them; a clean
// restart keeps them.
inline const QString kRunMark = QStringLiteral(
    "(select (extract(epoch from stats_reset) * 1000000)::int8 from pg_stat_bgwriter)");

class UnresolvedCommit {
public:
    // The statements that ask after a lost COMMIT, sent together: the id's
    // status first, then the proof that it was this save's. Their answers
    // go to outcomeOf().
    static QList<Statement> lookUp(const LostCommit &save);
    static SaveOutcome outcomeOf(const LostCommit &save, const RowSet &status, const RowSet &proof);
    // A look-up whose statement failed (failedAt: its place in lookUp()):
    // the status's "in the future" means never committed; an error of a
    // statement itself, which asking again cannot heal, that it cannot be
    // told any more; anything else (no session, no answer in time) leaves
    // the outcome unknown.
    static SaveOutcome outcomeOfFailure(int failedAt, const QString &sqlState);

    // The save waited for; null while none is.
    LostCommit save() const;
    bool isSet() const;
    void set(const LostCommit &save);
    // Forgets the save when it is still the one waited for; false when not.
    bool clearIf(const QVariant &xid);

private:
    mutable std::mutex m_mutex;
    LostCommit m_save;
};
