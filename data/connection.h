#pragma once
// A session to the database server. The program keeps two: one for the
// user's actions (checks and saves on the GUI thread) and one for lists and
// reports loaded in the background, so a cashier never queues behind a
// report. A statement holds its connection's lock from send until its last
// row is read; a transaction holds it throughout. The wait for the lock
// counts toward the statement's deadline.
#include "data/batch.h"
#include "data/rowset.h"
#include "data/unresolvedcommit.h"

#include <QString>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>

struct pg_conn;

struct ConnectionParams {
    QString host;
    QString port;
    QString dbname;
    QString user;
    QString password;
    int connectTimeoutS = 5;        // connecting gives up after this
    int statementTimeoutMs = 8000;  // checks and saves
    int longTimeoutMs = 60000;      // lists and reports loaded in the background
    int commitLookUpMs = 15000;     // asking again after a COMMIT whose answer was lost
};

// How long a statement may take before it is cancelled from the client.
enum class Deadline { Short, Long };

// The program's own SQLSTATEs (the server's codes never begin with Z): a
// write refused while an earlier save's outcome is unknown, and a save
// whose COMMIT the server can no longer tell apart from another's.
inline const QString kEarlierSaveUnknown = QStringLiteral("ZQ001");
inline const QString kSaveUndetermined = QStringLiteral("ZQ002");

// A failed statement: the server's own text (for the detail part and the
// log), its SQLSTATE, and the table and constraint it names. userMessage()
// (data/dberror.h) turns it into what the user reads.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, const QString &sqlState = QString(),
            const QString &table = QString(), const QString &constraint = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState),
          m_table(table), m_constraint(constraint) {}
    QString message() const { return m_message; }
    QString sqlState() const { return m_sqlState; }
    QString table() const { return m_table; }
    QString constraint() const { return m_constraint; }
    // The session to the server is gone (SQLSTATE class 08, or the server
    // ended it: shut down, crashed, or not yet up again).
    bool isConnectionLost() const
    {
        return m_sqlState.startsWith(QLatin1String("08")) || m_sqlState == QLatin1String("57P01")
            || m_sqlState == QLatin1String("57P02") || m_sqlState == QLatin1String("57P03");
    }
private:
    QString m_message;
    QString m_sqlState;
    QString m_table;
    QString m_constraint;
};

class Connection {
public:
    // A connection for tests to set their data up with. The program never
    // uses it: its windows get their connections through their context.
    static Connection &instance();

    // Another session of its own (tests stand two clerks side by side).
    Connection() = default;
    explicit Connection(const ConnectionParams &params) : m_params(params) {}
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Takes effect at the next statement; an open session is closed.
    void setParams(const ConnectionParams &params);
    ConnectionParams params() const;

    // Opens the session if needed and asks the server; false when unreachable.
    // A session found dropped is opened anew once before it says so.
    bool ping();
    bool isConnected();
    void close();

    // Values travel as bound parameters $1..$n. Throws DbError. Outside a
    // transaction, a statement that only reads (it begins with "select")
    // and finds its session gone runs once more on a new one. A statement
    // that outlives its deadline is cancelled (libpq's cancel request, never
    // a session setting a pooler would hand to other clients) and fails with
    // SQLSTATE 57014; a server that does not even answer the cancel loses
    // the session, which reopens on the next statement.
    RowSet query(const QString &sql, const QVariantList &params = {});
    qint64 exec(const QString &sql, const QVariantList &params = {});

    // The statements sent together in libpq's pipeline mode and answered in
    // one round trip, each with its own snapshot, in order; each one's rows
    // in its handle (data/batch.h). The first failure throws once the rest
    // is drained (the statements after it did not run). Outside a
    // Transaction they form one implicit transaction: a failure undoes them
    // all. Unnamed statements only, so a pooler in transaction mode passes
    // them on.
    void batch(const Batch &statements);

    // The answers waited for on this connection so far (one per statement
    // sent alone, one per batch): what a slow link makes an action cost.
    qint64 roundTrips();

    // Statements of this thread run with the long deadline while one lives
    // (background loads, bulk writes behind the busy indicator).
    class LongDeadlines {
    public:
        LongDeadlines();
        ~LongDeadlines();
        LongDeadlines(const LongDeadlines &) = delete;
        LongDeadlines &operator=(const LongDeadlines &) = delete;
    private:
        bool m_was;
    };

