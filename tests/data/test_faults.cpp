// What the user meets when the network fails under a statement of the GUI
// thread: a stalled server is told within the deadline while the window keeps
// repainting; a save whose COMMIT answer is lost or late is told as saved, not
// saved, or unknown, as the server has it; the first action after a lost
// session works; and a cashier's statement never waits behind a report.
#include "faultproxy.h"
#include "testdb.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/guiwait.h"
#include "kit/masterdatastore.h"
#include "kit/messages.h"
#include "kit/queryhelpers.h"
#include "kit/unresolvedsaves.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QWidget>
#include <QtTest>
#include <atomic>
#include <thread>

namespace {

const QString kNotSaved = QStringLiteral("Koneksi ke server terputus saat menyimpan: data tidak tersimpan");
const QString kSaved = QStringLiteral("Koneksi ke server sempat terputus saat menyimpan; data tersimpan.");
const QString kUnknown = QStringLiteral("Koneksi ke server terputus saat menyimpan; belum diketahui apakah "
                                        "data tersimpan. Program memeriksanya begitu server menjawab.");

// What the message boxes said, as "kind: text" lines.
QStringList told()
{
    QStringList out;
    for (const Messages::Shown &s : Messages::shown())
        out << (s.kind == Messages::Kind::Information ? QStringLiteral("info: ")
                : s.kind == Messages::Kind::Error     ? QStringLiteral("error: ")
                                                      : QStringLiteral("other: "))
                   + s.text;
    return out;
}

qint64 yearsNamed(Connection &c, const QString &name)
{
    return c.query("select count(*) from tmthnpelajaran where thnpelajaran = $1", {name})
        .scalar().toLongLong();
}

bool insertYear(const QString &name)
{
    return guarded([&] {
        MasterDataStore(Connection::instance(), QStringLiteral("tmthnpelajaran"), 0)
            .insert({{QStringLiteral("thnpelajaran"), name}});
    });
}

// A window for the busy indicator to cover.
struct ShownWindow {
    QWidget window;
    ShownWindow()
    {
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

// A test database behind the fault proxy, the program's connection going
// through it with short deadlines, and a direct one to look at the rows.
struct ProxiedServer {
    TestDb db;
    FaultProxy proxy{db.tcpParams()};
    Connection direct{db.tcpParams()};

    explicit ProxiedServer(int commitLookUpMs = 0)
    {
        ConnectionParams p = proxy.params();
        p.statementTimeoutMs = 500;
        p.connectTimeoutS = 1;
        if (commitLookUpMs > 0)
            p.commitLookUpMs = commitLookUpMs;
        Connection::instance().setParams(p);
    }
};

} // namespace

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        showBusyWhileWaiting();
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
    }
    void init() { Messages::clearShown(); }

    void stalledServer_data()
    {
        QTest::addColumn<bool>("sessionOpen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("boundMs");
        // Deadline 500 ms plus 3 s for the cancel; connecting gives up after 1 s.
        QTest::newRow("waiting for an answer") << true << "Server terlalu lama menjawab, silakan ulangi" << 5000;
        QTest::newRow("connecting") << false << "Koneksi ke server terputus" << 3000;
    }
    void stalledServer()
    {
        QFETCH(bool, sessionOpen);
        QFETCH(QString, text);
        QFETCH(int, boundMs);
        TestDb db;
        FaultProxy proxy(db.tcpParams());
        ConnectionParams p = proxy.params();
        p.statementTimeoutMs = 500;
        p.connectTimeoutS = 1;
        Connection &c = Connection::instance();
        c.setParams(p);
        if (sessionOpen)
            c.query("select 1");
        QWidget window;
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);

        proxy.stall();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!guarded([&] { c.query("select 1"); }));
        const qint64 ms = clock.elapsed();
        QVERIFY2(ms < boundMs, qPrintable(QString::number(ms)));
        QCOMPARE(Messages::shownTexts(Messages::Kind::Error), QStringList{text});
        // The window was repainted with the spinning indicator all along.
        BusyIndicator *spinner = waitIndicator();
        QVERIFY(spinner);
        QCOMPARE(spinner->parentWidget(), &window);
        QVERIFY2(spinner->steps() >= int(ms - 200) / 100, qPrintable(QString::number(spinner->steps())));
        QVERIFY(spinner->isHidden());

