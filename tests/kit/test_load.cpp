// Background loads, query helpers and the busy indicator against a real
// database: what the window sees while loading, after a failure, when it
// closes before the load ends, and when its trigger fires again.
#include "testdb.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/daterange.h"
#include "kit/messages.h"
#include "kit/printbutton.h"
#include "kit/queryhelpers.h"

#include <QDateEdit>
#include <QThreadPool>
#include <QtTest>

namespace {

// A window with its own list and indicator, and a load.
struct Window {
    // Declared first because members are initialised in declaration order and the four below are
    // built with this pointer.
    QWidget *widget = new QWidget;
    Dataset *UniQuery1 = new Dataset(QStringLiteral("UniQuery1"), widget);
    DataSource *UniDataSource1 = new DataSource(UniQuery1, QStringLiteral("UniDataSource1"), widget);
    BusyIndicator *indicator = new BusyIndicator(widget);
    BackgroundLoad *load = new BackgroundLoad(widget, indicator, Connection::instance());

    Window() { widget->resize(400, 300); }
    // Deletes only the widget, which is how a test closes the window, even in the middle of a
    // load.
    ~Window() { delete widget; }
};

// The 0.4 second sleep keeps a load running long enough for the checks made right after start() to
// see it unfinished; its single row has kode 7.
const QString kSlow = QStringLiteral("select 7::bigint as kode, pg_sleep(0.4)::text as s");

// Copies the recorded messages of kind Error, in the order shown, so warnings and other kinds do
// not disturb the counts.
QList<Messages::Shown> errorsShown()
{
    QList<Messages::Shown> out;
    for (const Messages::Shown &s : Messages::shown())
        if (s.kind == Messages::Kind::Error)
            out << s;
    return out;
}

} // namespace

