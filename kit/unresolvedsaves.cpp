#include "kit/unresolvedsaves.h"

#include "data/dberror.h"
#include "kit/messages.h"
#include "kit/queryhelpers.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace {

constexpr int kProbeMs = 3000;
// A probe asks no longer than this, so it never lags far behind the server.
constexpr int kProbeBudgetMs = 5000;

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

UnresolvedSaves &UnresolvedSaves::instance()
{
    static UnresolvedSaves *saves = new UnresolvedSaves;
    return *saves;
}

UnresolvedSaves::UnresolvedSaves() : m_timer(new QTimer(this))
{
    m_timer->setInterval(kProbeMs);
    m_lookUps.setMaxThreadCount(1);
    connect(m_timer, &QTimer::timeout, this, &UnresolvedSaves::probe);
    // The connection may call from any thread and with its lock held: only
    // hand over here. A connection going away on the GUI thread is
    // forgotten at once, before anything queued could name it.
    Connection::setOutcomeHook([this](Connection *db, SaveOutcome outcome) {
        if (onGuiThread() && (outcome == SaveOutcome::Forgotten || outcome == SaveOutcome::Unknown)) {
            heard(db, outcome);
            return;
        }
        QMetaObject::invokeMethod(this, [this, db, outcome] { heard(db, outcome); }, Qt::QueuedConnection);
    });
}

bool UnresolvedSaves::isWaiting(const Connection &db) const
{
    return m_waiting.contains(const_cast<Connection *>(&db));
}

bool UnresolvedSaves::isWaiting() const
{
    return !m_waiting.isEmpty();
}

QString UnresolvedSaves::caption() const
{
    return m_waiting.isEmpty() ? QString() : Connection::lookUpCaption();
}

void UnresolvedSaves::setProbeIntervalMs(int ms)
{
    m_timer->setInterval(ms);
}

void UnresolvedSaves::whenStored(Connection &db, QObject *window, std::function<void()> stored,
                                 const QString &subject)
{
    auto it = m_waiting.find(&db);
    if (it == m_waiting.end())
        return;   // told already
    it->followUps.append({window, std::move(stored)});
    if (it->subject.isEmpty())
        it->subject = subject;
}

void UnresolvedSaves::heard(Connection *db, SaveOutcome outcome)
{
    switch (outcome) {
    case SaveOutcome::Unknown:
        if (m_waiting.contains(db))
            return;
        m_waiting.insert(db, Waiting());
        m_timer->start();
        // Heard inside the connection: the buttons change once it is done.
        QMetaObject::invokeMethod(this, &UnresolvedSaves::changed, Qt::QueuedConnection);
        return;
    case SaveOutcome::Forgotten:
        if (m_waiting.remove(db) > 0)
            emit changed();
        break;
    case SaveOutcome::Stored:
    case SaveOutcome::NotStored:
    case SaveOutcome::Undetermined:
        told(db, outcome);
        break;
    }
    if (m_waiting.isEmpty())
        m_timer->stop();
}

void UnresolvedSaves::told(Connection *db, SaveOutcome outcome)
{
    if (!m_waiting.contains(db))
        return;   // told already (at logout, say, before this was heard)
    const Waiting waited = m_waiting.take(db);
    // A box still saying the outcome is unknown would now say the wrong
    // thing, and so would one telling a later save to wait for it.
    for (const QString &unknown : {outcomeUnknownText(), stillUnknownText()}) {
        Messages::withdraw(unknown);
        Messages::withdraw(aboutSave(waited.subject, unknown));
    }
    Messages::withdraw(earlierSaveUnknownText());
    // The window first takes the state it has after its own save (a
    // stored amount is not offered again), then the buttons come back.
    if (outcome == SaveOutcome::Stored)
        for (const FollowUp &f : waited.followUps)
            if (f.window && f.stored)
                guarded(f.stored);
    emit changed();
    if (outcome == SaveOutcome::Stored)
        Messages::information(aboutSave(waited.subject, storedText()));
    else if (outcome == SaveOutcome::NotStored)
        Messages::error(aboutSave(waited.subject, notStoredText()));
    else
        Messages::error(aboutSave(waited.subject, undeterminedText()));
}

void UnresolvedSaves::probe()
{
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if (it->probing)
            continue;
        Connection *db = it.key();
        const LostCommit save = db->unresolvedCommit();
        if (save.isNull())
            continue;
        it->probing = true;
        const ConnectionParams params = db->params();
        const int budget = qMin(kProbeBudgetMs, qMax(1, params.statementTimeoutMs));
        QPointer<UnresolvedSaves> self(this);
        m_lookUps.start([self, db, save, params, budget] {
            const SaveOutcome outcome = Connection::lookUpOn(params, save, budget);
            QMetaObject::invokeMethod(qApp, [self, db, save, outcome] {
                if (!self)
                    return;
                auto it = self->m_waiting.find(db);
                if (it == self->m_waiting.end())
                    return;   // told meanwhile, or the connection is gone
                it->probing = false;
                db->settleUnresolved(save.xid, outcome);
            }, Qt::QueuedConnection);
        });
    }
}

void UnresolvedSaves::settleBeforeLeaving()
{
    const QList<Connection *> dbs = m_waiting.keys();
    for (Connection *db : dbs) {
        SaveOutcome outcome = SaveOutcome::Unknown;
        try {
            outcome = db->resolveUnresolved();
        } catch (const DbError &) {
            // The connection stayed busy: still unknown.
        }
        if (!m_waiting.contains(db))
            continue;   // told on the way
        if (outcome == SaveOutcome::Unknown) {
            // Still followed: after a logout the program goes on asking.
            Messages::error(aboutSave(m_waiting.value(db).subject, stillUnknownText()));
        } else {
            told(db, outcome);
        }
    }
    if (m_waiting.isEmpty())
        m_timer->stop();
}

void followUnresolvedSaves()
{
    UnresolvedSaves::instance();
}
