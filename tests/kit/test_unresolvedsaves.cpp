// A money save whose COMMIT reached no answer and whose outcome the server
// could not tell within the look-up: the program finds it out itself once
// the server answers, and meanwhile nothing lets the same money be written
// twice. Driven in the four kinds of money dialog, with the COMMIT held in
// the link past the deadline and the look-up, then let through (stored) or
// its session ended by the server (not stored).
#include "childnamed.h"
#include "faultproxy.h"
#include "testcontext.h"
#include "../payments/entryfixture.h"

#include "cashbook/cashbookstore.h"
#include "cashbook/uinputkasmasukbendahara.h"
#include "cashbook/usetorbendahara.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "kit/backgroundload.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/moneyedit.h"
#include "kit/queryhelpers.h"
#include "kit/unresolvedsaves.h"
#include "payments/desk/usukarela.h"
#include "savings/udebettabungan.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <thread>

namespace {

// The sentences are matched word for word. Where a save has a subject, they follow it after ": "
// with a small first letter, which is why the tests compare with the first letter lowered or cut
// off.
const QString kUnknown = QStringLiteral("Koneksi ke server terputus saat menyimpan; belum diketahui apakah "
                                        "data tersimpan. Program memeriksanya begitu server menjawab.");
const QString kStored = QStringLiteral("Koneksi ke server sempat terputus saat menyimpan; data tersimpan.");
const QString kNotStored = QStringLiteral("Koneksi ke server terputus saat menyimpan: data tidak tersimpan");

// The Parse message of the statement "commit" itself.
const QByteArray kCommit("\0commit\0", 8);

// One money dialog, open on the demo school, its amount box and button.
struct MoneyDialog {
    // Not owned here; Fixture::owned holds the dialog, and the pointers are valid as long as it
    // does.
    QDialog *dialog = nullptr;
    MoneyEdit *amount = nullptr;
    QPushButton *button = nullptr;
    // Counts over the fixture's direct connection, so it answers even while the program's own
    // connection is stuck. It captures the fixture and must not outlive it.
    std::function<qint64()> rows;   // what it wrote so far
};

struct Fixture : EntryFixture {
    TestContext context;
    std::unique_ptr<QDialog> owned;
    // A second connection straight to the server, past the proxy. It lets the tests read what is
    // really stored, and end sessions, while the program's link is held.
    Connection direct{db.params()};

    Fixture()
    {
        context.useSchool(QStringLiteral("DEMO"), QStringLiteral("2026/2027"));
        context.session().user = user;
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
        Messages::clearShown();
        // A short interval lets the background check notice an answer soon. Tests that must not be
        // disturbed by it raise the interval themselves.
        UnresolvedSaves::instance().setProbeIntervalMs(100);
    }
    ~Fixture()
    {
        // A test declares its proxy after the fixture, so the proxy is already gone when this
        // runs. The shared connection is pointed back at the server before the dialog and database
        // are destroyed.
        Connection::instance().setParams(db.params());
        Messages::clearResponder();
    }

    qint64 rows(const QString &sql, const QVariantList &params = {})
    {
        return direct.query(sql, params).scalar().toLongLong();
    }

