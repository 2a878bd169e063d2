// Records windows and stores whose connection is cut or whose server stalls:
// a master-data window tells a cut at most once and its next action works,
// a window that went unavailable comes back on "Tambah" once the server
// answers, and an import cut halfway writes nothing and goes through when
// run again.
#include "faultproxy.h"
#include "testcontext.h"
#include "testdb.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/messages.h"
#include "records/backgroundstore.h"
#include "records/importstore.h"
#include "records/umkelas.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

const QString kLost = QStringLiteral("Koneksi ke server Terputus!");

// The demo school, its windows' and stores' shared connection through a
// fault proxy with short deadlines, and a session straight to the server.
struct Outage {
    TestDb db;
    TestContext context;
    FaultProxy proxy{db.tcpParams()};
    Connection direct{db.tcpParams()};

    Outage()
    {
        db.loadDemo();
        context.useSchool(QStringLiteral("DEMO"), QStringLiteral("2026/2027"));
        ConnectionParams p = proxy.params();
        p.statementTimeoutMs = 500;
        p.connectTimeoutS = 1;
        Connection::instance().setParams(p);
    }

    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return direct.query(sql, params).scalar().toLongLong();
    }
    qint64 classes()
    {
        return count("select count(*) from tmkelas where kodesekolah = $1", {context.session().school});
    }
    std::unique_ptr<Tfmkelas> open()
    {
        auto w = std::make_unique<Tfmkelas>(context.context());
        w->show();
        if (!w->loader->wait())
            qFatal("list load did not end");
        return w;
    }
    // The server stops answering; unreachable: no session reaches it either.
    void fail(const QString &fault)
    {
        proxy.stall();
        if (fault == QLatin1String("unreachable"))
            proxy.cut();
    }
};

// The window's state and whether "Tambah" can be pressed.
// With settle, what the window shows once the events waiting are handled;
// without, what it shows at this moment.
QString look(const MasterDataWindow *w, bool settle = true)
{
    if (settle)
        QCoreApplication::processEvents();
    const char *state = w->viewState() == MasterDataWindow::ViewState::Browsing  ? "browsing"
                        : w->viewState() == MasterDataWindow::ViewState::Editing ? "editing"
                                                                                  : "unavailable";
    return QStringLiteral("%1, Tambah %2").arg(QLatin1String(state),
                                               w->addButton->isHidden()    ? "hidden"
                                               : w->addButton->isEnabled() ? "on"
                                                                           : "off");
}

void typeName(Tfmkelas *w, const QString &name)
{
    w->nameEdit->setText(name);
}

// New student numbers prefix0001... over the demo school's classes.
QList<ImportRow> sheet(const QString &prefix, int n)
{
    static const char *const classes[] = {"X IPA 1", "X IPA 2", "XI IPA 1", "XI IPS 1", "XII IPA 1"};
    QList<ImportRow> rows;
    for (int i = 1; i <= n; ++i) {
        ImportRow r;
        r.source = {QStringLiteral("siswa.xls"), i + 2, i};
        r.noinduk = prefix + QString::number(i).rightJustified(4, '0');
        r.nama = QStringLiteral("Siswa %1").arg(i);
        r.kelas = QString::fromLatin1(classes[i % 5]);
        rows.append(r);
    }
    return rows;
}

// What the message boxes told, questions left out.
QStringList toldOf()
{
    QStringList texts;
    for (const Messages::Shown &s : Messages::shown())
        if (s.kind != Messages::Kind::Confirmation)
            texts << s.text;
    return texts;
}

} // namespace

