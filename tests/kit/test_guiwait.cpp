// A statement on the GUI thread is bounded by its deadline and told in
// Indonesian, and while the GUI thread waits the busy indicator keeps
// spinning over the window; a quick statement shows nothing.
#include "testdb.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "kit/busyindicator.h"
#include "kit/guiwait.h"

#include <QElapsedTimer>
#include <QtTest>

class TestGuiWait : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        showBusyWhileWaiting();
    }

    void longWaitSpinsTheIndicator()
    {
        TestDb db;
        QWidget window;
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        Connection::instance().query("select pg_sleep(0.6)");
        BusyIndicator *spinner = waitIndicator();
        QVERIFY(spinner);
        QCOMPARE(spinner->parentWidget(), &window);
        QVERIFY2(spinner->steps() >= 5, qPrintable(QString::number(spinner->steps())));
        QVERIFY(spinner->isHidden());   // gone once the answer came

        const int before = spinner->steps();
        Connection::instance().query("select 1");
        QCOMPARE(spinner->steps(), before);
    }

    void deadlineCancelsAndSaysSo()
    {
        TestDb db;
        ConnectionParams p = db.params();
        p.statementTimeoutMs = 300;
        Connection c(p);
        QElapsedTimer clock;
        clock.start();
        try {
            c.query("select pg_sleep(10)");
            QFAIL("the statement was not cancelled");
        } catch (const DbError &e) {
            QCOMPARE(e.sqlState(), QStringLiteral("57014"));
            QCOMPARE(userError(e).text, QStringLiteral("Server terlalu lama menjawab, silakan ulangi"));
        }
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        // The session is still good for the next statement.
        QCOMPARE(c.query("select 3").scalar().toInt(), 3);
        {
            // Lists loaded behind the indicator have the longer deadline.
            const Connection::LongDeadlines lists;
            QCOMPARE(c.query("select 4 from pg_sleep(0.5)").scalar().toInt(), 4);
        }
    }
};

QTEST_MAIN(TestGuiWait)
#include "test_guiwait.moc"
