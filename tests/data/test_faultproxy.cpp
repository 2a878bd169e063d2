// The tests' fault proxy: a session through it works, and its delay, stall
// and cut do to the session what a slow or broken network would, while the
// test's own thread waits inside libpq.
#include "faultproxy.h"
#include "testdb.h"

#include "data/connection.h"

#include <QElapsedTimer>
#include <QtConcurrent>
#include <QtTest>

namespace {

// A session through a proxy in front of a fresh database, already open.
struct Through {
    Through() { session.query("select 1"); }
    TestDb db;
    FaultProxy proxy{db.tcpParams()};
    Connection session{proxy.params()};
};

// How long one statement of the session takes.
qint64 timed(Connection &session, const QString &sql)
{
    QElapsedTimer clock;
    clock.start();
    session.query(sql);
    return clock.elapsed();
}

} // namespace

class TestFaultProxy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void forwardsWhole()
    {
        Through t;
        QCOMPARE(t.session.query("select $1::int + 1", {41}).scalar().toInt(), 42);
        // A reply of many TCP segments, each held on its own, arrives whole
        // and in order.
        const QString big = QStringLiteral("select string_agg(md5(g::text), '' order by g) "
                                           "from generate_series(1, 20000) g");
        Connection direct(t.db.tcpParams());
        t.proxy.setDelay(5);
        QCOMPARE(t.session.query(big).scalar().toString(), direct.query(big).scalar().toString());
        QCOMPARE(t.proxy.connectionCount(), 1);
    }

    void delayAddsARoundTrip()
    {
        Through t;
        t.proxy.setDelay(100);
        const qint64 ms = timed(t.session, "select 1");
        QVERIFY2(ms >= 195, qPrintable(QString::number(ms)));
    }

    void cutLosesTheSessionOnce()
    {
        Through t;
        QCOMPARE(t.session.query("select 1").scalar().toInt(), 1);
        t.proxy.cut();
        // The closed session is noticed before the next statement goes out,
        // which then runs on a new one: the cut shows as a second connection.
        QCOMPARE(t.session.query("select 2").scalar().toInt(), 2);
        QCOMPARE(t.proxy.connectionCount(), 2);
    }

    void stallHoldsUntilRelease()
    {
        Through t;
        t.proxy.stall();
        auto releaser = QtConcurrent::run([&t] {
            QThread::msleep(300);
            t.proxy.release();
        });
        const qint64 ms = timed(t.session, "select 1");
        releaser.waitForFinished();
        QVERIFY2(ms >= 250, qPrintable(QString::number(ms)));
    }
};

QTEST_MAIN(TestFaultProxy)
#include "test_faultproxy.moc"
