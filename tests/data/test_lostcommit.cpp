// A COMMIT whose answer was lost is told stored only when the save's own
// row carries its transaction id. A crashed server starts again without
// the ids whose work never reached its log and hands them out anew: an id
// the server calls in the future or aborted is "not stored", and one that
// another transaction committed since is never taken for this save.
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

SaveOutcome lookUp(Connection &c, const LostCommit &save)
{
    const Statement s = UnresolvedCommit::lookUp(save);
    try {
        return UnresolvedCommit::outcomeOf(c.query(s.sql, s.params));
    } catch (const DbError &e) {
        return UnresolvedCommit::outcomeOfFailure(e.sqlState());
    }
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

    // Without a crash: each kind of id, with and without the save's row.
    void lookUpTellsOnlyItsOwnSave_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("witnessed");
        QTest::addColumn<SaveOutcome>("told");
        QTest::newRow("own row") << "own" << true << SaveOutcome::Stored;
        QTest::newRow("own row, no witness") << "own" << false << SaveOutcome::Undetermined;
        QTest::newRow("another's committed id") << "another" << true << SaveOutcome::Undetermined;
        QTest::newRow("own row updated since") << "updated" << true << SaveOutcome::Undetermined;
        QTest::newRow("own row in a savepoint") << "savepoint" << true << SaveOutcome::Undetermined;
        QTest::newRow("rolled back") << "aborted" << true << SaveOutcome::NotStored;
        QTest::newRow("an id in the future") << "future" << true << SaveOutcome::NotStored;
        QTest::newRow("still at work") << "open" << true << SaveOutcome::Unknown;
    }
    void lookUpTellsOnlyItsOwnSave()
    {
        QFETCH(QString, id);
        QFETCH(bool, witnessed);
        QFETCH(SaveOutcome, told);
        TestDb db;
        db.ownerExec("create table lost (k serial primary key, v bigint, u bigint)");
        Connection c(db.params()), other(db.params());
        LostCommit save;
        save.witness = witnessed ? kOwnRow : SaveWitness();
        std::unique_ptr<Transaction> open;
        if (id == "own" || id == "updated" || id == "aborted") {
            Transaction t(c);
            c.exec("insert into lost (v, u) values (4321, 7)");
            save.xid = xidOf(c);
            if (id != "aborted")
                t.commit();
        } else if (id == "savepoint") {
            Transaction t(c);
            {
                Transaction inner(c);
                c.exec("insert into lost (v, u) values (4321, 7)");
                inner.commit();
            }
            save.xid = xidOf(c);
            t.commit();
        } else if (id == "another") {
            // Another clerk's save in the same table holds the id.
            Transaction t(other);
            other.exec("insert into lost (v, u) values (1000, 8)");
            save.xid = xidOf(other);
            t.commit();
        } else if (id == "future") {
            save.xid = QString::number(xidOf(c).toString().toLongLong() + 1000);
        } else {
            open = std::make_unique<Transaction>(other);
            other.exec("insert into lost (v, u) values (4321, 7)");
            save.xid = xidOf(other);
        }
        if (id == "updated")
            other.exec("update lost set u = u");
        QCOMPARE(lookUp(c, save), told);
    }

    // An id older than the commit log the server keeps is answered null.
    void forgottenIdUndetermined()
    {
        RowSet answer;
        answer.columns = {{QStringLiteral("unseen"), QMetaType::Bool},
                          {QStringLiteral("state"), QMetaType::QString},
                          {QStringLiteral("own"), QMetaType::Bool}};
        answer.rows = {{false, QStringLiteral("forgotten"), QVariant()}};
        QCOMPARE(UnresolvedCommit::outcomeOf(answer), SaveOutcome::Undetermined);
        QCOMPARE(UnresolvedCommit::outcomeOfFailure(QStringLiteral("22023")), SaveOutcome::NotStored);
        QCOMPARE(UnresolvedCommit::outcomeOfFailure(QStringLiteral("08006")), SaveOutcome::Unknown);
    }

    // The server crashes while the COMMIT is held in the link, before the
    // save's work reached the log (the WAL writer stopped): it starts again
    // without the id, and perhaps another transaction takes it.
    void crashNeverToldStored_data()
    {
        QTest::addColumn<bool>("immediateStop");
        QTest::addColumn<bool>("reused");
        QTest::newRow("backend killed") << false << false;
        QTest::newRow("backend killed, id reused") << false << true;
        QTest::newRow("immediate stop") << true << false;
        QTest::newRow("immediate stop, id reused") << true << true;
    }
    void crashNeverToldStored()
    {
        QFETCH(bool, immediateStop);
        QFETCH(bool, reused);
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
                // Another session's saves in the same table, until one has the id.
                Connection other(cluster.superuser());
                for (int i = 0; i < 1000; ++i) {
                    Transaction w(other);
                    other.exec("insert into lost (v, u) values (1000, 8)");
                    const qint64 got = xidOf(other).toString().toLongLong();
                    w.commit();
                    reusedExactly = got == xid;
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
        QCOMPARE(admin.query("select count(*) from lost where v = 4321").scalar().toLongLong(), 0);
        QVERIFY(!clerk.hasUnresolvedCommit());
    }

    // A look-up that fails (here its witness cannot be evaluated) leaves the
    // save unknown and fails nothing of the caller's: the read runs.
    void failingLookUpFailsNoRead()
    {
        TestDb db;
        db.ownerExec("create table lost (k serial primary key, v bigint, u bigint)");
        FaultProxy proxy(db.tcpParams());
        Connection clerk(shortWaits(proxy, 2500));
        proxy.holdAt(kCommit, FaultProxy::Hold::Request);
        QString sqlState;
        try {
            auto t = beginSave(clerk);
            t->witness({QStringLiteral("lost"), QStringLiteral("v / 0 = 1"), {}});
            t->commit(Batch());
        } catch (const DbError &e) {
            sqlState = e.sqlState();
        }
        QCOMPARE(sqlState, QStringLiteral("08007"));
        QCOMPARE(clerk.query("select 7").scalar().toInt(), 7);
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
