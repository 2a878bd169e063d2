// The tests' fault proxy: a session through it works, and its delay, stall
// and cut do to the session what a slow or broken network would, while the
// test's own thread waits inside libpq.
#include "faultproxy.h"
#include "testdb.h"

#include "data/connection.h"

#include <QElapsedTimer>
#include <QtConcurrent>
#include <QtTest>

class TestFaultProxy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void forwardsWhole()
    {
        TestDb db;
        FaultProxy proxy(db.tcpParams());
        Connection c(proxy.params());
        QCOMPARE(c.query("select $1::int + 1", {41}).scalar().toInt(), 42);
        // A reply of many TCP segments, each held on its own, arrives whole
        // and in order.
        const QString big = QStringLiteral("select string_agg(md5(g::text), '' order by g) "
                                           "from generate_series(1, 20000) g");
        Connection direct(db.tcpParams());
        proxy.setDelay(5);
        QCOMPARE(c.query(big).scalar().toString(), direct.query(big).scalar().toString());
        QCOMPARE(proxy.connectionCount(), 1);
    }

    void delayAddsARoundTrip()
    {
        TestDb db;
        FaultProxy proxy(db.tcpParams());
        Connection c(proxy.params());
        c.query("select 1");
        proxy.setDelay(100);
        QElapsedTimer clock;
        clock.start();
        c.query("select 1");
        QVERIFY2(clock.elapsed() >= 195, qPrintable(QString::number(clock.elapsed())));
    }

    void cutLosesTheSessionOnce()
    {
        TestDb db;
        FaultProxy proxy(db.tcpParams());
        Connection c(proxy.params());
        c.query("select 1");
        proxy.cut();
        try {
            c.query("select 1");
            QFAIL("a statement on a cut connection succeeded");
        } catch (const DbError &e) {
            QVERIFY2(e.isConnectionLost(), qPrintable(e.sqlState() + " " + e.message()));
        }
        QCOMPARE(c.query("select 2").scalar().toInt(), 2);
        QCOMPARE(proxy.connectionCount(), 2);
    }

    void stallHoldsUntilRelease()
    {
        TestDb db;
        FaultProxy proxy(db.tcpParams());
        Connection c(proxy.params());
        c.query("select 1");
        proxy.stall();
        auto releaser = QtConcurrent::run([&proxy] {
            QThread::msleep(300);
            proxy.release();
        });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(c.query("select 3").scalar().toInt(), 3);
        QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed())));
        releaser.waitForFinished();
    }
};

QTEST_MAIN(TestFaultProxy)
#include "test_faultproxy.moc"