    // Opens one of "entry", "savings", "cash" or, for any other word, the deposit window, and
    // fills in all but the amount. Call it before throughProxy(), so that the opening and loading
    // run over the plain connection.
    MoneyDialog open(const QString &kind)
    {
        MoneyDialog d;
        if (kind == "entry") {
            const QList<qint64> keys = addType("issukarela", QStringLiteral("Derma"), {0});
            ReceiptTarget target;
            target.placement = placement;
            target.date = kDay;
            target.counter = 1;
            auto *entry = new Tfsukarela(context.context(), target);
            owned.reset(entry);
            entry->show();
            // The lookup box is set right after this and needs the loaded list. qFatal is used
            // because QVERIFY's plain return does not fit a function with a result.
            if (!entry->backgroundLoad()->wait())
                qFatal("the dialog's load did not end");
            childNamed<LookupBox>(entry, "cxLookupComboBox1")->setKeyValue(keys[0]);
            d.amount = childNamed<MoneyEdit>(entry, "cxCurrencyEdit2");
            d.button = childNamed<QPushButton>(entry, "btnsimpan");
            // The count covers all entries of this placement, so callers compare it with the count
            // taken before the save and do not expect a fixed number.
            d.rows = [this] {
                return rows("select count(*) from tdtransaksi d join tmtransaksi h on h.kode = d.kodemtransaksi "
                            "where h.kodeperiode = $1", {placement});
            };
        } else if (kind == "savings") {
            // Savings rows hang on the student and not on the placement, so the key is looked up
            // first.
            const qint64 student = rows("select kodesiswa from tperiode where kode = $1", {placement});
            auto *movement = new Tfdebettabungan(context.context());
            owned.reset(movement);
            MovementDialog::Prepared prepared;
            prepared.student = student;
            prepared.date = QDate::currentDate();
            // The number is proposed before the window opens and handed over with the date it was
            // made for.
            prepared.number = SavingsStore(Connection::instance(), context.session())
                                  .proposal(student, prepared.date, SavingsKind::Deposit);
            movement->prepare(prepared);
            movement->show();
            d.amount = childNamed<MoneyEdit>(movement, "cxCurrencyEdit1");
            d.button = childNamed<QPushButton>(movement, "btnhapus");
            d.rows = [this, student] { return rows("select count(*) from ttabungan where kodesiswa = $1", {student}); };
        } else if (kind == "cash") {
            auto *cash = new Tfinputkasmasukbendahara(context.context());
            owned.reset(cash);
            cash->show();
            // This text is also the mark by which the row is found again, here and in
            // namesTheNumberStored.
            childNamed<QPlainTextEdit>(cash, "cxDBMemo1")->setPlainText(QStringLiteral("Sumbangan komite"));
            d.amount = childNamed<MoneyEdit>(cash, "cxDBCurrencyEdit1");
            d.button = childNamed<QPushButton>(cash, "RzBitBtn3");
            d.rows = [this] {
                return rows("select count(*) from tbukubendahara where ket = 'Sumbangan komite'");
            };
        } else {
            // Takes the largest balance that a user still holds, of at least 10000, so the 4321
            // typed later stays within what can be deposited.
            const RowSet held = direct.query(
                "select kodeuser, kodejenispembayaran from qrsaldoakansetor where kodesekolah = $1 "
                "and kodethnpelajaran = $2 and saldo >= 10000 order by saldo desc limit 1",
                {school, year});
            // The session changes to the user who holds that balance, and it must do so before the
            // window is opened and loads its data.
            context.session().user = held.value(0, 0).toLongLong();
            auto *deposit = Tfsetorbendahara::open(context.context());
            owned.reset(deposit);
            deposit->show();
            if (!deposit->backgroundLoad()->wait())
                qFatal("the window's load did not end");
            childNamed<LookupBox>(deposit, "cxLookupComboBox1")->setKeyValue(held.value(0, 1));
            auto *targets = childNamed<Dataset>(deposit, "adokeuanganke");
            // Any target will do for the test, so the first one in the list is taken.
            childNamed<LookupBox>(deposit, "cxLookupComboBox2")->setKeyValue(targets->valueAt(0, "kode"));
            d.amount = childNamed<MoneyEdit>(deposit, "cxCurrencyEdit2");
            d.button = childNamed<QPushButton>(deposit, "RzBitBtn2");
            d.rows = [this] { return rows("select count(*) from tbukubendahara where issetor"); };
        }
        d.dialog = owned.get();
        return d;
    }

