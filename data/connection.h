#pragma once
// The one database connection the whole program shares. A statement holds the
// lock from send until its last row is read; a transaction holds it throughout.
#include "data/rowset.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <mutex>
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
};

// How long a statement may take before it is cancelled from the client.
enum class Deadline { Short, Long };

// One statement of a batch: its text and its bound values.
struct Statement {
    QString sql;
    QVariantList params;
};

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
    // The session to the server is gone (SQLSTATE class 08).
    bool isConnectionLost() const { return m_sqlState.startsWith(QLatin1String("08")); }
private:
    QString m_message;
    QString m_sqlState;
    QString m_table;
    QString m_constraint;
};

class Connection {
public:
    // The connection the program's windows share.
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

    // Values travel as bound parameters $1..$n. Throws DbError. A statement
    // that outlives its deadline is cancelled (libpq's cancel request, never
    // a session setting a pooler would hand to other clients) and fails with
    // SQLSTATE 57014; a server that does not even answer the cancel loses
    // the session, which reopens on the next statement.
    RowSet query(const QString &sql, const QVariantList &params = {});
    qint64 exec(const QString &sql, const QVariantList &params = {});

    // The statements sent together in libpq's pipeline mode and answered in
    // one round trip, each with its own snapshot, in order; their rows in
    // the same order. The first failure throws once the rest is drained
    // (the statements after it did not run). Outside a Transaction they
    // form one implicit transaction: a failure undoes them all. Unnamed
    // statements only, so a pooler in transaction mode passes them on.
    QList<RowSet> batch(const QList<Statement> &statements);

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

    // After a COMMIT whose answer was lost with the connection, the store
    // finds out what happened: this is set when it had committed after all,
    // until taken by whoever tells the user.
    bool takeRecoveredCommit();
    // Several statements without parameters, from a trusted file (schema, fixtures).
    void runScript(const QString &sql);

    std::recursive_mutex &mutex() { return m_mutex; }

private:
    void ensureOpen();  // with the lock held
    RowSet run(const QString &sql, const QVariantList &params);
    // The batch, and in failedAt the index of the statement that failed.
    QList<RowSet> runBatch(const QList<Statement> &statements, int *failedAt = nullptr);
    QList<RowSet> pipeline(const QList<Statement> &statements, int *failedAt);
    void send(const QString &sql, const QVariantList &params);
    // Waits for the answer of the statement sent; cancels it at the deadline.
    void awaitAnswer(int deadlineMs);
    void dropSession();

    friend class Transaction;
    std::recursive_mutex m_mutex;
    ConnectionParams m_params;
    pg_conn *m_conn = nullptr;
    int m_txDepth = 0;
    bool m_recoveredCommit = false;
    qint64 m_roundTrips = 0;
    QString m_pendingBegin;   // a BEGIN that goes out with the next statement or batch
};

enum class Isolation { ReadCommitted, RepeatableRead, Serializable };

// BEGIN ... COMMIT; rolls back unless commit() was reached. Holds the
// connection's lock for its whole life so no other thread interleaves. Every
// BEGIN names its isolation level, so a server whose default differs cannot
// change what the stores' locks and checks guarantee. A BEGIN that finds the
// session dropped begins again on a new one (nothing was written yet).
//
// When the connection breaks during COMMIT, commit() asks the server by the
// transaction's id whether it committed: if so it returns (and
// Connection::takeRecoveredCommit() is true), if not it throws a DbError
// (SQLSTATE 08006) saying nothing was saved, and when the server cannot be
// asked, or the COMMIT is still at work there after a few seconds, it
// throws SQLSTATE 08007 (transaction_resolution_unknown).
//
// Batched, a transaction costs two round trips: Begin::WithFirstBatch sends
// BEGIN with the first statement or batch(), and the first batch() also asks
// for the transaction's id, so that commit(statements), which sends the last
// statements together with COMMIT, can look up a COMMIT whose answer was
// lost as above (its rows are then not returned: an empty list). A session
// found dropped by the batch that carries BEGIN begins again on a new one.
class Transaction {
public:
    enum class Begin { Now, WithFirstBatch };
    explicit Transaction(Connection &c = Connection::instance(),
                         Isolation isolation = Isolation::ReadCommitted, Begin begin = Begin::Now);
    ~Transaction();
    void commit();
    QList<RowSet> batch(const QList<Statement> &statements);
    QList<RowSet> commit(const QList<Statement> &statements);
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
private:
    void beginNow();
    // After COMMIT's answer was lost: returns when it committed after all.
    void resolveLostCommit(const QVariant &xid);
    Connection &m_conn;
    std::unique_lock<std::recursive_mutex> m_lock;
    bool m_done = false;
    QVariant m_xid;   // asked for with the first batch
};