// Runs real queries through BackgroundLoad and the query helpers, then checks what the lists, the
// indicator and the recorded messages look like. Most load tests follow one path: start() detaches
// the lists and returns at once, wait() lets the load end, and only then are rows and callbacks
// checked. Tests share the message record, which is cleared before each of them, while every test
// that queries opens its own TestDb first.
class TestLoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
    }
    // Qt Test calls this before each test and each data row, so an error counted later belongs to
    // that run alone.
    void init() { Messages::clearShown(); }

    void loadDetachesSpinsThenFills()
    {
        TestDb db;
        Window w;
        Dataset shared;
        DataSource dsshared(&shared);
        QStringList order;
        // The plan mixes a list outside the window, a list of the window and a piece of work, so
        // one load covers all three.
        const bool started = w.load->start(LoadPlan()
            .query(&dsshared, "select 0::bigint as kode union all select 1")
            .query(w.UniDataSource1, kSlow)
            .work([] { return QVariant(42); })
            .before([&] { order << "before"; })
            .finish([&](const LoadResult &r) {
                // Recorded before the checks, because a failing QCOMPARE returns from this lambda
                // only and the order would otherwise look wrong too.
                order << (r.ok ? "finish ok" : "finish failed");
                // Only work() adds to values; the two queries put their rows in their lists. The
                // lists are attached and the indicator hidden by the time finish runs.
                QCOMPARE(r.values, QVariantList{42});
                QVERIFY(w.UniDataSource1->isEnabled());
                QVERIFY(w.indicator->isHidden());
            }));
        QVERIFY(started);
        // before has already run when start() returns, and finish has not.
        QCOMPARE(order, QStringList{"before"});
        QVERIFY(w.load->isRunning());
        QVERIFY(!w.indicator->isHidden());
        QVERIFY(w.indicator->isAnimating());
        QVERIFY(!w.UniDataSource1->isEnabled());
        QVERIFY(!dsshared.isEnabled());

        // wait() comes back after finish has run, so the results can be checked directly.
        QVERIFY(w.load->wait());
        QCOMPARE(order, (QStringList{"before", "finish ok"}));
        QCOMPARE(shared.recordCount(), 2);
        QCOMPARE(w.UniQuery1->asInt("kode"), 7);
        QVERIFY(dsshared.isEnabled());
        QVERIFY(w.indicator->isHidden());
        QVERIFY(!w.indicator->isAnimating());
        QVERIFY(errorsShown().isEmpty());
    }

    void ownTriggerIsIgnoredWhileLoading()
    {
        TestDb db;
        Window w;
        int finished = 0;
        // Kept in a variable because the same plan is started three times.
        auto plan = LoadPlan().query(w.UniDataSource1, kSlow).finish([&](const LoadResult &) {
            ++finished;
        });
        QVERIFY(w.load->start(plan));
        // A start during a load returns false and is not queued for later: finished is 1 after the
        // wait, not 2.
        QVERIFY(!w.load->start(plan));
        QVERIFY(w.load->wait());
        QCOMPARE(finished, 1);
        QVERIFY(w.load->start(plan));
        // Waits through the window instead of the load, and must also let finish run.
        QVERIFY(BackgroundLoad::waitAll(w.widget));
        QCOMPARE(finished, 2);
    }

    void failedQueryEmptiesItsListsAndIsReported()
    {
        TestDb db;
        Window w;
        Dataset first, second, third;
        DataSource s1(&first), s2(&second), s3(&third);
        // second and third begin with one row each, so a count of 0 later proves that the failed
        // load emptied them.
        second.open(Connection::instance(), "select 1 as a");
        third.open(Connection::instance(), "select 1 as a");
        // Starts as true so that the test also fails if finish is not called.
        bool finishedOk = true;
        QVERIFY(w.load->start(LoadPlan()
            .query(&s1, "select 1 as a union all select 2")
            .query(&s2, "select * from tabel_yang_tidak_ada")
            .query(&s3, "select 3 as a")
            .finish([&](const LoadResult &r) { finishedOk = r.ok; })));
        QVERIFY(w.load->wait());
        QVERIFY(!finishedOk);
        QCOMPARE(first.recordCount(), 2);   // ran before the failure
        QCOMPARE(second.recordCount(), 0);
        QCOMPARE(third.recordCount(), 0);   // never ran
        QVERIFY(s1.isEnabled() && s2.isEnabled() && s3.isEnabled());
        QVERIFY(w.indicator->isHidden());
        QVERIFY(!w.indicator->isAnimating());
        const QList<Messages::Shown> errors = errorsShown();
        // One failed load gives one message, although two lists were emptied by it.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0].text, QStringLiteral("Terjadi kesalahan pada database"));
        // The text for the user is general; the name of the missing table is found in the detail.
        QVERIFY(errors[0].detail.contains("tabel_yang_tidak_ada"));
        // The window stays usable.
        QVERIFY(w.load->start(LoadPlan().query(&s2, "select 5 as a")));
        QVERIFY(w.load->wait());
        QCOMPARE(second.recordCount(), 1);
    }

    void loadEndingAfterItsWindowClosedIsDropped()
    {
        TestDb db;
        // Declared outside the window so that it outlives it and can be checked after the delete.
        Dataset shared;
        DataSource dsshared(&shared);
        // One row with kode 1, to tell the old contents from the two rows, 2 and 3, that the load
        // would bring.
        shared.open(Connection::instance(), "select 1::bigint as kode");
        auto *w = new Window;
        bool finishRan = false;
        QVERIFY(w->load->start(LoadPlan()
            .query(&dsshared, "select 2::bigint as kode union all select 3")
            .query(w->UniDataSource1, kSlow)
            .finish([&](const LoadResult &) { finishRan = true; })));
        QVERIFY(!dsshared.isEnabled());
        // kSlow is still sleeping here, so the window goes away in mid-load.
        delete w;
        QVERIFY(dsshared.isEnabled());   // the shared list is not left detached
        // First let the pool threads end, then run the event loop, so that anything they queued
        // for this thread is delivered before the checks. In the other order a late finish could
        // be missed.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(50);
        QVERIFY(!finishRan);
        QCOMPARE(shared.recordCount(), 1);
        QCOMPARE(shared.asInt("kode"), 1);
        QVERIFY(errorsShown().isEmpty());
    }

    void indicatorStaysCentred_data()
    {
        QTest::addColumn<QSize>("parent");
        QTest::addColumn<QPoint>("topLeft");
        // The indicator is 48 x 48.
        QTest::newRow("even") << QSize(400, 300) << QPoint(176, 126);
        // Halves are cut off: (401 - 48) / 2 = 176.5 gives 176, and (301 - 48) / 2 = 126.5 gives
        // 126.
        QTest::newRow("odd") << QSize(401, 301) << QPoint(176, 126);
        QTest::newRow("odd small") << QSize(49, 51) << QPoint(0, 1);
        // A parent smaller than the indicator gives negative positions, rounded towards zero: (31
        // - 48) / 2 = -8.5 gives -8, and (20 - 48) / 2 = -14.
        QTest::newRow("smaller than it") << QSize(31, 20) << QPoint(-8, -14);
    }
    void indicatorStaysCentred()
    {
        QFETCH(QSize, parent);
        QFETCH(QPoint, topLeft);
        QWidget window;
        window.resize(640, 480);
        BusyIndicator indicator(&window);
        QCOMPARE(indicator.size(), QSize(48, 48));
        QVERIFY(indicator.isHidden());
        // Started before the window is shown and resized, so the position must follow the later
        // resize.
        indicator.start();
        window.show();
        window.resize(parent);
        QCoreApplication::processEvents();
        // The window system may refuse a size; without this check a wrong position could be blamed
        // on the indicator.
        QCOMPARE(window.size(), parent);
        QCOMPARE(indicator.pos(), topLeft);
        indicator.stop();
        QVERIFY(indicator.isHidden());
        QVERIFY(!indicator.isAnimating());
    }

    void openQueryTglKeepsTheRange_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("rows");
        QTest::newRow("one day") << QDate(2024, 7, 15) << QDate(2024, 7, 15) << 2;
        // The two rows of the 15th and the one of the 20th match; the 16th has s = 2 and the 21st
        // lies after the end.
        QTest::newRow("both ends included") << QDate(2024, 7, 15) << QDate(2024, 7, 20) << 3;
        // The ends are not swapped: no date is both from the 20th on and up to the 15th, so the
        // list is empty.
        QTest::newRow("S/D before Tanggal") << QDate(2024, 7, 20) << QDate(2024, 7, 15) << 0;
    }
    void openQueryTglKeepsTheRange()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, rows);
        TestDb db;
        Dataset list;
        DataSource source(&list);
        DateRange range;
        QCOMPARE(range.tgl1(), QDate::currentDate());
        QCOMPARE(range.tgl2(), QDate::currentDate());
        range.cxDateEdit1->setDate(from);
        range.cxDateEdit2->setDate(to);
        // The listed value 1 becomes $1, and the two date boxes follow as $2 and $3.
        OpenQueryTgl(Connection::instance(), &source,
                     "select * from (values (1, date '2024-07-15'), (1, date '2024-07-15'), "
                     "(1, date '2024-07-20'), (2, date '2024-07-16'), (1, date '2024-07-21')) "
                     "as t(s, tgl) where s = $1 and tgl >= $2 and tgl <= $3",
                     {1}, range.cxDateEdit1, range.cxDateEdit2);
        QCOMPARE(list.recordCount(), rows);
        QVERIFY(source.isEnabled());
    }

    void openQueryFailureLeavesAnEmptyUsableList()
    {
        TestDb db;
        Dataset list;
        DataSource source(&list);
        list.open(Connection::instance(), "select 1 as a");
        // guarded() turns the failed query into false and one error message.
        const bool ok = guarded(
            [&] { OpenQuery(Connection::instance(), &source, "select * from tabel_yang_tidak_ada"); });
        QVERIFY(!ok);
        // The list must be attached again on the failure path too, or the window would keep a dead
        // grid.
        QVERIFY(source.isEnabled());
        QCOMPARE(list.recordCount(), 0);
        QCOMPARE(errorsShown().size(), 1);
    }

    void printDoesNothingOnAnEmptyList()
    {
        TestDb db;
        Dataset list;
        int previews = 0;
        list.open(Connection::instance(), "select 1 as a where false");
        // An empty list returns false without calling the preview, and without a message, as the
        // last check shows.
        QVERIFY(!printList(&list, [&] { ++previews; }));
        list.open(Connection::instance(), "select 1 as a");
        QVERIFY(printList(&list, [&] { ++previews; }));
        QCOMPARE(previews, 1);
        QVERIFY(Messages::shown().isEmpty());
    }
};

QTEST_MAIN(TestLoad)
#include "test_load.moc"
