// Advisory locks of the stores: a second clerk waits for the first one's
// transaction, different keys do not wait, a lock ends with its transaction,
// and locks taken out of order are refused before they reach the server.
#include "testdb.h"

#include "data/connection.h"
#include "data/locks.h"

#include <QElapsedTimer>
#include <QtConcurrent>
#include <QtTest>
#include <atomic>

namespace {

// Each clerk takes its locks on its own connection, passed along for a batch.
using Take = std::function<void(Locks &, Connection &)>;

// Whether the second clerk's locks waited for the first clerk's
// transaction: the first holds its locks until the server shows the second
// waiting for a lock, or the second got through without. Read from the
// server rather than timed, so a loaded machine cannot tell it wrong.
bool secondWaited(const ConnectionParams &params, const Take &first, const Take &second)
{
    Connection one(params), two(params), watcher(params);
    Transaction t1(one);
    Locks l1(one);
    first(l1, one);
    std::atomic<bool> through = false;
    auto done = QtConcurrent::run([&] {
        Transaction t2(two);
        Locks l2(two);
        second(l2, two);
        through = true;
        t2.commit();
    });
    QElapsedTimer clock;
    clock.start();
    bool waiting = false;
    while (!through && !waiting && clock.elapsed() < 20000) {
        waiting = watcher
                      .query("select count(*) > 0 from pg_locks where locktype = 'advisory' and not granted "
                             "and database = (select oid from pg_database where datname = current_database())")
                      .scalar()
                      .toBool();
        if (!waiting)
            QThread::msleep(20);
    }
    t1.commit();
    done.waitForFinished();
    return waiting;
}

bool secondWaited(const ConnectionParams &params, const std::function<void(Locks &)> &first,
                  const std::function<void(Locks &)> &second)
{
    return secondWaited(params, Take([&](Locks &l, Connection &) { first(l); }),
                        Take([&](Locks &l, Connection &) { second(l); }));
}

} // namespace

class TestLocks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void sameKeyWaitsOtherKeyDoesNot_data()
    {
        QTest::addColumn<int>("kind");        // 0 placement, 1 student, 2 series
        QTest::addColumn<bool>("sameKey");
        for (int kind = 0; kind < 3; ++kind) {
            QTest::addRow("%d same", kind) << kind << true;
            QTest::addRow("%d other", kind) << kind << false;
        }
    }
    void sameKeyWaitsOtherKeyDoesNot()
    {
        QFETCH(int, kind);
        QFETCH(bool, sameKey);
        TestDb db;
        auto take = [kind](qint64 key) {
            return [kind, key](Locks &l) {
                if (kind == 0)
                    l.placement(key);
                else if (kind == 1)
                    l.student(key);
                else
                    l.series(QStringLiteral("6%1").arg(key), QDate(2026, 7, 1));
            };
        };
        // Keys above 2^32 differ only in their high half.
        const qint64 a = (qint64(5) << 32) + 7, b = (qint64(6) << 32) + 7;
        QCOMPARE(secondWaited(db.params(), take(a), take(sameKey ? a : b)), sameKey);
    }

    // A lock taken by a statement of a batch is the lock the same key
    // takes alone, so a clerk batching waits for one who does not.
    void statementTakesTheSameLock_data()
    {
        QTest::addColumn<int>("kind");   // 0 student, 1 series of a day, 2 by query, 3 by query without a day
        QTest::newRow("student") << 0;
        QTest::newRow("series of a day") << 1;
        QTest::newRow("series of a day by query") << 2;
        QTest::newRow("series without a day by query") << 3;
    }
    void statementTakesTheSameLock()
    {
        QFETCH(int, kind);
        TestDb db;
        const qint64 student = (qint64(5) << 32) + 7;
        const QString series = QStringLiteral("nota 17");
        const QDate day = kind == 3 ? QDate() : QDate(2026, 7, 1);
        QVERIFY(secondWaited(
            db.params(),
            Take([&](Locks &l, Connection &) {
                if (kind == 0)
                    l.student(student);
                else
                    l.series(series, day);
            }),
            Take([&](Locks &l, Connection &c) {
                Batch batch;
                if (kind == 0)
                    batch.add(l.studentStatement(student));
                else if (kind == 1)
                    batch.add(l.seriesStatement(series, day));
                else
                    batch.add(l.seriesOf(QStringLiteral("select $2::text, $3::date"),
                                         {series, day.isValid() ? QVariant(day) : QVariant()}));
                c.batch(batch);
            })));
    }

    // The same number in two spaces is two locks.
    void spacesAreApart()
    {
        TestDb db;
        QVERIFY(!secondWaited(db.params(), [](Locks &l) { l.placement(42); }, [](Locks &l) { l.student(42); }));
    }

    void orderIsPlacementStudentSeries()
    {
        TestDb db;
        Connection c(db.params());
        {
            Transaction t(c);
            Locks l(c);
            l.placement(1);
            l.placement(2);
            l.student(1);
            l.series(QStringLiteral("x"), QDate(2026, 1, 1));
            t.commit();
        }
        Transaction t(c);
        Locks l(c);
        l.student(1);
        QVERIFY_THROWS_EXCEPTION(LockOrderError, l.placement(1));
        l.series(QStringLiteral("x"), QDate(2026, 1, 1));
        QVERIFY_THROWS_EXCEPTION(LockOrderError, l.student(2));
        Locks alone(c);
        alone.placement(3);
        QVERIFY_THROWS_EXCEPTION(LockOrderError, alone.accounts(1));
    }
};

QTEST_MAIN(TestLocks)
#include "test_locks.moc"