        proxy.release();
        Messages::clearShown();
        int answer = 0;
        QVERIFY(guarded([&] { answer = c.query("select 2").scalar().toInt(); }));
        QCOMPARE(answer, 2);
        QVERIFY(Messages::shown().isEmpty());
    }

    // A save on the GUI thread whose COMMIT is cut off: before it reached
    // the server, after the server answered, or while the server still
    // works on it (a deferred check waits for a lock).
    void commitCutOff_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("saved");
        QTest::newRow("COMMIT never reached the server") << "request" << "error: " + kNotSaved << false;
        QTest::newRow("the answer to COMMIT was lost") << "answer" << "info: " + kSaved << true;
        QTest::newRow("COMMIT still at work, done soon after") << "busy, ends" << "info: " + kSaved << true;
        QTest::newRow("COMMIT still at work past the wait") << "busy" << "error: " + kUnknown << true;
    }
    void commitCutOff()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(bool, saved);
        TestDb db;
        FaultProxy proxy(db.tcpParams());
        Connection direct(db.tcpParams());
        ConnectionParams p = proxy.params();
        p.commitLookUpMs = 3000;
        Connection::instance().setParams(p);
        const bool busy = fault.startsWith(QLatin1String("busy"));
        if (busy) {
            db.ownerExec(QStringLiteral(
                "create function hold_commit() returns trigger language plpgsql as "
                "$$ begin perform pg_advisory_xact_lock(4242); return null; end $$; "
                "create constraint trigger hold_commit after insert on tmthnpelajaran "
                "deferrable initially deferred for each row execute function hold_commit();"));
            direct.query("select pg_advisory_lock(4242)");
        } else {
            // The Parse message of the statement "commit" (not "read committed").
            proxy.holdAt(QByteArray("\0commit\0", 8),
                         fault == QLatin1String("request") ? FaultProxy::Hold::Request
                                                           : FaultProxy::Hold::Answer);
        }
        std::atomic<bool> cut{false};
        std::thread watcher([&] {
            const bool ready = waitUntil([&] {
                if (!busy)
                    return proxy.heldBytes() > 0;
                return direct.query("select count(*) from pg_stat_activity where datname = current_database() "
                                    "and query = 'commit' and wait_event_type = 'Lock'")
                           .scalar().toLongLong() > 0;
            });
            if (!ready)
                return;
            proxy.cut();
            cut = true;
            if (fault == QLatin1String("busy, ends")) {
                QThread::msleep(300);
                direct.query("select pg_advisory_unlock(4242)");
            }
        });
        guarded([] {
            MasterDataStore(Connection::instance(), QStringLiteral("tmthnpelajaran"), 0)
                .insert({{QStringLiteral("thnpelajaran"), QStringLiteral("2031/2032")}});
        });
        watcher.join();
        QVERIFY(cut);
        QCOMPARE(told(), QStringList{message});
        if (fault == QLatin1String("busy"))
            direct.query("select pg_advisory_unlock(4242)");
        // The server's word stands: what was told holds (for "unknown": the
        // row arrives once the server is done with it).
        QVERIFY(waitUntil([&] { return yearsNamed(direct, "2031/2032") == (saved ? 1 : 0); }));
        QThread::msleep(100);
        QCOMPARE(yearsNamed(direct, "2031/2032"), saved ? 1 : 0);

        // The next save goes through.
        Messages::clearShown();
        QVERIFY(guarded([] {
            MasterDataStore(Connection::instance(), QStringLiteral("tmthnpelajaran"), 0)
                .insert({{QStringLiteral("thnpelajaran"), QStringLiteral("2032/2033")}});
        }));
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(yearsNamed(direct, "2032/2033"), 1);
        // An outcome left unknown was asked first by that save, and is told.
        QCoreApplication::processEvents();
        QCOMPARE(told(), fault == QLatin1String("busy") ? QStringList{"info: " + kSaved} : QStringList());
        QVERIFY(!UnresolvedSaves::instance().isWaiting());
    }

    // COMMIT sent, and no answer within the deadline: never a plain
    // "try again". The outcome is looked up on new sessions, behind the
    // indicator and its caption, until the server (or the pooler) is back.
    void commitUnanswered_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("boundMs");
        // Deadline 500 ms, 3 s for the cancel, then the look-up.
        QTest::newRow("answer held past the deadline") << "late answer" << 6000;
        QTest::newRow("pooler killed during COMMIT, back in 0.5 s") << "pooler restart" << 3000;
    }
    void commitUnanswered()
    {
        QFETCH(QString, fault);
        QFETCH(int, boundMs);
        ProxiedServer server;
        FaultProxy &proxy = server.proxy;
        Connection &direct = server.direct;
        ShownWindow shown;
        // The Parse message of the statement "commit".
        const QByteArray commit("\0commit\0", 8);
        proxy.holdAt(commit, fault == QLatin1String("frozen") ? FaultProxy::Hold::Request
                                                               : FaultProxy::Hold::Answer);
        std::thread watcher([&] {
            if (!waitUntil([&] { return proxy.heldBytes() > 0; }))
                return;
            if (fault == QLatin1String("pooler restart")) {
                proxy.restartIn(500);
            } else if (fault == QLatin1String("frozen")) {
                proxy.stall();
                QThread::msleep(6000);
                proxy.release();
            }
        });
        QElapsedTimer clock;
        clock.start();
        const bool saved = insertYear(QStringLiteral("2031/2032"));
        const qint64 ms = clock.elapsed();
        watcher.join();
        QCOMPARE(told(), QStringList{"info: " + kSaved});
        QVERIFY(saved);
        QVERIFY2(ms < boundMs, qPrintable(QString::number(ms)));
        QCOMPARE(yearsNamed(direct, "2031/2032"), 1);
        QVERIFY(waitCaptionLabel());
        QCOMPARE(waitCaptionLabel()->text(), QStringLiteral("Memeriksa apakah data tersimpan..."));
        QVERIFY(waitCaptionLabel()->isHidden());
        QVERIFY(waitIndicator() && waitIndicator()->isHidden());

        // The next save goes through, once.
        Messages::clearShown();
        QVERIFY(insertYear(QStringLiteral("2032/2033")));
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(yearsNamed(direct, "2032/2033"), 1);
    }

    // A save run as a background load's work step whose COMMIT answer was
    // lost with the link: told stored when the load ends, not at some later action.
    void backgroundSaveToldStored()
    {
        ProxiedServer server;
        FaultProxy &proxy = server.proxy;
        Connection &c = Connection::instance();
        ShownWindow shown;
        proxy.holdAt(QByteArray("\0commit\0", 8), FaultProxy::Hold::Answer);
        std::thread watcher([&] {
            if (waitUntil([&] { return proxy.heldBytes() > 0; }))
                proxy.cut();
        });
        auto *load = new BackgroundLoad(&shown.window, nullptr, c);
        load->start(LoadPlan().work([&c] {
            MasterDataStore(c, QStringLiteral("tmthnpelajaran"), 0)
                .insert({{QStringLiteral("thnpelajaran"), QStringLiteral("2031/2032")}});
            return QVariant();
        }));
        const bool ended = load->wait(15000);
        watcher.join();
        QVERIFY(ended);
        QCOMPARE(told(), QStringList{"info: " + kSaved});
        QCOMPARE(yearsNamed(server.direct, "2031/2032"), 1);
        Messages::clearShown();
        QVERIFY(insertYear(QStringLiteral("2032/2033")));
        QVERIFY(Messages::shown().isEmpty());
    }

    // A server that cannot be asked at all for the look-up time: unknown,
    // told only after the look-up time.
    void commitUnknownAfterLookUp()
    {
        ProxiedServer server(2000);
        FaultProxy &proxy = server.proxy;
        Connection &direct = server.direct;
        ShownWindow shown;
        proxy.holdAt(QByteArray("\0commit\0", 8), FaultProxy::Hold::Answer);
        std::thread watcher([&] {
            if (waitUntil([&] { return proxy.heldBytes() > 0; }))
                proxy.stall();
        });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!insertYear(QStringLiteral("2031/2032")));
        const qint64 ms = clock.elapsed();
        watcher.join();
        proxy.release();
        QCOMPARE(told(), QStringList{"error: " + kUnknown});
        // 0.5 s deadline, 3 s for the cancel, 2 s of look-up.
        QVERIFY2(ms >= 5400 && ms < 8000, qPrintable(QString::number(ms)));
        QCOMPARE(yearsNamed(direct, "2031/2032"), 1);
        // The program asks again by itself and tells what it found.
        Messages::clearShown();
        QVERIFY(QTest::qWaitFor([] { return !UnresolvedSaves::instance().isWaiting(); }, 10000));
        QCOMPARE(told(), QStringList{"info: " + kSaved});
    }

    // The first action after the session was lost while idle works: a read
    // runs again on a new session, a write begins again on one.
    void firstActionAfterLostSession_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("action");
        for (const char *fault : {"idle link cut", "server ended the session"})
            for (const char *action : {"read", "batched read", "save", "batched save"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(fault, action))) << fault << action;
    }
    void firstActionAfterLostSession()
    {
        QFETCH(QString, fault);
        QFETCH(QString, action);
        TestDb db;
        FaultProxy proxy(db.tcpParams());
        Connection direct(db.tcpParams());
        Connection &c = Connection::instance();
        c.setParams(proxy.params());
        const qint64 pid = c.query("select pg_backend_pid()").scalar().toLongLong();
        if (fault == QLatin1String("idle link cut")) {
            proxy.cut();
        } else {
            // What a restart (fast shutdown) does to every session: 57P01.
            QVERIFY(direct.query("select pg_terminate_backend($1::int)", {pid}).scalar().toBool());
            QVERIFY(waitUntil([&] {
                return direct.query("select count(*) from pg_stat_activity where pid = $1::int", {pid})
                           .scalar().toLongLong() == 0;
            }));
        }
        QThread::msleep(50);
        bool ok = false;
        if (action == QLatin1String("read")) {
            ok = guarded([&] { QCOMPARE(c.query("select 7").scalar().toInt(), 7); });
        } else if (action == QLatin1String("batched read")) {
            ok = guarded([&] {
                Batch batch;
                const Batch::Handle seven = batch.add({"select 7", {}});
                const Batch::Handle eight = batch.add({"select 8", {}});
                c.batch(batch);
                QCOMPARE(seven.rows().scalar().toInt(), 7);
                QCOMPARE(eight.rows().scalar().toInt(), 8);
            });
        } else if (action == QLatin1String("save")) {
            ok = insertYear(QStringLiteral("2031/2032"));
        } else {
            ok = guarded([&] {
                Transaction t(c, Isolation::ReadCommitted, Transaction::Begin::WithFirstBatch);
                Batch insert;
                insert.add({"insert into tmthnpelajaran (thnpelajaran) values ($1)", {"2031/2032"}});
                t.batch(insert);
                t.commit(Batch());
            });
        }
        QVERIFY(ok);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(told().join('\n')));
        if (action.contains(QLatin1String("save")))
            QCOMPARE(yearsNamed(direct, "2031/2032"), 1);
    }
};

QTEST_MAIN(TestFaults)
#include "test_faults.moc"