    // Called about every 50 ms while the GUI thread waits for the server
    // (elapsed time, and once more with done = true), so the kit can show a
    // busy indicator and repaint it. It must not run statements.
    using WaitHook = std::function<void(int elapsedMs, bool done)>;
    static void setWaitHook(WaitHook hook);
    // The hook installed, for other waits of the GUI thread on the network
    // (the WhatsApp gateway) to show the same indicator.
    static WaitHook waitHook();

    // After a COMMIT whose answer was lost with the connection, the store
    // finds out what happened: this is set when it had committed after all,
    // until taken by whoever tells the user. Kept per thread rather than per
    // connection: an action runs on one thread, so whoever ran it takes the
    // flag of every connection it used, and no other action's.
    static bool takeRecoveredCommit();
    // The number (Transaction::number) of this thread's last save whose
    // COMMIT answer was lost, whatever became of it; taken by whoever tells
    // the user, so the message names what was stored, not what was proposed.
    static QString takeLostSaveNumber();
    // What the GUI thread's wait is about when it is more than a statement
    // (the look-up of a lost COMMIT); empty otherwise. The wait hook shows it.
    static QString waitCaption();
    // The caption of that look-up: "Memeriksa apakah data tersimpan...".
    static QString lookUpCaption();
    // A save whose outcome stayed unknown past the look-up is remembered
    // (data/unresolvedcommit.h). Before anything else is sent, the next
    // statement on this connection asks after it first (one more round trip,
    // only then; a look-up the server leaves unanswered ends the statement
    // with its error, one the server cannot evaluate ends the wait). While
    // it stays unknown no transaction begins (kEarlierSaveUnknown, before
    // anything is sent: every transaction is a store's write), and every
    // statement outside one runs in a read-only transaction, so the server
    // refuses whatever would write. The hook hears of every change of that
    // state, on whichever thread it happened, possibly with the connection's
    // lock held: it must not wait for anything. Unknown when a save ended
    // so; Stored, NotStored or Undetermined once the server told; Forgotten
    // when the connection is destroyed first.
    using OutcomeHook = std::function<void(Connection *, SaveOutcome)>;
    static void setOutcomeHook(OutcomeHook hook);
    bool hasUnresolvedCommit() const { return m_unresolved.isSet(); }
    LostCommit unresolvedCommit() const { return m_unresolved.save(); }
    // What a look-up found for the save of id xid, applied if that save is
    // still the one waited for; Unknown changes nothing.
    void settleUnresolved(const QVariant &xid, SaveOutcome outcome);
    // Asks for the unresolved save's outcome, again and again for up to
    // the look-up time, behind the busy indicator (at logout and exit, when
    // there will be no later). Gives Unknown when nothing was unresolved.
    SaveOutcome resolveUnresolved();
    // The save's outcome asked once on a session of its own within
    // budgetMs; Unknown when the server could not be asked. For probes off
    // the GUI thread.
    static SaveOutcome lookUpOn(const ConnectionParams &params, const LostCommit &save, int budgetMs);

    // Several statements without parameters, from a trusted file (schema, fixtures).
    void runScript(const QString &sql);

    std::recursive_timed_mutex &mutex() { return m_mutex; }

private:
    using Lock = std::unique_lock<std::recursive_timed_mutex>;
    // The lock, waited for behind the busy indicator up to the deadline of
    // this thread's statements; the time waited is taken off the next one.
    Lock acquire();
    int deadlineMs();   // this thread's deadline, less the wait for the lock
    void ensureOpen();  // with the lock held
    RowSet run(const QString &sql, const QVariantList &params);
    // The statement alone on the open session, nothing sent before it.
    RowSet runNow(const QString &sql, const QVariantList &params);
    // The batch, with a BEGIN pending sent in front of it.
    void runBatch(const Batch &statements);
    // The statements' rows in order; in failedAt the index of the one that failed.
    QList<RowSet> pipeline(const QList<Statement> &statements, int *failedAt);
    void send(const QString &sql, const QVariantList &params);
    // One round trip's wait: its deadline and the one cancel it may send.
    class AnswerWait;
    // Waits for the next answer of the round trip; cancels it at the deadline.
    void awaitAnswer(AnswerWait &wait);
    void dropSession();
    // The save's outcome asked once on this connection's session within
    // budgetMs; Unknown when the server could not be asked, and then in
    // unanswered the error that kept it from answering.
    SaveOutcome lookUpOnce(const LostCommit &save, int budgetMs, std::optional<DbError> *unanswered = nullptr);
    // The look-up loop of a lost COMMIT, for up to the look-up time.
    SaveOutcome lookUpCommit(const LostCommit &save);
    void markUnresolved(const LostCommit &save);
    // Before a statement goes out: an unresolved save is asked about first.
    // True while its outcome stays unknown. A look-up the server left
    // unanswered (no session, no answer in time) throws its error: the
    // action ends with it, and is not sent again on another session.
    bool stillUnresolved();
    // Statements outside a transaction while an earlier save is unknown:
    // inside a read-only one, so the server refuses any that writes.
    void runReadOnly(const Batch &statements);

