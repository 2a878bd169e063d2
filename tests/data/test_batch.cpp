// Statements sent together in one round trip: answered in order, a failure
// anywhere leaves nothing written, and a batched transaction keeps what a
// statement-by-statement one promises when the link drops: a session found
// dropped begins again, a COMMIT whose answer was lost is looked up by the
// transaction's id; a batch that outlives its deadline is cancelled.
#include "faultproxy.h"
#include "testdb.h"

#include "data/connection.h"

#include <QtTest>
#include <thread>

namespace {

using Begin = Transaction::Begin;

qint64 rowsIn(Connection &c)
{
    return c.query("select count(*) from batched").scalar().toLongLong();
}

Statement insert(int key, const QString &mark = QString())
{
    return {QStringLiteral("insert into batched values ($1)") + mark, {key}};
}

} // namespace

class TestBatch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void answersInOrderInOneRoundTrip()
    {
        TestDb db;
        Connection &c = Connection::instance();
        db.ownerExec("create table batched (k int primary key)");
        const qint64 before = c.roundTrips();
        const QList<RowSet> rows = c.batch({{"select $1::int8 * 2 as n", {21}},
                                            insert(1),
                                            {"select k, $1::text as t from batched", {"O'Brien"}}});
        QCOMPARE(c.roundTrips() - before, 1);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].scalar().toLongLong(), 42);
        QCOMPARE(rows[1].affected, 1);
        QCOMPARE(rows[2].value(0, "t").toString(), "O'Brien");   // sees what came before it

        // Two round trips for a whole batched transaction.
        const qint64 start = c.roundTrips();
        {
            Transaction t(c, Isolation::ReadCommitted, Begin::WithFirstBatch);
            QCOMPARE(t.batch({insert(2)}).size(), 1);
            QCOMPARE(t.commit({{"select count(*) from batched", {}}})[0].scalar().toLongLong(), 2);
        }
        QCOMPARE(c.roundTrips() - start, 2);
        QCOMPARE(rowsIn(c), 2);
    }

    // A duplicate key in the middle, or a transaction left without commit:
    // nothing of it stays, and the session goes on.
    void failureWritesNothing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("a batch on its own") << "alone";
        QTest::newRow("the batch carrying BEGIN") << "first";
        QTest::newRow("the batch carrying COMMIT") << "last";
        QTest::newRow("refused: no commit") << "refused";
    }
    void failureWritesNothing()
    {
        QFETCH(QString, where);
        TestDb db;
        Connection &c = Connection::instance();
        db.ownerExec("create table batched (k int primary key)");
        const QList<Statement> failing{insert(1), insert(1), insert(2)};
        QString sqlState;
        try {
            if (where == "alone") {
                c.batch(failing);
            } else {
                Transaction t(c, Isolation::ReadCommitted, Begin::WithFirstBatch);
                if (where == "first")
                    t.batch(failing);
                t.batch({insert(5)});
                if (where == "last")
                    t.commit(failing);
            }
        } catch (const DbError &e) {
            sqlState = e.sqlState();
        }
        QCOMPARE(sqlState, where == "refused" ? QString() : QStringLiteral("23505"));
        QCOMPARE(rowsIn(c), 0);
        QCOMPARE(c.batch({insert(3)})[0].affected, 1);
    }

    // A batch that outlives its deadline is cancelled as a statement is:
    // told as a timeout, nothing of it kept, the session usable.
    void deadlineCancelsTheBatch()
    {
        TestDb db;
        ConnectionParams p = db.params();
        p.statementTimeoutMs = 300;
        Connection c(p);
        db.ownerExec("create table batched (k int primary key)");
        QString sqlState;
        try {
            Transaction t(c, Isolation::ReadCommitted, Begin::WithFirstBatch);
            t.batch({insert(1), {"select pg_sleep(5)", {}}, insert(2)});
        } catch (const DbError &e) {
            sqlState = e.sqlState();
        }
        QCOMPARE(sqlState, QStringLiteral("57014"));
        QCOMPARE(rowsIn(c), 0);
    }

    // The link drops during a batch of a batched transaction.
    void linkDropped_data()
    {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<int>("hold");
        QTest::addColumn<QString>("sqlState");   // of the DbError thrown; empty: none
        QTest::addColumn<int>("rows");
        QTest::newRow("the first batch cut off: begun again")
            << "first" << int(FaultProxy::Hold::Request) << "" << 2;
        QTest::newRow("the COMMIT batch never reached the server")
            << "last" << int(FaultProxy::Hold::Request) << "08006" << 0;
        QTest::newRow("the answer to the COMMIT batch was lost")
            << "last" << int(FaultProxy::Hold::Answer) << "" << 2;
    }
    void linkDropped()
    {
        QFETCH(QString, batch);
        QFETCH(int, hold);
        QFETCH(QString, sqlState);
        QFETCH(int, rows);
        TestDb db;
        Connection direct(db.tcpParams());
        db.ownerExec("create table batched (k int primary key)");
        FaultProxy proxy(db.tcpParams());
        Connection c(proxy.params());
        c.query("select 1");
        const QString mark = QStringLiteral(" -- held %1").arg(batch);
        proxy.holdAt(mark.toUtf8(), FaultProxy::Hold(hold));
        std::thread cutter([&] {
            if (waitUntil([&] { return proxy.heldBytes() > 0; }))
                proxy.cut();
        });
        QString thrown;
        bool recovered = false, rowsBack = false;
        try {
            Transaction t(c, Isolation::ReadCommitted, Begin::WithFirstBatch);
            t.batch({insert(1, batch == "first" ? mark : QString())});
            rowsBack = !t.commit({insert(2, batch == "last" ? mark : QString())}).isEmpty();
            recovered = c.takeRecoveredCommit();
        } catch (const DbError &e) {
            thrown = e.sqlState();
        }
        cutter.join();
        QCOMPARE(thrown, sqlState);
        QCOMPARE(recovered, hold == int(FaultProxy::Hold::Answer));
        QCOMPARE(rowsBack, sqlState.isEmpty() && !recovered);   // a recovered COMMIT brings no rows
        QVERIFY(waitUntil([&] { return rowsIn(direct) == rows; }));
        // The next batch on the connection goes through.
        QCOMPARE(c.batch({insert(9)})[0].affected, 1);
    }
};

QTEST_MAIN(TestBatch)
#include "test_batch.moc"
