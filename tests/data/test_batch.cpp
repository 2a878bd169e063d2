// Statements sent together in one round trip: each read through its own
// handle wherever the batch put it, a failure anywhere leaves nothing written, and a batched transaction keeps what a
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

// A batch whose rows nobody reads.
Batch batchOf(const QList<Statement> &statements)
{
    Batch batch;
    for (const Statement &s : statements)
        batch.add(s);
    return batch;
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
        Batch batch;
        const Batch::Handle doubled = batch.add({"select $1::int8 * 2 as n", {21}});
        const Batch::Handle inserted = batch.add(insert(1));
        const Batch::Handle read = batch.add({"select k, $1::text as t from batched", {"O'Brien"}});
        c.batch(batch);
        QCOMPARE(c.roundTrips() - before, 1);
        QCOMPARE(doubled.rows().scalar().toLongLong(), 42);
        QCOMPARE(inserted.rows().affected, 1);
        QCOMPARE(read.rows().value(0, "t").toString(), "O'Brien");   // sees what came before it

        // Two round trips for a whole batched transaction; what it sends of
        // its own (BEGIN, the transaction's id, COMMIT) is no one's answer.
        const qint64 start = c.roundTrips();
        {
            Transaction t(c, Isolation::ReadCommitted, Begin::WithFirstBatch);
            Batch first;
            const Batch::Handle second = first.add(insert(2));
            t.batch(first);
            QCOMPARE(second.rows().affected, 1);
            Batch last;
            const Batch::Handle count = last.add({"select count(*) from batched", {}});
            QVERIFY(t.commit(last));
            QCOMPARE(count.rows().scalar().toLongLong(), 2);
        }
        QCOMPARE(c.roundTrips() - start, 2);
        QCOMPARE(rowsIn(c), 2);
    }

    // A handle reads its own statement's rows however many statements come
    // after it or go in front of it: added later, appended into a bigger
    // batch, or sent by the transaction itself. A misspelt column, or a
    // handle read before its batch answered it, is a fault in the program;
    // a batch that failed answers none of its handles, not even with the
    // rows of an earlier run.
    void handlesReadTheirOwnRows()
    {
        TestDb db;
        Connection &c = Connection::instance();
        db.ownerExec("create table batched (k int primary key)");
        Batch reads;
        const Batch::Handle one = reads.add({"select 1 as n", {}});
        const Batch::Handle two = reads.add({"select 'dua'::text as name", {}});
        QVERIFY(!one.answered());
        QVERIFY_THROWS_EXCEPTION(UnansweredStatement, one.rows());
        QVERIFY_THROWS_EXCEPTION(UnansweredStatement, Batch::Handle().rows());

        Batch all;
        const Batch::Handle written = all.add(insert(7));
        all.append(reads);
        const Batch::Handle count = all.add({"select count(*) as n from batched", {}});
        {
            Transaction t(c, Isolation::ReadCommitted, Begin::WithFirstBatch);
            t.batch(all);
        }
        QCOMPARE(written.rows().affected, 1);
        QCOMPARE(one.rows().value(0, "n").toInt(), 1);
        QCOMPARE(two.rows().value(0, "name").toString(), "dua");
        QCOMPARE(count.rows().value(0, "n").toLongLong(), 1);
        QVERIFY_THROWS_EXCEPTION(UnknownColumn, two.rows().value(0, "nmae"));

        Batch failing = reads;
        failing.add({"select 1 / 0", {}});
        QVERIFY_THROWS_EXCEPTION(DbError, c.batch(failing));
        QVERIFY(!one.answered() && !two.answered());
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
        const Batch failing = batchOf({insert(1), insert(1), insert(2)});
        QString sqlState;
        try {
            if (where == "alone") {
                c.batch(failing);
            } else {
                Transaction t(c, Isolation::ReadCommitted, Begin::WithFirstBatch);
                if (where == "first")
                    t.batch(failing);
                t.batch(batchOf({insert(5)}));
                if (where == "last")
                    t.commit(failing);
            }
        } catch (const DbError &e) {
            sqlState = e.sqlState();
        }
        QCOMPARE(sqlState, where == "refused" ? QString() : QStringLiteral("23505"));
        QCOMPARE(rowsIn(c), 0);
        Batch after;
        const Batch::Handle inserted = after.add(insert(3));
        c.batch(after);
        QCOMPARE(inserted.rows().affected, 1);
    }

    // A batch that outlives its deadline is cancelled as a statement is:
    // told as a timeout, nothing of it kept, and the session usable: no
    // cancel request of it arrives late and cancels the statements after it.
    void deadlineCancelsTheBatch()
    {
        TestDb db;
        ConnectionParams p = db.params();
        p.statementTimeoutMs = 300;
        Connection c(p);
        db.ownerExec("create table batched (k int primary key)");
        for (int round = 0; round < 3; ++round) {
            QString sqlState;
            try {
                Transaction t(c, Isolation::ReadCommitted, Begin::WithFirstBatch);
                t.batch(batchOf({insert(1), {"select pg_sleep(5)", {}}, insert(2), insert(3), insert(4)}));
            } catch (const DbError &e) {
                sqlState = e.sqlState();
            }
            QCOMPARE(sqlState, QStringLiteral("57014"));
            for (int next = 0; next < 3; ++next)
                QCOMPARE(c.query("select 1 from pg_sleep(0.05)").scalar().toInt(), 1);
        }
        Connection counter(db.params());
        QCOMPARE(rowsIn(counter), 0);
    }

    // A cancel request that does not reach the server within the grace (a
    // pooler or link that hangs) could still cancel whatever the session
    // runs next: the session is given up once its answer is read, and the
    // next statement runs on a new one, untouched by the late cancel.
    void undeliveredCancelGivesTheSessionUp()
    {
        TestDb db;
        FaultProxy proxy(db.tcpParams());
        ConnectionParams p = proxy.params();
        p.statementTimeoutMs = 300;
        Connection c(p);
        const qint64 before = c.query("select pg_backend_pid()").scalar().toLongLong();
        // The CancelRequest code, as it travels on the cancel's own connection.
        proxy.holdAt(QByteArray::fromHex("04d2162e"), FaultProxy::Hold::Request);
        // Answered after the deadline, while its cancel is held.
        QCOMPARE(c.query("select 1 from pg_sleep(1)").scalar().toInt(), 1);
        QVERIFY(proxy.heldBytes() > 0);
        const qint64 after = c.query("select pg_backend_pid()").scalar().toLongLong();
        QVERIFY(after != before);
        // The late cancel meets a session no longer used: a statement of
        // half a second meanwhile (with room for it) ends normally.
        p.statementTimeoutMs = 10000;
        c.setParams(p);
        proxy.release();
        QCOMPARE(c.query("select 2 from pg_sleep(0.5)").scalar().toInt(), 2);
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
            t.batch(batchOf({insert(1, batch == "first" ? mark : QString())}));
            Batch last;
            const Batch::Handle second = last.add(insert(2, batch == "last" ? mark : QString()));
            t.witness({QStringLiteral("batched"), QStringLiteral("k = $2"), {2}});
            rowsBack = t.commit(last);
            QCOMPARE(second.answered(), rowsBack);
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
        Batch next;
        const Batch::Handle inserted = next.add(insert(9));
        c.batch(next);
        QCOMPARE(inserted.rows().affected, 1);
    }
};

QTEST_MAIN(TestBatch)
#include "test_batch.moc"