    friend class Transaction;
    std::recursive_timed_mutex m_mutex;
    int m_lockWaitedMs = 0;
    int m_capMs = -1;   // a ceiling on connecting and on each answer, while >= 0
    ConnectionParams m_params;
    pg_conn *m_conn = nullptr;
    int m_txDepth = 0;
    qint64 m_roundTrips = 0;
    QString m_pendingBegin;   // a BEGIN that goes out with the next statement or batch
    UnresolvedCommit m_unresolved;
};

enum class Isolation { ReadCommitted, RepeatableRead, Serializable };

// BEGIN ... COMMIT; rolls back unless commit() was reached. Holds the
// connection's lock for its whole life so no other thread interleaves. Every
// BEGIN names its isolation level, so a server whose default differs cannot
// change what the stores' locks and checks guarantee. A BEGIN that finds the
// session dropped begins again on a new one (nothing was written yet).
//
// While an earlier save on the connection is unknown, a transaction does not
// begin: it throws kEarlierSaveUnknown before anything is sent.
//
// When the connection breaks during COMMIT, or COMMIT's answer does not come
// within the deadline, commit() asks the server by the transaction's id,
// its run mark and the save's own row (witness()) whether it committed, on
// a new session, again and again for up to commitLookUpMs behind the busy
// indicator ("Memeriksa apakah data tersimpan..."): if so it returns (and
// Connection::takeRecoveredCommit() is true), if not it throws a DbError
// (SQLSTATE 08006) saying nothing was saved; when the id was committed but
// cannot be shown to be this save's (the server went through a crash since,
// so another transaction may have got the id, or the save's row does not
// carry it) it throws kSaveUndetermined, and when the server cannot be
// asked, or the COMMIT is still at work there, all that time, it throws
// SQLSTATE 08007 (transaction_resolution_unknown).
//
// Batched, a transaction costs two round trips: Begin::WithFirstBatch sends
// BEGIN with the first statement or batch(), and the first batch() also asks
// for the transaction's id, so that commit(statements), which sends the last
// statements together with COMMIT, can look up a COMMIT whose answer was
// lost as above (its handles are then left unanswered and it returns
// false). A session found dropped by the batch that carries BEGIN begins
// again on a new one.
class Transaction {
public:
    enum class Begin { Now, WithFirstBatch };
    explicit Transaction(Connection &c, Isolation isolation = Isolation::ReadCommitted,
                         Begin begin = Begin::Now);
    ~Transaction();
    void commit();
    void batch(const Batch &statements);
    // False when the rows did not come back: a COMMIT whose answer was lost
    // and that was found committed after all.
    bool commit(const Batch &statements);
    // The row this save writes, by which a COMMIT whose answer was lost is
    // known to be this save's once the server calls its id committed;
    // without one such a COMMIT is told as undetermined (kSaveUndetermined).
    void witness(const SaveWitness &row) { m_save.witness = row; }
    // The number the save stores under, as the store took it inside the
    // transaction (another clerk may have taken the one proposed): what the
    // user reads of a COMMIT whose answer was lost names it.
    void number(const QString &taken) { m_save.number = taken; }
    // One write in a transaction of its own, BEGIN sent with it and COMMIT
    // after (two round trips), so that a COMMIT whose answer is lost is
    // looked up and told; its rows (affected: the rows it touched).
    static RowSet alone(Connection &c, const Statement &write);
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
private:
    void beginNow();
    // Whether e leaves a COMMIT sent with it without an answer.
    bool answerLost(const DbError &e) const;
    // The id and run mark, as the first batch (or COMMIT alone) asked them.
    void takeId(const RowSet &taken);
    // After COMMIT's answer was lost: returns when it committed after all.
    void resolveLostCommit();
    Connection &m_conn;
    Connection::Lock m_lock;
    bool m_done = false;
    LostCommit m_save;   // its id asked for with the first batch
};
