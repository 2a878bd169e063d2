// A COMMIT whose answer was lost is told stored only when the server has
// not been through a crash since the save took its transaction id (its
// statistics were not reset) and, for a save that names its row, that row
// carries the id. A crashed server starts again without the ids whose work
// never reached its log and hands them out anew: an id the server calls in
// the future or aborted is "not stored", and one that another transaction
// committed since is never taken for this save, even when it wrote the
// same values.
#include "faultproxy.h"
#include "privatecluster.h"
#include "testdb.h"

#include "data/connection.h"
#include "data/unresolvedcommit.h"

#include <QElapsedTimer>
#include <QtTest>
#include <csignal>
#include <thread>

namespace {

// The Parse message of the statement "commit" itself.
const QByteArray kCommit("\0commit\0", 8);

const SaveWitness kOwnRow{QStringLiteral("lost"), QStringLiteral("v = $2 and u = $3"), {4321, 7}};

QVariant xidOf(Connection &c)
{
    return c.query("select pg_current_xact_id()::text").scalar();
}

// The id and the run mark, as a save takes them.
LostCommit takeId(Connection &c)
{
    const RowSet taken = c.query(QStringLiteral("select pg_current_xact_id()::text as xid, %1 as mark").arg(kRunMark));
    LostCommit save;
    save.xid = taken.value(0, "xid");
    save.mark = taken.value(0, "mark");
    return save;
}

// What a failed commit() said, as an outcome.
SaveOutcome outcomeOf(const DbError &e)
{
    if (e.sqlState() == kSaveUndetermined)
        return SaveOutcome::Undetermined;
    if (e.sqlState() == QLatin1String("08007"))
        return SaveOutcome::Unknown;
    return e.isConnectionLost() ? SaveOutcome::NotStored : SaveOutcome::Forgotten;
}

// The clerk's session through the proxy: a held COMMIT is given up soon
// and looked up for a moment only.
ConnectionParams shortWaits(const FaultProxy &proxy, int deadlineMs)
{
    ConnectionParams p = proxy.params();
    p.statementTimeoutMs = deadlineMs;
    p.connectTimeoutS = 1;
    p.commitLookUpMs = 1000;
    return p;
}

// The save: one row, batched as the stores save, its row as its witness.
std::unique_ptr<Transaction> beginSave(Connection &clerk)
{
    auto t = std::make_unique<Transaction>(clerk, Isolation::ReadCommitted, Transaction::Begin::WithFirstBatch);
    Batch insert;
    insert.add({"insert into lost (v, u) values (4321, 7)", {}});
    t->batch(insert);
    t->witness(kOwnRow);
    return t;
}

} // namespace

Q_DECLARE_METATYPE(SaveOutcome)

