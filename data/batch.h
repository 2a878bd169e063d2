#pragma once
// Statements sent together in one round trip (Connection::batch,
// Transaction::batch and commit), each read back through the handle its
// add() gave, never by its place in the batch: a read added later, or a
// batch appended in front, moves no other read's rows.
//
//   Batch batch;
//   const Batch::Handle state = batch.add({"select isprint from tmtransaksi where kode = $1", {kode}});
//   const Batch::Handle lines = batch.add({"select debet from tdtransaksi where kodemtransaksi = $1", {kode}});
//   db.batch(batch);
//   state.rows().value(0, "isprint") ... lines.rows().rowCount() ...
//
// A handle belongs to its statement wherever the batch goes: appended to
// a bigger batch, its answer lands in the same handle. Each run of a batch
// first forgets the answers of the one before, so a batch that failed, or
// a COMMIT whose answer was lost, leaves its handles unanswered.
#include "data/rowset.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <stdexcept>

// One statement of a batch: its text and its bound values.
struct Statement {
    QString sql;
    QVariantList params;
};

// A table or column name the program chose, quoted for a statement's text
// (a name is never a bound value).
QString quotedIdentifier(const QString &name);

// Reading a handle whose statement has not been answered: a fault in the
// program, as reading a column a result lacks is.
class UnansweredStatement : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Batch {
public:
    class Handle {
    public:
        Handle() = default;   // of no statement: never answered
        // The statement's rows; throws UnansweredStatement until answered.
        const RowSet &rows() const;
        bool answered() const { return m_answer && m_answer->has_value(); }
    private:
        friend class Batch;
        std::shared_ptr<std::optional<RowSet>> m_answer;
    };

    Handle add(const Statement &statement);
    // Another batch's statements after these; its handles read on as before.
    void append(const Batch &other);

    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return int(m_entries.size()); }
    QList<Statement> statements() const;

private:
    // For the connection: every handle unanswered, then the rows of a run,
    // one per statement in order.
    friend class Connection;
    void forget() const;
    void answer(const QList<RowSet> &rows) const;

    struct Entry {
        Statement statement;
        Handle handle;
    };
    QList<Entry> m_entries;
};