class TestOutage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
    }
    void init() { Messages::clearShown(); }

    // The session is cut under an open window; the server is still there.
    void cutUnderTheWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("told");   // by the first try
        QTest::newRow("Tambah") << "Tambah" << QStringList();
        QTest::newRow("Simpan") << "Simpan" << QStringList();
        // "Hapus" goes without the check: its transaction begins again on a
        // new session.
        QTest::newRow("Hapus") << "Hapus" << QStringList();
    }
    void cutUnderTheWindow()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, told);
        Outage o;
        auto w = o.open();
        if (action == QLatin1String("Hapus")) {
            w->add();
            typeName(w.get(), QStringLiteral("Sementara"));
            w->save();
            QVERIFY(w->rows->locate(QStringLiteral("kode"),
                                    o.count("select max(kode) from tmkelas")));
        } else if (action == QLatin1String("Simpan")) {
            w->add();
            typeName(w.get(), QStringLiteral("Baru"));
        }
        const qint64 before = o.classes();
        auto act = [&] {
            if (action == QLatin1String("Tambah"))
                w->add();
            else if (action == QLatin1String("Simpan"))
                w->save();
            else
                w->remove();
        };
        o.proxy.cut();
        act();
        QCOMPARE(toldOf(), told);
        if (!told.isEmpty()) {   // the same action again works
            QCOMPARE(o.classes(), before);
            Messages::clearShown();
            act();
            QCOMPARE(toldOf(), QStringList());
        }
        if (action == QLatin1String("Tambah")) {
            QCOMPARE(look(w.get()), QStringLiteral("editing, Tambah hidden"));
            typeName(w.get(), QStringLiteral("Baru"));
            w->save();
        }
        QCOMPARE(look(w.get()), QStringLiteral("browsing, Tambah on"));
        QCOMPARE(o.classes(), before + (action == QLatin1String("Hapus") ? -1 : 1));
        QCOMPARE(w->rows->recordCount(), o.classes());
    }

    // The check fails (the server stalls, or cannot be reached at all) when
    // the window opens or before an action; once the server is back, the
    // next "Tambah" brings the list back.
    void windowRecovers_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("fault");
        QTest::newRow("opening, unreachable") << "opening" << "unreachable";
        QTest::newRow("Tambah, stalled") << "Tambah" << "stalled";
        QTest::newRow("Simpan, unreachable") << "Simpan" << "unreachable";
    }
    void windowRecovers()
    {
        QFETCH(QString, when);
        QFETCH(QString, fault);
        Outage o;
        const qint64 before = o.classes();
        std::unique_ptr<Tfmkelas> w;
        if (when == QLatin1String("opening")) {
            o.fail(fault);
            w = std::make_unique<Tfmkelas>(o.context.context());
            w->show();
        } else {
            w = o.open();
            if (when == QLatin1String("Simpan")) {
                w->add();
                typeName(w.get(), QStringLiteral("Hilang"));
            }
            o.fail(fault);
            if (when == QLatin1String("Tambah"))
                w->add();
            else
                w->save();
        }
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), QStringList{kLost});
        QCOMPARE(look(w.get()), QStringLiteral("unavailable, Tambah on"));
        QCOMPARE(w->rows->recordCount(), 0);

        // Still down: "Tambah" says so again.
        Messages::clearShown();
        w->add();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), QStringList{kLost});
        QVERIFY(!w->loader->isRunning());
        QCOMPARE(look(w.get()), QStringLiteral("unavailable, Tambah on"));

        // Back: "Tambah" loads the list again, and nothing can be pressed twice meanwhile.
        o.proxy.release();
        Messages::clearShown();
        w->add();
        QVERIFY(w->loader->isRunning());
        // A quick load may already be over, its end still to be handled.
        QCOMPARE(look(w.get(), false), QStringLiteral("unavailable, Tambah off"));
        QVERIFY(w->loader->wait());
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(look(w.get()), QStringLiteral("browsing, Tambah on"));
        QCOMPARE(o.classes(), before);
        QCOMPARE(w->rows->recordCount(), before);

        w->add();
        typeName(w.get(), QStringLiteral("Pulih"));
        w->save();
        QCOMPARE(look(w.get()), QStringLiteral("browsing, Tambah on"));
        QCOMPARE(o.classes(), before + 1);
        QCOMPARE(w->rows->recordCount(), before + 1);
    }

    // A large import on a worker loses its connection after it has written
    // its students and before it commits: none of them, and none of their
    // placements, is there; the user reads that the connection broke, and
    // the same import run again writes all.
    void importCutHalfway()
    {
        Outage o;
        const qint64 school = o.context.session().school, year = o.context.session().year;
        const QList<ImportRow> rows = sheet(QStringLiteral("PUTUS"), 3000);
        const qint64 placements = o.count("select count(*) from tperiode");
        QWidget window;
        BackgroundLoad load(&window, nullptr, Connection::instance());
        int imported = -1;
        auto start = [&] {
            return runStoreInBackground<ImportOutcome>(
                &load, Connection::instance(),
                [school, year, rows](Connection &db) { return ImportStore(db, school, year).import(rows); },
                [](bool) {},
                [&imported](const ImportOutcome &outcome) { imported = int(outcome.created.size()); });
        };
        // Each statement takes 400 ms more: the cut lands well before COMMIT.
        // Logging in (the SCRAM exchange) takes three of those round trips,
        // more than the fixture's second to connect.
        ConnectionParams slow = Connection::instance().params();
        slow.connectTimeoutS = 5;
        Connection::instance().setParams(slow);
        o.proxy.setDelay(200);
        QVERIFY(start());
        QVERIFY(waitUntil([&] {
            return o.count("select count(*) from pg_stat_activity where datname = current_database() "
                           "and backend_xid is not null and query like 'insert into tsiswa%'") > 0;
        }));
        o.proxy.cut();
        QVERIFY(load.wait(20000));
        QCOMPARE(imported, -1);
        QCOMPARE(Messages::shownTexts(Messages::Kind::Error), QStringList{"Koneksi ke server terputus"});
        QCOMPARE(o.count("select count(*) from tsiswa where noinduk like 'PUTUS%'"), 0);
        QCOMPARE(o.count("select count(*) from tperiode"), placements);

        o.proxy.setDelay(0);
        Messages::clearShown();
        QVERIFY(start());
        QVERIFY(load.wait(20000));
        QCOMPARE(imported, 3000);
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(o.count("select count(*) from tsiswa where noinduk like 'PUTUS%'"), 3000);
        QCOMPARE(o.count("select count(*) from tperiode"), placements + 3000);
    }
};

QTEST_MAIN(TestOutage)
#include "test_outage.moc"