class TestLostCommit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    // Without a crash: each kind of id, with and without the save's row,
    // under the run mark it was taken with, another (the server went through
    // a crash since) or none read.
    void lookUpTellsOnlyItsOwnSave_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("witness");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<SaveOutcome>("told");
        QTest::newRow("own row") << "own" << "row" << "same" << SaveOutcome::Stored;
        QTest::newRow("own row, no witness") << "own" << "none" << "same" << SaveOutcome::Stored;
        QTest::newRow("own row, after a crash") << "own" << "row" << "other" << SaveOutcome::Undetermined;
        QTest::newRow("own row, no witness, after a crash") << "own" << "none" << "other" << SaveOutcome::Undetermined;
        QTest::newRow("own row, mark unread") << "own" << "row" << "unread" << SaveOutcome::Stored;
        QTest::newRow("own row, no witness, mark unread") << "own" << "none" << "unread" << SaveOutcome::Undetermined;
        QTest::newRow("another's committed id") << "another" << "row" << "same" << SaveOutcome::Undetermined;
        QTest::newRow("own row updated since") << "updated" << "row" << "same" << SaveOutcome::Undetermined;
        QTest::newRow("own row in a savepoint") << "savepoint" << "row" << "same" << SaveOutcome::Undetermined;
        QTest::newRow("rolled back") << "aborted" << "row" << "same" << SaveOutcome::NotStored;
        QTest::newRow("rolled back, after a crash") << "aborted" << "none" << "other" << SaveOutcome::NotStored;
        QTest::newRow("an id in the future") << "future" << "row" << "same" << SaveOutcome::NotStored;
        QTest::newRow("an id in the future, after a crash") << "future" << "none" << "other" << SaveOutcome::NotStored;
        QTest::newRow("still at work") << "open" << "row" << "same" << SaveOutcome::Unknown;
        // The witness's own failures: only the status says "in the future",
        // and an error that asking again cannot heal ends the wait.
        QTest::newRow("witness fails as in the future") << "own" << "future" << "same" << SaveOutcome::Undetermined;
        QTest::newRow("witness divides by zero") << "own" << "zero" << "same" << SaveOutcome::Undetermined;
        QTest::newRow("witness names no column") << "own" << "column" << "same" << SaveOutcome::Undetermined;
    }
    void lookUpTellsOnlyItsOwnSave()
    {
        QFETCH(QString, id);
        QFETCH(QString, witness);
        QFETCH(QString, mark);
        QFETCH(SaveOutcome, told);
        TestDb db;
        db.ownerExec("create table lost (k serial primary key, v bigint, u bigint)");
        Connection c(db.params()), other(db.params());
        LostCommit save;
        std::unique_ptr<Transaction> open;
        if (id == "own" || id == "updated" || id == "aborted") {
            Transaction t(c);
            c.exec("insert into lost (v, u) values (4321, 7)");
            save = takeId(c);
            if (id != "aborted")
                t.commit();
        } else if (id == "savepoint") {
            Transaction t(c);
            {
                Transaction inner(c);
                c.exec("insert into lost (v, u) values (4321, 7)");
                inner.commit();
            }
            save = takeId(c);
            t.commit();
        } else if (id == "another") {
            // Another clerk's save in the same table holds the id.
            Transaction t(other);
            other.exec("insert into lost (v, u) values (1000, 8)");
            save = takeId(other);
            t.commit();
        } else if (id == "future") {
            save = takeId(c);
            save.xid = QString::number(save.xid.toString().toLongLong() + 1000);
        } else {
            open = std::make_unique<Transaction>(other);
            other.exec("insert into lost (v, u) values (4321, 7)");
            save = takeId(other);
        }
        if (id == "updated")
            other.exec("update lost set u = u");
        if (mark == "other")
            save.mark = save.mark.toLongLong() - 1;
        else if (mark == "unread")
            save.mark = QVariant();
        if (witness == "row")
            save.witness = kOwnRow;
        else if (witness == "future")
            save.witness = {QStringLiteral("lost"),
                            QStringLiteral("pg_xact_status(($1::text::bigint + 1000000)::text::xid8) is null"), {}};
        else if (witness == "zero")
            save.witness = {QStringLiteral("lost"), QStringLiteral("v / 0 = 1"), {}};
        else if (witness == "column")
            save.witness = {QStringLiteral("lost"), QStringLiteral("no_such_column = 1"), {}};
        QCOMPARE(Connection::lookUpOn(db.params(), save, 5000), told);
    }

    // An id older than the commit log the server keeps is answered null;
    // what a failed look-up statement says.
    void outcomeOfAnswersAndFailures()
    {
        RowSet status;
        status.columns = {{QStringLiteral("unseen"), QMetaType::Bool}, {QStringLiteral("state"), QMetaType::QString}};
        status.rows = {{false, QStringLiteral("forgotten")}};
        RowSet proof;
        proof.columns = {{QStringLiteral("samerun"), QMetaType::Bool}, {QStringLiteral("own"), QMetaType::Bool}};
        proof.rows = {{true, true}};
        LostCommit save;
        save.xid = QStringLiteral("1000");
        save.mark = qint64(1);
        QCOMPARE(UnresolvedCommit::outcomeOf(save, status, proof), SaveOutcome::Undetermined);
        const struct {
            int failedAt;
            const char *sqlState;
            SaveOutcome told;
        } failures[] = {
            {0, "22023", SaveOutcome::NotStored},    // the status: an id in the future
            {1, "22023", SaveOutcome::Undetermined}, // the proof's own expression
            {1, "22012", SaveOutcome::Undetermined},
            {0, "42501", SaveOutcome::Undetermined}, // no right to read what is asked
            {1, "42703", SaveOutcome::Undetermined},
            {-1, "08001", SaveOutcome::Unknown},     // no session
            {0, "08006", SaveOutcome::Unknown},
            {0, "57014", SaveOutcome::Unknown},      // no answer in time
            {0, "57P03", SaveOutcome::Unknown},      // the server still starting
        };
        for (const auto &f : failures)
            QVERIFY2(UnresolvedCommit::outcomeOfFailure(f.failedAt, QString::fromLatin1(f.sqlState)) == f.told,
                     f.sqlState);
    }

    // Without a witness a save's lost COMMIT is told stored from its
    // status, the server having run on since the id was taken.
    void storedWithoutWitness()
    {
        TestDb db;
        db.ownerExec("create table lost (k serial primary key, v bigint, u bigint)");
        FaultProxy proxy(db.tcpParams());
        Connection clerk(shortWaits(proxy, 1000));
        // The COMMIT reaches the server; its answer does not come back.
        proxy.holdAt(kCommit, FaultProxy::Hold::Answer);
        Connection::takeRecoveredCommit();
        Transaction t(clerk, Isolation::ReadCommitted, Transaction::Begin::WithFirstBatch);
        Batch insert;
        insert.add({"insert into lost (v, u) values (4321, 7)", {}});
        t.batch(insert);
        t.number(QStringLiteral("0002"));
        QVERIFY(!t.commit(Batch()));
        QVERIFY(Connection::takeRecoveredCommit());
        QCOMPARE(Connection::takeLostSaveNumber(), QStringLiteral("0002"));
        QVERIFY(!clerk.hasUnresolvedCommit());
        Connection direct(db.params());
        QCOMPARE(direct.query("select count(*) from lost where v = 4321").scalar().toLongLong(), 1);
        proxy.release();
    }

    // The server crashes while the COMMIT is held in the link, before the
    // save's work reached the log (the WAL writer stopped): it starts again
    // without the id, and perhaps another transaction takes it.
    void crashNeverToldStored_data()
    {
        QTest::addColumn<bool>("immediateStop");
        QTest::addColumn<bool>("reused");
        QTest::addColumn<bool>("sameValues");
        QTest::newRow("backend killed") << false << false << false;
        QTest::newRow("backend killed, id reused") << false << true << false;
        QTest::newRow("backend killed, id reused by the same save") << false << true << true;
        QTest::newRow("immediate stop") << true << false << false;
        QTest::newRow("immediate stop, id reused") << true << true << false;
        QTest::newRow("immediate stop, id reused by the same save") << true << true << true;
    }
    void crashNeverToldStored()
    {
        QFETCH(bool, immediateStop);
        QFETCH(bool, reused);
        QFETCH(bool, sameValues);
        PrivateCluster cluster;
        QVERIFY(cluster.isUp());
        Connection admin(cluster.superuser());
        const ConnectionParams clerkAccount = cluster.account(QStringLiteral("clerk"));
        admin.exec("create table lost (k serial primary key, v bigint, u bigint)");
        admin.exec("grant all on lost, lost_k_seq to clerk");
        FaultProxy proxy(clerkAccount);
        Connection clerk(shortWaits(proxy, 2500));

        // Nothing of the save reaches the log by itself from now on.
        const qint64 walWriter = cluster.processOf(QStringLiteral("walwriter"));
        QVERIFY(walWriter > 0);
        QCOMPARE(::kill(pid_t(walWriter), SIGSTOP), 0);
        auto t = beginSave(clerk);
        const RowSet backend = admin.query("select pid, backend_xid::text::bigint as xid from pg_stat_activity "
                                           "where usename = 'clerk' and backend_xid is not null");
        QCOMPARE(backend.rowCount(), 1);
        const qint64 xid = backend.value(0, "xid").toLongLong();

        proxy.holdAt(kCommit, FaultProxy::Hold::Request);
        bool reusedExactly = false;
        std::thread fault([&] {
            waitUntil([&] { return proxy.heldBytes() > 0; });
            proxy.stall();   // the look-ups wait too, until the server is up again
            if (immediateStop) {
                cluster.stopImmediatelyAndStart([&] { ::kill(pid_t(walWriter), SIGKILL); });
            } else {
                ::kill(pid_t(backend.value(0, "pid").toLongLong()), SIGKILL);
                QThread::msleep(200);
                ::kill(pid_t(walWriter), SIGKILL);
                cluster.waitUntilUp(60000);
            }
            if (reused) {
                // Another session's saves in the same table, until one has
                // the id; with sameValues that one is the clerk entering the
                // same save again on another PC.
                Connection other(cluster.superuser());
                for (int i = 0; i < 1000; ++i) {
                    Transaction w(other);
                    const qint64 got = xidOf(other).toString().toLongLong();
                    reusedExactly = got == xid;
                    if (reusedExactly && sameValues)
                        other.exec("insert into lost (v, u) values (4321, 7)");
                    else
                        other.exec("insert into lost (v, u) values (1000, 8)");
                    w.commit();
                    if (got >= xid)
                        break;
                }
            }
            proxy.release();
        });
        SaveOutcome outcome = SaveOutcome::Stored;
        try {
            t->commit(Batch());
        } catch (const DbError &e) {
            outcome = outcomeOf(e);
        }
        fault.join();
        t.reset();
        if (outcome == SaveOutcome::Unknown)
            outcome = clerk.resolveUnresolved();

        QVERIFY2(outcome == SaveOutcome::NotStored || outcome == SaveOutcome::Undetermined,
                 qPrintable(QStringLiteral("told %1").arg(int(outcome))));
        qInfo("the id was %s", reusedExactly ? "taken by another transaction" : "not taken again");
        if (reusedExactly)
            QCOMPARE(outcome, SaveOutcome::Undetermined);
        else if (!reused)
            QCOMPARE(outcome, SaveOutcome::NotStored);
        const RowSet rows = admin.query("select string_agg(format('(%s, %s, %s, xmin %s)', k, v, u, xmin), ' ') "
                                        "from lost where v = 4321");
        qInfo("save's id %lld, told %d; rows of 4321: %s", xid, int(outcome),
              qPrintable(rows.scalar().toString()));
        // Only the other PC's save, when it got the id, is in the table.
        QCOMPARE(admin.query("select count(*) from lost where v = 4321").scalar().toLongLong(),
                 reusedExactly && sameValues ? 1 : 0);
        QVERIFY(!clerk.hasUnresolvedCommit());
    }

    // A look-up whose own statement fails (here its witness cannot be
    // evaluated) fails the same way every time: the wait ends at once, as
    // "cannot tell", and the connection writes again.
    void failingLookUpEndsTheWait()
    {
        TestDb db;
        db.ownerExec("create table lost (k serial primary key, v bigint, u bigint)");
        FaultProxy proxy(db.tcpParams());
        Connection clerk(shortWaits(proxy, 2500));
        proxy.holdAt(kCommit, FaultProxy::Hold::Request);
        QString sqlState;
        try {
            auto t = beginSave(clerk);
            t->witness({QStringLiteral("lost"), QStringLiteral("1 / 0 = 1"), {}});
            t->commit(Batch());
        } catch (const DbError &e) {
            sqlState = e.sqlState();
        }
        QCOMPARE(sqlState, kSaveUndetermined);
        QVERIFY(!clerk.hasUnresolvedCommit());
        QCOMPARE(clerk.query("select 7").scalar().toInt(), 7);
        proxy.release();
    }

    // While a save is unknown, a look-up the server leaves unanswered ends
    // the action with its error: one connect and one wait, never a second
    // session for the action itself.
    void unansweredLookUpEndsTheAction()
    {
        TestDb db;
        db.ownerExec("create table lost (k serial primary key, v bigint, u bigint)");
        FaultProxy proxy(db.tcpParams());
        ConnectionParams p = shortWaits(proxy, 2500);
        p.connectTimeoutS = 4;
        Connection clerk(p);
        proxy.holdAt(kCommit, FaultProxy::Hold::Request);
        QVERIFY_THROWS_EXCEPTION(DbError, beginSave(clerk)->commit(Batch()));
        QVERIFY(clerk.hasUnresolvedCommit());

        // The link accepts, the server behind it says nothing: the look-up
        // on the session the last look-up left open waits for its deadline
        // and the cancel's grace, and its cancel request gets nowhere.
        proxy.stall();
        const int connectionsBefore = proxy.connectionCount();
        QElapsedTimer clock;
        clock.start();
        QString sqlState;
        try {
            clerk.query("select 7");
        } catch (const DbError &e) {
            sqlState = e.sqlState();
        }
        const qint64 waited = clock.elapsed();
        QVERIFY2(sqlState == QLatin1String("57014") || sqlState.startsWith(QLatin1String("08")), qPrintable(sqlState));
        // The cancel request's connection; no session for the read itself.
        QCOMPARE(proxy.connectionCount() - connectionsBefore, 1);
        QVERIFY2(waited < 7500, qPrintable(QStringLiteral("waited %1 ms").arg(waited)));
        QVERIFY(clerk.hasUnresolvedCommit());
        proxy.release();
    }

    // Through PgBouncer in transaction pooling: a COMMIT held before the
    // pooler is dropped with its client ("not stored"); one held inside the
    // server, past the client's wait, completes there ("stored").
    void throughThePooler_data()
    {
        QTest::addColumn<bool>("insideServer");
        QTest::addColumn<SaveOutcome>("told");
        QTest::newRow("held before the pooler") << false << SaveOutcome::NotStored;
        QTest::newRow("held inside the server") << true << SaveOutcome::Stored;
    }
    void throughThePooler()
    {
        QFETCH(bool, insideServer);
        QFETCH(SaveOutcome, told);
        const QString poolerPort = qEnvironmentVariable("ZQV_POOLER_PORT");
        if (poolerPort.isEmpty())
            QSKIP("no pooler in this run (scripts/test.sh starts one)");
        TestDb db;
        db.ownerExec("create table lost (k serial primary key, v bigint, u bigint)");
        Connection direct(db.tcpParams());
        if (insideServer) {
            db.ownerExec("create function hold_commit() returns trigger language plpgsql as "
                         "$$ begin perform pg_advisory_xact_lock(4343); return null; end $$; "
                         "create constraint trigger hold_commit after insert on lost "
                         "deferrable initially deferred for each row execute function hold_commit();");
            direct.query("select pg_advisory_lock(4343)");
        }
        ConnectionParams pooler = db.tcpParams();
        pooler.port = poolerPort;
        FaultProxy proxy(pooler);
        Connection clerk(shortWaits(proxy, 2500));
        // The cancel of the held COMMIT is held too: it never reaches the server.
        proxy.holdAt(insideServer ? QByteArray::fromHex("04d2162e") : kCommit, FaultProxy::Hold::Request);
        SaveOutcome outcome = SaveOutcome::Stored;
        try {
            beginSave(clerk)->commit(Batch());
        } catch (const DbError &e) {
            outcome = outcomeOf(e);
        }
        // Given up by the client, the held COMMIT may already be gone with it.
        if (insideServer)
            QCOMPARE(outcome, SaveOutcome::Unknown);
        if (insideServer)
            direct.query("select pg_advisory_unlock(4343)");
        else
            proxy.cut();   // the client leaves the pooler
        QElapsedTimer clock;
        clock.start();
        while (outcome == SaveOutcome::Unknown && clock.elapsed() < 20000)
            outcome = clerk.resolveUnresolved();
        QCOMPARE(outcome, told);
        QVERIFY(!clerk.hasUnresolvedCommit());
        QCOMPARE(direct.query("select count(*) from lost where v = 4321").scalar().toLongLong(),
                 told == SaveOutcome::Stored ? 1 : 0);
        proxy.release();
    }
};

QTEST_MAIN(TestLostCommit)
#include "test_lostcommit.moc"
