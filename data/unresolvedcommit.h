#pragma once
// A save whose COMMIT went out but whose answer was lost: what the program
// knows of it, and the one question that settles it.
//
// A transaction id alone proves nothing. When a backend crashes before its
// work reached the write-ahead log, the server starts again without knowing
// the id and hands it to the next transaction, whose outcome is not this
// save's. So the look-up asks, in one statement, the id's status (an id
// still in the future fails it: this save never committed) and whether the
// save's own row, found by the values it wrote, carries the id.
#include "data/batch.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVariantList>
#include <mutex>

// What became of a save whose COMMIT went out but whose answer was lost.
enum class SaveOutcome {
    Unknown,        // the server could not say (yet)
    Stored,         // committed, and the save's own row carries its id
    NotStored,      // aborted, or an id the server never handed out
    Undetermined,   // the server cannot tell any more that it was this save
    Forgotten,      // the connection was closed for good before the server said
};

// The row a save wrote, by which a committed id is known to be this save's:
// a condition on a table's rows, with its values from $2 on (the look-up
// binds the id as $1). Blank for a save whose rows prove nothing (one that
// only deletes): a committed id then stays Undetermined.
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
    QVariant xid;   // pg_current_xact_id() as text
    SaveWitness witness;
    bool isNull() const { return xid.isNull(); }
};

class UnresolvedCommit {
public:
    // The statement that asks after a lost COMMIT. Its answer goes to outcomeOf().
    static Statement lookUp(const LostCommit &save);
    static SaveOutcome outcomeOf(const RowSet &answer);
    // A look-up that failed: an id the server calls in the future is
    // final; anything else leaves the outcome unknown.
    static SaveOutcome outcomeOfFailure(const QString &sqlState);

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
