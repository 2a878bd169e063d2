// The cash books' store without windows: reference numbers counted per day
// over a whole book under the series' lock (also for two clerks at once,
// and past an entry moved from another day), amounts above zero, rows the
// cash lists must not touch, and deposits checked against what the cashier
// still holds at the moment they are written.
#include "atonce.h"
#include "tests/records/storefixture.h"

#include "cashbook/cashbookstore.h"
#include "data/connection.h"
#include "data/dberror.h"
#include "data/session.h"
#include "payments/desk/paymentstore.h"

#include <QtTest>
#include <algorithm>
#include <functional>
#include <limits>

namespace {

const QDate kDay(2027, 1, 4);  // no demo entry on that day

struct Fixture : StoreFixture {
    qint64 user = 0;
    qint64 otherSchool = 0;

    Fixture()
    {
        user = count("select min(kode) from tuser where kodesekolah = $1", {school});
        otherSchool = count("insert into tmsekolah (kodeyayasan, sekolah, idproduct) "
                            "select kodeyayasan, 'SMP Lain', 'LAIN' from tmsekolah where kode = $1 "
                            "returning kode",
                            {school});
    }

    CashBookStore store(Connection &c = Connection::instance(), qint64 ofSchool = 0) const
    {
        return CashBookStore(c, ofSchool ? ofSchool : school, year, user);
    }

    static CashEntry entry(qint64 amount, const QDate &date = kDay)
    {
        // Type and item 1: the shared bookkeeping rows.
        return {date, QStringLiteral("Belanja"), Money::rupiah(amount), qint64(1), qint64(1)};
    }

    // A cashier with money of one payment type still to hand over.
    struct Holder {
        qint64 user = 0;
        qint64 type = 0;
        qint64 target = 0;
    };
    Holder holder() const
    {
        const RowSet r = Connection::instance().query(
            "select a.kodeuser, a.kodejenispembayaran from qrsaldoakansetor a "
            "left join qrsaldosudahsetor s on s.kodesekolah = a.kodesekolah "
            "and s.kodethnpelajaran = a.kodethnpelajaran and s.kodeuser = a.kodeuser "
            "and s.kodedari = a.kodejenispembayaran "
            "where a.kodesekolah = $1 and a.kodethnpelajaran = $2 "
            "and a.saldo - coalesce(s.saldo, 0) > 100000 order by 1, 2 limit 1",
            {school, year});
        return {r.value(0, 0).toLongLong(), r.value(0, 1).toLongLong(),
                count("select min(kode) from tmjenispembayaran where kodesekolah = $1 "
                      "and not ispembayaran",
                      {school})};
    }
    CashBookStore storeOf(const Holder &h, Connection &c = Connection::instance()) const
    {
        return CashBookStore(c, school, year, h.user);
    }
    static Deposit deposit(const Holder &h, Money amount)
    {
        return {kDay, h.type, h.target, QStringLiteral("Setor Bendahara"), amount};
    }
    // School and year, as the numbers write them.
    QString keys() const { return QString::number(school) + QString::number(year); }
    static qint64 rows(const QString &table)
    {
        return count(QStringLiteral("select count(*) from %1").arg(table));
    }
};

QString tail(const QString &nota)
{
    return nota.right(4);
}

} // namespace

class TestCashBookStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    // Each book counts the day over every school, year and direction;
    // the prefix tells the kind, the school and year follow.
    void numbersPerBookAndDay()
    {
        Fixture f;
        const SavedCash in = f.store().add(CashKind::SchoolIn, f.entry(500000));
        QCOMPARE(in.number.nota, "6" + f.keys() + "0401270001");
        const SavedCash out =
            f.store(Connection::instance(), f.otherSchool).add(CashKind::SchoolOut, f.entry(7000));
        QCOMPARE(out.number.counter, 2);
        QVERIFY(out.number.nota.startsWith(QStringLiteral("6%1").arg(f.otherSchool)));

        const SavedCash t1 = f.store().add(CashKind::TreasurerIn, f.entry(1000));
        const SavedCash t2 = f.store().add(CashKind::TreasurerOut, f.entry(1000));
        QCOMPARE(t1.number.nota, "Bend9" + f.keys() + "0401270001");
        QVERIFY(t2.number.nota.startsWith("Bend8"));
        QCOMPARE(tail(t2.number.nota), "0002");
        QCOMPARE(f.store().proposal(CashKind::SchoolIn, kDay).counter, 3);
    }

    // An entry moved to another day keeps its number; the next entry of
    // the old day does not take it again.
    void movedEntryKeepsItsNumber()
    {
        Fixture f;
        const SavedCash first = f.store().add(CashKind::SchoolIn, f.entry(1000));
        const SavedCash moved =
            f.store().change(CashKind::SchoolIn, first.kode, f.entry(2000, kDay.addDays(1)));
        QCOMPARE(moved.number.nota, first.number.nota);
        QCOMPARE(f.store().proposal(CashKind::SchoolIn, kDay).counter, 2);
        const SavedCash next = f.store().add(CashKind::SchoolIn, f.entry(3000));
        QCOMPARE(tail(next.number.nota), "0002");
        QCOMPARE(tail(f.store().add(CashKind::SchoolIn, f.entry(3000, kDay.addDays(1))).number.nota), "0002");
    }

    // Two clerks save at the same instant in each book: two numbers.
    void twoClerksAtOnce_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("school cash") << int(CashKind::SchoolIn);
        QTest::newRow("treasurer") << int(CashKind::TreasurerOut);
    }
    void twoClerksAtOnce()
    {
        QFETCH(int, kind);
        Fixture f;
        Connection first(f.db.params()), second(f.db.params());
        QVERIFY(first.ping() && second.ping());
        SavedCash saved[2];
        const QList<QString> errors = runAtOnce({
            [&] { saved[0] = f.store(first).add(CashKind(kind), f.entry(1000)); },
            [&] { saved[1] = f.store(second, f.otherSchool).add(CashKind(kind), f.entry(2000)); },
        });
        QCOMPARE(errors, QList<QString>({QString(), QString()}));
        QList<qint64> counters{saved[0].number.counter, saved[1].number.counter};
        std::sort(counters.begin(), counters.end());
        QCOMPARE(counters, QList<qint64>({1, 2}));
    }

    // Each save waits for the link twice: an entry's series lock and
    // number, then its insert with COMMIT; a change or delete with BEGIN,
    // then COMMIT. The number is the one proposed, a change keeps it.
    void savesInTwoRoundTrips_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("school cash in") << int(CashKind::SchoolIn);
        QTest::newRow("school cash out") << int(CashKind::SchoolOut);
        QTest::newRow("treasurer in") << int(CashKind::TreasurerIn);
        QTest::newRow("treasurer out") << int(CashKind::TreasurerOut);
    }
    void savesInTwoRoundTrips()
    {
        QFETCH(int, kind);
        Fixture f;
        Connection c(f.db.params());
        QVERIFY(c.ping());
        CashBookStore store = f.store(c);
        QVERIFY(store.add(CashKind(kind), f.entry(1000)).refused.isEmpty());
        const CashNumber proposal = store.proposal(CashKind(kind), kDay);
        QCOMPARE(proposal.counter, 2);
        auto trips = [&c](const std::function<void()> &save) {
            const qint64 before = c.roundTrips();
            save();
            return c.roundTrips() - before;
        };
        SavedCash added, changed;
        QCOMPARE(trips([&] { added = store.add(CashKind(kind), f.entry(2000)); }), 2);
        QCOMPARE(added.number.nota, proposal.nota);
        QCOMPARE(store.entry(CashKind(kind), added.kode).nota, proposal.nota);
        const CashEntry moved = f.entry(3000, kDay.addDays(1));
        QCOMPARE(trips([&] { changed = store.change(CashKind(kind), added.kode, moved); }), 2);
        QCOMPARE(changed.kode, added.kode);
        QCOMPARE(changed.number.nota, proposal.nota);
        QCOMPARE(store.entry(CashKind(kind), added.kode).entry.amount, Money::rupiah(3000));
        bool removed = false;
        QCOMPARE(trips([&] { removed = store.remove(CashKind(kind), added.kode); }), 2);
        QVERIFY(removed);
        QVERIFY(!store.entry(CashKind(kind), added.kode).found);
    }

    // Nothing at or below zero is written.
    void amountAboveZero_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("amount");
        QTest::newRow("school, zero") << int(CashKind::SchoolIn) << qint64(0);
        QTest::newRow("school, negative") << int(CashKind::SchoolOut) << qint64(-5000);
        QTest::newRow("treasurer, zero") << int(CashKind::TreasurerIn) << qint64(0);
        QTest::newRow("treasurer, negative") << int(CashKind::TreasurerOut) << qint64(-1);
    }
    void amountAboveZero()
    {
        QFETCH(int, kind);
        QFETCH(qint64, amount);
        Fixture f;
        const qint64 before = f.rows("tpembukuan") + f.rows("tbukubendahara");
        const SavedCash saved = f.store().add(CashKind(kind), f.entry(amount));
        QCOMPARE(saved.refused, "Isi Besar");
        QCOMPARE(saved.kode, 0);
        const SavedCash kept = f.store().add(CashKind(kind), f.entry(1000));
        QCOMPARE(f.store().change(CashKind(kind), kept.kode, f.entry(amount)).refused, "Isi Besar");
        QCOMPARE(f.rows("tpembukuan") + f.rows("tbukubendahara"), before + 1);
    }

    // Changes and deletes reach only the school's own row of the list's
    // kind: never a payment row, a deposit row, another school's or the
    // other direction's.
    void untouchableRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("kind");
        QTest::newRow("payment row")
            << "select min(kode) from qrpembukuan where kodesekolah = $1 and ispembayaran"
            << int(CashKind::SchoolIn);
        QTest::newRow("deposit row")
            << "select min(kode) from tbukubendahara where kodesekolah = $1 and issetor"
            << int(CashKind::TreasurerIn);
        QTest::newRow("cash out as cash in")
            << "select min(kode) from tpembukuan where kodesekolah = $1 and not ismasuk"
            << int(CashKind::SchoolIn);
        QTest::newRow("another school's")
            << "insert into tpembukuan (kodesekolah, tgl, nota, ke, debet, ismasuk, ispembayaran) "
               "values ($1, date '2027-01-04', 'x', 1, 5, true, false) returning kode"
            << int(CashKind::SchoolIn);
    }
    void untouchableRows()
    {
        QFETCH(QString, sql);
        QFETCH(int, kind);
        Fixture f;
        const qint64 school =
            QTest::currentDataTag() == QLatin1String("another school's") ? f.otherSchool : f.school;
        const qint64 kode = f.count(sql, {school});
        QVERIFY(kode != 0);
        const QString book = isSchoolBook(CashKind(kind)) ? "qrpembukuan" : "tbukubendahara";
        const QString sum =
            QStringLiteral("select count(*)::text || '/' || sum(debet + kredit)::text from %1").arg(book);
        const QString before = Connection::instance().query(sum).scalar().toString();
        QVERIFY(!f.store().entry(CashKind(kind), kode).found);
        QCOMPARE(f.store().change(CashKind(kind), kode, f.entry(1)).kode, 0);
        QVERIFY(!f.store().remove(CashKind(kind), kode));
        QCOMPARE(Connection::instance().query(sum).scalar().toString(), before);
    }

    // A duplicate number that slips past is refused in the user's words.
    void duplicateNumberRefused()
    {
        Fixture f;
        const SavedCash saved = f.store().add(CashKind::SchoolIn, f.entry(1000));
        try {
            Connection::instance().exec(
                "insert into tpembukuan (kodesekolah, tgl, nota, ke) values ($1, $2, $3, 9)",
                {f.school, kDay, saved.number.nota});
            QFAIL("a second entry with the same number was stored");
        } catch (const DbError &e) {
            QCOMPARE(userError(e).text, "No. Referensi sudah dipakai kas lain, silakan ulangi");
        }
    }

    // All that is left may be deposited, not a Rupiah more; each deposit
    // has its own number in the treasurer's series.
    void depositUpToWhatIsLeft()
    {
        Fixture f;
        const Fixture::Holder h = f.holder();
        QVERIFY(h.user && h.type && h.target);
        CashBookStore store = f.storeOf(h);
        const Money left = store.available(h.type);
        const qint64 before = f.rows("tbukubendahara");

        QCOMPARE(store.deposit(f.deposit(h, left + Money::rupiah(1))).refused,
                 "Setor Lebih Besar Dari Saldo");
        QCOMPARE(f.rows("tbukubendahara"), before);

        const SavedDeposit a = store.deposit(f.deposit(h, left - Money::rupiah(1000)));
        const SavedDeposit b = store.deposit(f.deposit(h, Money::rupiah(1000)));
        QVERIFY(a.refused.isEmpty() && b.refused.isEmpty());
        QCOMPARE(b.available, Money());
        QCOMPARE(store.available(h.type), Money());
        QCOMPARE(QList<qint64>({a.number.counter, b.number.counter}), QList<qint64>({1, 2}));
        QCOMPARE(a.number.nota, "bend7" + QString::number(h.user) + f.keys() + "0401270001");
        QCOMPARE(f.store().add(CashKind::TreasurerIn, f.entry(5)).number.counter, 3);
        QCOMPARE(store.deposit(f.deposit(h, Money::rupiah(1))).refused, "Tidak ada saldo yang akan disetor");
        QCOMPARE(f.rows("tbukubendahara"), before + 3);
    }

    // Refused before anything is written: the placeholder rows and types
    // of the wrong kind are neither source nor target.
    void depositTypes_data()
    {
        QTest::addColumn<int>("source");  // 0: the holder's type, else that key
        QTest::addColumn<int>("target");  // 0: a bookkeeping type, -1: the holder's type, else that key
        QTest::addColumn<QString>("refused");
        QTest::newRow("placeholder source") << 1 << 0 << "Pilih Dari Keuangan";
        QTest::newRow("placeholder target") << 0 << 1 << "Pilih Ke Keuangan";
        QTest::newRow("payment type as target") << 0 << -1 << "Pilih Ke Keuangan";
    }
    void depositTypes()
    {
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(QString, refused);
        Fixture f;
        Fixture::Holder h = f.holder();
        Deposit d = f.deposit(h, Money::rupiah(1000));
        if (source)
            d.source = qint64(source);
        if (target)
            d.target = target < 0 ? h.type : qint64(target);
        const qint64 before = f.rows("tbukubendahara");
        QCOMPARE(f.storeOf(h).deposit(d).refused, refused);
        QCOMPARE(f.rows("tbukubendahara"), before);
    }

    // A deposit waits for the link twice, refused or not: the checks, the
    // locks, what is left and the number in one round trip, the insert and
    // COMMIT (or the ROLLBACK) in the second. The checks keep their order:
    // nothing left is said before a missing description, a missing
    // description before a missing amount.
    void depositChecksInTwoRoundTrips_data()
    {
        QTest::addColumn<bool>("placeholderSource");
        QTest::addColumn<bool>("typeWithNothing");   // a payment type nobody collected
        QTest::addColumn<QString>("description");
        QTest::addColumn<qint64>("overLeft");         // the amount over what is left; min: no amount
        QTest::addColumn<QString>("refused");
        const qint64 zero = std::numeric_limits<qint64>::min();
        QTest::newRow("placeholder source, no description") << true << false << "" << zero
                                                            << "Pilih Dari Keuangan";
        QTest::newRow("nothing left, no description") << false << true << "" << qint64(0)
                                                      << "Tidak ada saldo yang akan disetor";
        QTest::newRow("blank description, no amount") << false << false << "  " << zero << "Isi Keterangan";
        QTest::newRow("no amount") << false << false << "Setor" << zero << "Isi Besar Setor";
        QTest::newRow("a Rupiah over what is left") << false << false << "Setor" << qint64(1)
                                                    << "Setor Lebih Besar Dari Saldo";
        QTest::newRow("all that is left") << false << false << "Setor" << qint64(0) << "";
    }
    void depositChecksInTwoRoundTrips()
    {
        QFETCH(bool, placeholderSource);
        QFETCH(bool, typeWithNothing);
        QFETCH(QString, description);
        QFETCH(qint64, overLeft);
        QFETCH(QString, refused);
        Fixture f;
        const Fixture::Holder h = f.holder();
        Connection c(f.db.params());
        QVERIFY(c.ping());
        CashBookStore store = f.storeOf(h, c);
        const Money left = store.available(h.type);
        Deposit d = f.deposit(h, overLeft == std::numeric_limits<qint64>::min()
                                     ? Money()
                                     : left + Money::rupiah(overLeft));
        d.description = description;
        if (placeholderSource)
            d.source = qint64(1);
        if (typeWithNothing)
            d.source = f.count("insert into tmjenispembayaran (kodesekolah, jenispembayaran, ispembayaran) "
                               "values ($1, 'Belum Ditagih', true) returning kode",
                               {f.school});
        const CashNumber proposal = store.depositProposal(kDay);
        const qint64 rows = f.rows("tbukubendahara");
        const qint64 before = c.roundTrips();
        const SavedDeposit saved = store.deposit(d);
        QCOMPARE(c.roundTrips() - before, 2);
        QCOMPARE(saved.refused, refused);
        QCOMPARE(f.rows("tbukubendahara"), rows + (refused.isEmpty() ? 1 : 0));
        if (!refused.isEmpty())
            return;
        QCOMPARE(saved.number.nota, proposal.nota);
        QCOMPARE(saved.available, Money());
        QCOMPARE(f.count("select kode from tbukubendahara where nota = $1 and issetor and debet = $2",
                         {proposal.nota, left.toVariant()}),
                 saved.kode);
    }

    // The same cashier deposits from two windows at once, each more than
    // half of what is left: one goes through, the other is refused.
    void twoDepositsAtOnce()
    {
        Fixture f;
        const Fixture::Holder h = f.holder();
        const Money left = f.storeOf(h).available(h.type);
        const Money each = Money::rupiah(left.rupiah() / 2 + 1);
        Connection first(f.db.params()), second(f.db.params());
        QVERIFY(first.ping() && second.ping());
        SavedDeposit saved[2];
        const QList<QString> errors = runAtOnce({
            [&] { saved[0] = f.storeOf(h, first).deposit(f.deposit(h, each)); },
            [&] { saved[1] = f.storeOf(h, second).deposit(f.deposit(h, each)); },
        });
        QCOMPARE(errors, QList<QString>({QString(), QString()}));
        QStringList refused{saved[0].refused, saved[1].refused};
        refused.sort();
        QCOMPARE(refused, QStringList({QString(), "Setor Lebih Besar Dari Saldo"}));
        QCOMPARE(f.storeOf(h).available(h.type), left - each);
    }

    // Handing over all that is left while a settled receipt of that money
    // is cancelled: one of the two goes through, never both.
    void depositAndCancelAtOnce()
    {
        Fixture f;
        const Fixture::Holder h = f.holder();
        const qint64 receipt =
            f.count("select h.kode from tmtransaksi h where h.kodesekolah = $1 and h.kodethnpelajaran = $2 "
                    "and h.kodeuser = $3 and h.isprint and exists (select 1 from tdtransaksi d where "
                    "d.kodemtransaksi = h.kode) "
                    "and not exists (select 1 from tdtransaksi d where d.kodemtransaksi = h.kode "
                    "and d.kodejenispembayaran is distinct from $4) order by h.kode desc limit 1",
                    {f.school, f.year, h.user, h.type});
        QVERIFY(receipt != 0);
        const Money left = f.storeOf(h).available(h.type);
        Session session;
        session.school = f.school;
        session.year = f.year;
        const ReceiptOnScreen seen = CashierReads(Connection::instance(), session).receipt(receipt);
        Connection first(f.db.params()), second(f.db.params());
        QVERIFY(first.ping() && second.ping());
        SavedDeposit deposited;
        CancelledReceipt cancelled;
        const QList<QString> errors = runAtOnce({
            [&] { deposited = f.storeOf(h, first).deposit(f.deposit(h, left)); },
            [&] { cancelled = PaymentStore(second, f.school, f.year, h.user).cancel(seen); },
        });
        QCOMPARE(errors, QList<QString>({QString(), QString()}));
        if (deposited.refused.isEmpty()) {
            QCOMPARE(cancelled.refused, "Pembayaran Sudah Disetor");
        } else {
            QCOMPARE(deposited.refused, "Setor Lebih Besar Dari Saldo");
            QVERIFY(cancelled.lines > 0);
        }
        QVERIFY(f.storeOf(h).available(h.type) >= Money());
    }
};

QTEST_MAIN(TestCashBookStore)
#include "test_cashbookstore.moc"
