#include "kit/queryhelpers.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "kit/messages.h"
#include "kit/unresolvedsaves.h"

#include <QDateEdit>
#include <QScopedValueRollback>

namespace {

// Keeps a source detached for a scope, restoring what it was.
class ControlsDisabled {
public:
    explicit ControlsDisabled(DataSource *source)
        : m_source(source), m_was(source && source->isEnabled())
    {
        if (m_source)
            m_source->setEnabled(false);
    }
    ~ControlsDisabled()
    {
        if (m_source && m_was)
            m_source->setEnabled(true);
    }

private:
    DataSource *m_source;
    bool m_was;
};

void reopen(Connection &db, Dataset *dataset, const QString &sql, const QVariantList &params)
{
    dataset->clear();
    dataset->setSql(sql, params);
    dataset->setRows(Dataset::fetch(db, sql, params));
}

} // namespace

void OpenQuery(Connection &db, DataSource *source, const QString &sql, const QVariantList &params)
{
    Q_ASSERT(source && source->dataset());
    ControlsDisabled off(source);
    reopen(db, source->dataset(), sql, params);
}

void OpenQuery(Connection &db, Dataset *dataset, const QString &sql, const QVariantList &params)
{
    Q_ASSERT(dataset);
    reopen(db, dataset, sql, params);
}

void OpenQueryTgl(Connection &db, DataSource *source, const QString &sql, const QVariantList &params,
                  const QDateEdit *tgl1, const QDateEdit *tgl2)
{
    QVariantList all = params;
    all << tgl1->date();
    if (tgl2)
        all << tgl2->date();
    OpenQuery(db, source, sql, all);
}

qint64 ExecQuery(Connection &db, const QString &sql, const QVariantList &params)
{
    return db.exec(sql, params);
}

void tellCommitRecovered()
{
    Messages::information(storedText());
}

namespace {

// How deep this thread is in runShown(): a save told stored after a lost
// COMMIT answer is told by the outermost action, whose save it was, not by
// a guarded step that the action ran after it (a list reloaded, say).
thread_local int t_shownDepth = 0;

// Runs the action and shows its failure; beforeShown hears the failure
// first, with the save's name as the user reads it. A sentence about the
// outcome of a save cut off by the connection names the save.
bool runShown(const std::function<void()> &action, const SaveSubject &subject,
              const std::function<void(const DbError &, const QString &)> &beforeShown)
{
    const bool outermost = t_shownDepth == 0;
    const QScopedValueRollback<int> depth(t_shownDepth, t_shownDepth + 1);
    if (outermost)
        Connection::takeLostSaveNumber();   // of no save of this action
    try {
        action();
        if (outermost && Connection::takeRecoveredCommit())
            Messages::information(aboutSave(subject.text(Connection::takeLostSaveNumber()), storedText()));
        return true;
    } catch (const DbError &e) {
        // A step's own failure leaves the number of the action's save to the action.
        const QString named =
            subject.text(outermost || tellsSaveOutcome(e) ? Connection::takeLostSaveNumber() : QString());
        if (outermost && Connection::takeRecoveredCommit())
            tellCommitRecovered();   // an earlier save of the same action
        if (beforeShown)
            beforeShown(e, named);
        const UserError shown = userError(e);
        Messages::generalError(tellsSaveOutcome(e) ? aboutSave(named, shown.text) : shown.text, shown.detail);
        return false;
    }
}

} // namespace

bool guarded(const std::function<void()> &action)
{
    return runShown(action, SaveSubject(), {});
}

bool guardedSave(Connection &db, QObject *window, const SaveSubject &subject, const std::function<void()> &action,
                 const std::function<void()> &stored)
{
    // Followed before the message is shown: the server may tell while it is.
    return runShown(action, subject, [&](const DbError &e, const QString &named) {
        if (e.sqlState() == QLatin1String("08007"))
            UnresolvedSaves::instance().whenStored(db, window, stored, named);
    });
}