    // The program's connection through the proxy, with a short look-up. The
    // deadline is what a held COMMIT runs into; it leaves room for a loaded
    // machine's first batch.
    void throughProxy(FaultProxy &proxy)
    {
        // A held COMMIT first runs into the 2500 ms deadline and then into a look-up of at most
        // 1000 ms, so a save through the held link takes seconds before it reports.
        ConnectionParams p = proxy.params();
        p.statementTimeoutMs = 2500;
        p.connectTimeoutS = 1;
        p.commitLookUpMs = 1000;
        Connection::instance().setParams(p);
    }

    // Ends the server sessions whose COMMIT the link holds back: idle in a
    // transaction that wrote.
    void endHeldSessions()
    {
        // A transaction has a backend_xid once it has written, so sessions that merely read are
        // left alone. The direct connection is active while it runs this query and does not match
        // either. Ending a session rolls its transaction back, which gives the "not stored"
        // outcome.
        direct.query("select pg_terminate_backend(pid) from pg_stat_activity "
                     "where datname = current_database() and state = 'idle in transaction' "
                     "and backend_xid is not null");
    }
};

} // namespace

class TestUnresolvedSaves : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void outcomeFoundLater_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("stored");
        // Gives eight rows, named like "entry, stored" and "deposit, not stored".
        for (const char *kind : {"entry", "savings", "cash", "deposit"})
            for (bool stored : {true, false})
                QTest::addRow("%s, %s", kind, stored ? "stored" : "not stored") << QString::fromLatin1(kind) << stored;
    }
    void outcomeFoundLater()
    {
        QFETCH(QString, kind);
        QFETCH(bool, stored);
        Fixture f;
        FaultProxy proxy(f.db.tcpParams());
        MoneyDialog d = f.open(kind);
        // Taken before the link is held; later checks are for this number or one more.
        const qint64 before = d.rows();
        f.throughProxy(proxy);
        d.amount->setFocus();
        QTest::keyClicks(d.amount, QStringLiteral("4321"));
        QVERIFY(d.button->isEnabled());

        // Armed just before the click, so that the COMMIT of this save is the one held back. The
        // statements before it pass and the server has the row in an open transaction.
        proxy.holdAt(kCommit, FaultProxy::Hold::Request);
        QTest::mouseClick(d.button, Qt::LeftButton);
        // At once, as later, the sentence names the save.
        const QStringList unknown = Messages::shownTexts(Messages::Kind::Error);
        QCOMPARE(unknown.size(), 1);
        QVERIFY2(unknown[0].endsWith(QStringLiteral(": ") + kUnknown.left(1).toLower() + kUnknown.mid(1)),
                 qPrintable(unknown[0]));
        QVERIFY(UnresolvedSaves::instance().isWaiting(Connection::instance()));
        QCOMPARE(UnresolvedSaves::instance().caption(), QStringLiteral("Memeriksa apakah data tersimpan..."));
        // Lets queued events run, so that the button has taken on the waiting state before it is
        // checked.
        QCoreApplication::processEvents();
        // While it is unknown nothing writes money on that connection.
        QVERIFY(!d.button->isEnabled());
        // A second press during the wait must do nothing; the amount still reads 4.321, which is
        // the typed 4321 with its thousands dot.
        QTest::mouseClick(d.button, Qt::LeftButton);
        QCOMPARE(d.amount->text(), QStringLiteral("4.321"));

        Messages::clearShown();
        // The two ways out of the open transaction: the COMMIT arrives and the row is stored, or
        // the session ends and the row is rolled back.
        if (stored)
            proxy.release();
        else
            f.endHeldSessions();
        // qWaitFor runs the event loop, so the timed checks can go on while the test waits, for
        // ten seconds at the most.
        QVERIFY(QTest::qWaitFor([] { return !UnresolvedSaves::instance().isWaiting(); }, 10000));
        // After the subject the window gives, the sentence.
        const QStringList told = Messages::shownTexts(stored ? Messages::Kind::Information : Messages::Kind::Error);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].endsWith((stored ? kStored : kNotStored).mid(1)), qPrintable(told[0]));
        // Counted over the direct connection, so this tests what the server holds and not what the
        // program says: one more row if stored, none if not.
        QCOMPARE(d.rows(), before + (stored ? 1 : 0));
        QVERIFY(UnresolvedSaves::instance().caption().isEmpty());

        if (!stored) {
            // Back as it was, with the amount typed.
            QVERIFY(d.button->isEnabled());
            QCOMPARE(d.amount->text(), QStringLiteral("4.321"));
            return;
        }
        if (kind == "savings" || kind == "cash") {
            // Closed as after its own save: the same number is not offered again.
            QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
            QVERIFY(!d.dialog->isVisible());
            return;
        }
        // Emptied and held as after its own save: a second press adds nothing.
        QVERIFY(d.amount->text().isEmpty());
        QVERIFY(!d.button->isEnabled());
        QTest::mouseClick(d.button, Qt::LeftButton);
        // The Space key is a second way to press the button and is tried as well as the mouse.
        d.button->setFocus();
        QTest::keyClick(d.button, Qt::Key_Space);
        QCOMPARE(d.rows(), before + 1);
    }

    // Two clerks on one day's treasurer cash in: the number the window
    // proposed is taken by the other meanwhile, so the store takes the next.
    // What the user reads of the save, at once and once the server tells,
    // names the number stored.
    void namesTheNumberStored()
    {
        Fixture f;
        FaultProxy proxy(f.db.tcpParams());
        MoneyDialog d = f.open(QStringLiteral("cash"));
        // Makes the window propose its number now, before the other clerk saves. The cast holds
        // because kind "cash" opens a cash entry dialog.
        static_cast<CashEntryDialog *>(d.dialog)->prepareNew();
        auto *reference = childNamed<QLineEdit>(d.dialog, "cxTextEdit1");
        const QString proposed = reference->text();
        QVERIFY(!proposed.isEmpty());
        // The other clerk works over the direct connection, so this save commits normally and
        // takes the proposed number.
        CashBookStore other(f.direct, f.context.session());
        const SavedCash theirs = other.add(CashKind::TreasurerIn,
                                           {QDate::currentDate(), QStringLiteral("Kas lain"), Money::rupiah(1000), {}, {}});
        QCOMPARE(theirs.number.nota, proposed);
        const QString taken = f.direct.query("select nota from tbukubendahara where ket = 'Kas lain'").scalar().toString();

        f.throughProxy(proxy);
        d.amount->setFocus();
        QTest::keyClicks(d.amount, QStringLiteral("4321"));
        proxy.holdAt(kCommit, FaultProxy::Hold::Request);
        QTest::mouseClick(d.button, Qt::LeftButton);
        const QString stored = f.direct.query("select nota from tbukubendahara where ket = 'Kas lain'").scalar().toString();
        // The other clerk's row keeps its number while the second save is under way.
        QCOMPARE(stored, taken);
        const QStringList first = Messages::shownTexts(Messages::Kind::Error);
        QCOMPARE(first.size(), 1);
        // The first message comes before the outcome is known and must already leave out the
        // proposed number, which now belongs to someone else's entry.
        QVERIFY2(!first[0].contains(proposed), qPrintable(first[0]));
        QVERIFY2(first[0].startsWith(d.dialog->windowTitle() + QStringLiteral(", ")), qPrintable(first[0]));

        Messages::clearShown();
        proxy.release();
        QVERIFY(QTest::qWaitFor([] { return !UnresolvedSaves::instance().isWaiting(); }, 10000));
        // This row becomes visible to other connections once the held COMMIT has gone through, so
        // the first message can be compared with the real number just from here on.
        const QString mine =
            f.direct.query("select nota from tbukubendahara where ket = 'Sumbangan komite'").scalar().toString();
        QVERIFY(!mine.isEmpty() && mine != proposed);
        QVERIFY2(first[0].startsWith(d.dialog->windowTitle() + QStringLiteral(", ") + mine + QStringLiteral(": ")),
                 qPrintable(first[0]));
        QCOMPARE(Messages::shownTexts(Messages::Kind::Information),
                 QStringList{d.dialog->windowTitle() + QStringLiteral(", ") + mine + QStringLiteral(": ")
                             + kStored.left(1).toLower() + kStored.mid(1)});
    }

    // Once the outcome is told, no box still tells a later save to wait for it.
    void laterSaveBoxCloses()
    {
        Fixture f;
        FaultProxy proxy(f.db.tcpParams());
        f.throughProxy(proxy);
        Connection &c = Connection::instance();
        // Inserts one school year in its own transaction, so a year that is found in the table
        // tells which save went through.
        auto insertYear = [&c](const QString &name) {
            Transaction t(c);
            c.exec("insert into tmthnpelajaran (thnpelajaran) values ($1)", {name});
            t.commit();
        };
        // With a minute between checks, the program does not find the outcome by itself while the
        // test is still setting the scene.
        UnresolvedSaves::instance().setProbeIntervalMs(60000);
        proxy.holdAt(kCommit, FaultProxy::Hold::Request);
        QVERIFY(!guardedSave(c, nullptr, SaveSubject(QStringLiteral("Tahun Pelajaran 2031/2032")),
                             [&] { insertYear(QStringLiteral("2031/2032")); }, {}));
        QVERIFY(UnresolvedSaves::instance().isWaiting(c));

        // Real boxes from here: the later save's box stays up until withdrawn.
        Messages::clearResponder();
        const QString later = QStringLiteral("Data belum disimpan: penyimpanan sebelumnya masih diperiksa. "
                                             "Simpan lagi setelah program memberi tahu hasilnya.");
        QString laterShown;
        bool leftOpen = false;
        QTimer watch;
        QElapsedTimer clock;
        clock.start();
        // The box blocks the test inside its own event loop, and this timer keeps firing there. It
        // is the one part of the test that can act while the box is up.
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The waiting box is not clicked away: the COMMIT is released and the box has to close
            // by itself. If it is still up after 15 seconds it is closed here and noted in
            // leftOpen, so the test fails and does not hang.
            if (box->text() == later) {
                laterShown = box->text();
                if (proxy.heldBytes() > 0)
                    proxy.release();   // the server tells while the box is up
                if (clock.elapsed() > 15000) {
                    leftOpen = true;
                    box->done(QMessageBox::Ok);
                }
            } else {
                box->done(QMessageBox::Ok);   // the outcome itself
            }
        });
        watch.start(50);
        // Checks become frequent again, so the release is noticed while the later save's box is
        // still showing.
        UnresolvedSaves::instance().setProbeIntervalMs(100);
        QVERIFY(!guarded([&] { insertYear(QStringLiteral("2032/2033")); }));
        watch.stop();
        QCOMPARE(laterShown, later);
        QVERIFY(!leftOpen);
        QVERIFY(!UnresolvedSaves::instance().isWaiting());
        // The later save was turned away and is not carried out afterwards on its own; the user
        // has to save again.
        QCOMPARE(f.rows("select count(*) from tmthnpelajaran where thnpelajaran = '2032/2033'"), 0);
        // The shared connection must leave the proxy before the proxy is destroyed at the end of
        // this function.
        c.setParams(f.db.params());
    }

    // Asked at its next statement: a read runs after the answer, a write
    // waits for it; the answer costs one round trip, and only then.
    void nextStatementAsksFirst()
    {
        Fixture f;
        FaultProxy proxy(f.db.tcpParams());
        // Keeps the timed check out of the way, so that the round trips counted below come from
        // the statements themselves.
        UnresolvedSaves::instance().setProbeIntervalMs(60000);
        f.throughProxy(proxy);
        Connection &c = Connection::instance();
        auto insertYear = [&c](const QString &name) {
            Transaction t(c);
            c.exec("insert into tmthnpelajaran (thnpelajaran) values ($1)", {name});
            // The witness says which row proves the save: the one in tmthnpelajaran with this
            // year's name. It is given before commit(), while the outcome is still open.
            t.witness(SaveWitness::rowWith(QStringLiteral("tmthnpelajaran"), {{"thnpelajaran", name}}));
            t.commit();
        };
        proxy.holdAt(kCommit, FaultProxy::Hold::Request);
        QVERIFY_THROWS_EXCEPTION(DbError, insertYear(QStringLiteral("2031/2032")));
        QVERIFY(c.hasUnresolvedCommit());

        // Still held: every read runs, whatever its first word; a transaction
        // is refused before it is sent, and the server refuses whatever else
        // would write.
        QCOMPARE(c.query("select 7").scalar().toInt(), 7);
        // Starts with the same word as one of the writes below, so the first word cannot be what
        // decides.
        QCOMPARE(c.query("with seven as (select 7 as v) select v from seven").scalar().toInt(), 7);
        Batch reads;
        const Batch::Handle counted = reads.add({"with y as (select * from tmthnpelajaran) select count(*) from y", {}});
        c.batch(reads);
        QVERIFY(counted.rows().scalar().toLongLong() >= 0);
        // The first entry is no SQL but a marker for the loop, which then runs insertYear. The
        // next two look like reads, yet one inserts inside a "with" and the other advances a
        // sequence.
        const QStringList writes{
            QStringLiteral("transaction"),
            QStringLiteral("with y as (insert into tmthnpelajaran (thnpelajaran) values ('2032/2033') "
                           "returning kode) select count(*) from y"),
            QStringLiteral("select nextval(pg_get_serial_sequence('tmthnpelajaran', 'kode'))"),
            QStringLiteral("insert into tmthnpelajaran (thnpelajaran) values ('2032/2033')"),
        };
        for (const QString &write : writes) {
            const qint64 sent = c.roundTrips();
            try {
                if (write == QLatin1String("transaction"))
                    insertYear(QStringLiteral("2032/2033"));
                else
                    c.query(write);
                // Reached just when no exception came, which means the write was carried out.
                QFAIL(qPrintable("a write went out while a save's outcome was unknown: " + write));
            } catch (const DbError &e) {
                // All four are refused with the same state and the same text for the user,
                // wherever the refusal was made.
                QCOMPARE(e.sqlState(), kEarlierSaveUnknown);
                QCOMPARE(userError(e).text, QStringLiteral("Data belum disimpan: penyimpanan sebelumnya masih "
                                                           "diperiksa. Simpan lagi setelah program memberi tahu "
                                                           "hasilnya."));
            }
            // A transaction is refused after the look-up, before anything of it is sent.
            if (write == QLatin1String("transaction"))
                QCOMPARE(c.roundTrips() - sent, 1);
        }
        QCOMPARE(f.rows("select count(*) from tmthnpelajaran where thnpelajaran = '2032/2033'"), 0);

        proxy.release();
        // Asks over the direct connection until the released COMMIT has arrived. The program's
        // connection is not used for this, as its next statement is the one to be measured.
        QVERIFY(QTest::qWaitFor([&] {
            return f.rows("select count(*) from tmthnpelajaran where thnpelajaran = '2031/2032'") == 1;
        }));
        Messages::clearShown();
        const qint64 before = c.roundTrips();
        QCOMPARE(c.query("select 8").scalar().toInt(), 8);
        // Two round trips: one to ask about the save and one for "select 8" itself.
        QCOMPARE(c.roundTrips() - before, 2);
        QVERIFY(!c.hasUnresolvedCommit());
        const qint64 after = c.roundTrips();
        QCOMPARE(c.query("select 9").scalar().toInt(), 9);
        // With the question settled, a statement costs its single round trip again.
        QCOMPARE(c.roundTrips() - after, 1);
        insertYear(QStringLiteral("2032/2033"));
        // The outcome is told from the event loop and not inside the statement, so the test waits
        // for the message to appear.
        QVERIFY(QTest::qWaitFor([] { return !Messages::shown().isEmpty(); }, 2000));
        QCOMPARE(Messages::shownTexts(Messages::Kind::Information), QStringList{kStored});
        // The object is shared by the whole program and would keep the long interval after this
        // test.
        UnresolvedSaves::instance().setProbeIntervalMs(100);
    }

    // At logout or exit there is no later: asked once more, and told.
    void askedOnceMoreBeforeLeaving_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::newRow("server answers") << true;
        QTest::newRow("server still silent") << false;
    }
    void askedOnceMoreBeforeLeaving()
    {
        QFETCH(bool, answers);
        Fixture f;
        FaultProxy proxy(f.db.tcpParams());
        UnresolvedSaves::instance().setProbeIntervalMs(60000);
        f.throughProxy(proxy);
        Connection &c = Connection::instance();
        proxy.holdAt(kCommit, FaultProxy::Hold::Request);
        // The lambda is called on the spot, so its Transaction has ended by the time the exception
        // is checked.
        QVERIFY_THROWS_EXCEPTION(DbError, [&c] {
            Transaction t(c);
            c.exec("insert into tmthnpelajaran (thnpelajaran) values ('2031/2032')");
            t.witness(SaveWitness::rowWith(QStringLiteral("tmthnpelajaran"), {{"thnpelajaran", "2031/2032"}}));
            t.commit();
        }());
        // The waiting save is taken up through the event loop, so events have to run before
        // isWaiting can be relied on.
        QCoreApplication::processEvents();
        QVERIFY(UnresolvedSaves::instance().isWaiting(c));
        // settleBeforeLeaving() keeps this thread busy until it has its answer or gives up, so the
        // release has to come from another thread, 300 ms after its start.
        std::thread later;
        if (answers)
            later = std::thread([&proxy] {
                QThread::msleep(300);
                proxy.release();
            });
        Messages::clearShown();
        UnresolvedSaves::instance().settleBeforeLeaving();
        // A std::thread that is still joinable when destroyed ends the program. In the silent case
        // no thread was started and there is nothing to join.
        if (later.joinable())
            later.join();
        if (answers) {
            QCOMPARE(Messages::shownTexts(Messages::Kind::Information), QStringList{kStored});
            QVERIFY(!UnresolvedSaves::instance().isWaiting());
        } else {
            // This text ends differently from kUnknown: it does not promise a later check but asks
            // the user to look at the data before saving again.
            QCOMPARE(Messages::shownTexts(Messages::Kind::Error),
                     QStringList{QStringLiteral("Koneksi ke server terputus saat menyimpan; belum diketahui "
                                                "apakah data tersimpan. Periksa datanya sebelum mengulang")});
            // After a logout the program goes on: it still finds out.
            QVERIFY(UnresolvedSaves::instance().isWaiting(c));
            // From here the check runs often, so the release below is noticed within the ten
            // seconds allowed.
            UnresolvedSaves::instance().setProbeIntervalMs(100);
            proxy.release();
            QVERIFY(QTest::qWaitFor([] { return !UnresolvedSaves::instance().isWaiting(); }, 10000));
            QCOMPARE(Messages::shownTexts(Messages::Kind::Information), QStringList{kStored});
        }
        // Nothing is told twice.
        QTest::qWait(300);
        // One message when the server answered. In the silent case two: the error at leaving and,
        // after the release, the news that the data is stored.
        QCOMPARE(Messages::shown().size(), answers ? 1 : 2);
        c.setParams(f.db.params());
        UnresolvedSaves::instance().setProbeIntervalMs(100);
    }
};

QTEST_MAIN(TestUnresolvedSaves)
#include "test_unresolvedsaves.moc"
