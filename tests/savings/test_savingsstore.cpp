// The savings store without windows: numbers per student, kind and day,
// withdrawals never above the balance, refusals writing nothing, and two
// clerks at once, one of them settling a receipt from the same savings.
#include "atonce.h"
#include "tests/records/storefixture.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "payments/paymentstore.h"
#include "savings/savingsstore.h"

#include <QtTest>

namespace {

const QDate kDay(2027, 2, 8);   // no demo movement on that day

// An active placement of this year, in a class with a major, whose student
// has no savings yet; a monthly fee of 150,000 it can pay.
struct SavingsFixture : StoreFixture {
    qint64 placement = 0;
    qint64 student = 0;
    qint64 user = 0;
    qint64 type = 0;

    SavingsFixture()
    {
        placement = count("select min(p.kode) from tperiode p join tskelas k on k.kode = p.kodeskelas "
                          "where p.kodesekolah = $1 and p.kodethnpelajaran = $2 and p.isaktif "
                          "and k.kodejurusan is not null "
                          "and not exists (select 1 from ttabungan t where t.kodesiswa = p.kodesiswa)",
                          {school, year});
        student = count("select kodesiswa from tperiode where kode = $1", {placement});
        user = count("select min(kode) from tuser where kodesekolah = $1", {school});
    }

    SavingsStore store(Connection &c = Connection::instance()) const
    {
        return SavingsStore(c, school, user);
    }

    SavedMovement save(SavingsKind kind, qint64 amount, Connection &c = Connection::instance(),
                       qint64 who = -1) const
    {
        SavingsMovement m;
        m.kind = kind;
        m.student = who < 0 ? student : who;
        m.date = kDay;
        m.amount = Money::rupiah(amount);
        m.note = QStringLiteral("Uang saku");
        return store(c).save(m);
    }

    qint64 balance() const { return store().balance(student).rupiah(); }
    qint64 movements() const { return count("select count(*) from ttabungan where kodesiswa = $1", {student}); }

    // A posted, unsettled receipt of one month of 150,000 for the placement.
    qint64 receipt()
    {
        type = count("insert into tmjenispembayaran (kodesekolah, jenispembayaran, isbulanan) "
                     "values ($1, 'Les Privat', true) returning kode", {school});
        const qint64 item = count("insert into tmuraianpembayaran (kodesekolah, uraianpembayaran) "
                                  "values ($1, 'Les') returning kode", {school});
        count("insert into tspembayaran (kodesekolah, kodethnpelajaran, kodekelas, kodejurusan, "
              "kodejenispembayaran, kodeuraianpembayaran, besar) "
              "select $1, $2, k.kodekelas, k.kodejurusan, $3, $4, 150000 from tperiode p "
              "join tskelas k on k.kode = p.kodeskelas where p.kode = $5 returning kode",
              {school, year, type, item, placement});
        MonthlyPayment p;
        p.placement = placement;
        p.date = kDay;
        p.type = type;
        p.months = {1};
        p.paid = Money::rupiah(150000);
        return PaymentStore(Connection::instance(), school, year, user).postMonthly(p).receipt;
    }
};

} // namespace

class TestSavingsStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void numberFormat_data()
    {
        QTest::addColumn<bool>("deposit");
        QTest::addColumn<qint64>("student");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<QString>("nota");
        QTest::newRow("second deposit") << true << qint64(57) << QDate(2024, 1, 5) << qint64(2) << "1570501242";
        QTest::newRow("deposit, counter 10") << true << qint64(123) << QDate(2025, 12, 31) << qint64(10)
                                             << "112331122510";
        QTest::newRow("withdrawal, counter 10") << false << qint64(123) << QDate(2025, 12, 31) << qint64(10)
                                                << "212331122510";
    }
    void numberFormat()
    {
        QFETCH(bool, deposit);
        QFETCH(qint64, student);
        QFETCH(QDate, date);
        QFETCH(qint64, counter);
        QFETCH(QString, nota);
        QCOMPARE(SavingsNumber::format(deposit ? SavingsKind::Deposit : SavingsKind::Withdrawal, student,
                                       date, counter),
                 nota);
    }

    // Earlier deposits that day, then one movement: its number, or why it
    // was refused with nothing written.
    void movements_data()
    {
        QTest::addColumn<QList<qint64>>("deposits");
        QTest::addColumn<bool>("deposit");
        QTest::addColumn<bool>("noStudent");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("counter");   // 0: refused
        QTest::addColumn<QString>("refused");
        const QList<qint64> two{50000, 20000};
        QTest::newRow("first deposit") << QList<qint64>() << true << false << qint64(50000) << qint64(1) << "";
        QTest::newRow("second deposit") << QList<qint64>{50000} << true << false << qint64(20000) << qint64(2)
                                        << "";
        QTest::newRow("withdrawal of exactly the balance") << two << false << false << qint64(70000)
                                                           << qint64(1) << "";
        QTest::newRow("withdrawal one Rupiah short") << two << false << false << qint64(70001) << qint64(0)
                                                     << "Saldo Tabungan Tidak Cukup, Saldo : Rp. 70.000";
        QTest::newRow("deposit of 0") << QList<qint64>() << true << false << qint64(0) << qint64(0)
                                      << "Besar Tabungan Harus Lebih Dari Nol";
        QTest::newRow("negative withdrawal") << two << false << false << qint64(-5) << qint64(0)
                                             << "Besar Tabungan Harus Lebih Dari Nol";
        QTest::newRow("no student") << QList<qint64>() << true << true << qint64(50000) << qint64(0)
                                    << "Siswa Belum Dipilih";
    }
    void movements()
    {
        QFETCH(QList<qint64>, deposits);
        QFETCH(bool, deposit);
        QFETCH(bool, noStudent);
        QFETCH(qint64, amount);
        QFETCH(qint64, counter);
        QFETCH(QString, refused);
        SavingsFixture f;
        qint64 before = 0;
        for (qint64 d : deposits) {
            QVERIFY(f.save(SavingsKind::Deposit, d).refused.isEmpty());
            before += d;
        }
        const SavingsKind kind = deposit ? SavingsKind::Deposit : SavingsKind::Withdrawal;
        const SavingsNumber proposal = f.store().proposal(f.student, kDay, kind);
        const SavedMovement saved = f.save(kind, amount, Connection::instance(), noStudent ? 0 : -1);
        QCOMPARE(saved.refused, refused);
        QCOMPARE(saved.counter, counter);
        QCOMPARE(f.movements(), deposits.size() + (counter ? 1 : 0));
        const qint64 after = before + (counter ? (deposit ? amount : -amount) : 0);
        QCOMPARE(f.balance(), after);
        if (!counter)
            return;
        QCOMPARE(proposal.nota, saved.nota);
        QCOMPARE(saved.nota, SavingsNumber::format(kind, f.student, kDay, counter));
        QCOMPARE(saved.balance.rupiah(), after);
        const RowSet row = Connection::instance().query(
            "select nota, ket, debet, kredit, isdebet, kodeuser from ttabungan where kode = $1", {saved.kode});
        QCOMPARE(row.value(0, "nota").toString(), saved.nota);
        QCOMPARE(row.value(0, "ket").toString(), deposit ? QString("Debet") : QString("Uang saku"));
        QCOMPARE(row.value(0, deposit ? "debet" : "kredit").toDouble(), double(amount));
        QCOMPARE(row.value(0, deposit ? "kredit" : "debet").toDouble(), 0.0);
        QCOMPARE(row.value(0, "isdebet").toBool(), deposit);
        QCOMPARE(row.value(0, "kodeuser").toLongLong(), f.user);
    }

    // A student of another school is not this school's to credit.
    void otherSchoolsStudentRefused()
    {
        SavingsFixture f;
        const qint64 other = StoreFixture::count(
            "insert into tmsekolah (kodeyayasan, sekolah, idproduct) select kodeyayasan, 'SMA Lain', 'LAIN' "
            "from tmsekolah where kode = $1 returning kode", {f.school});
        const qint64 stranger = StoreFixture::count(
            "insert into tsiswa (kodesekolah, barcode, noinduk, nama) values ($1, 'L1', 'L1', 'Orang Lain') "
            "returning kode", {other});
        const SavedMovement saved = f.save(SavingsKind::Deposit, 10000, Connection::instance(), stranger);
        QCOMPARE(saved.refused, "Siswa Tidak Ditemukan");
        QCOMPARE(StoreFixture::count("select count(*) from ttabungan where kodesiswa = $1", {stranger}), 0);
    }

    // Two clerks record a deposit for one student on one day at once: each
    // gets a number of its own.
    void twoDepositsAtOnce()
    {
        SavingsFixture f;
        Connection first(f.db.params()), second(f.db.params());
        QVERIFY(first.ping() && second.ping());
        SavedMovement saved[2];
        const QList<QString> errors = runAtOnce({
            [&] { saved[0] = f.save(SavingsKind::Deposit, 10000, first); },
            [&] { saved[1] = f.save(SavingsKind::Deposit, 20000, second); },
        });
        QCOMPARE(errors, QList<QString>({QString(), QString()}));
        QCOMPARE(QSet<qint64>({saved[0].counter, saved[1].counter}), QSet<qint64>({1, 2}));
        QCOMPARE(f.balance(), 30000);
    }

    // The same number twice is refused by the server in the user's words.
    void duplicateNumberRefused()
    {
        SavingsFixture f;
        const SavedMovement saved = f.save(SavingsKind::Deposit, 10000);
        try {
            Connection::instance().exec("insert into ttabungan (kodesiswa, tgl, ke, nota, debet, isdebet) "
                                        "values ($1, $2, 1, $3, 5000, true)",
                                        {f.student, kDay, saved.nota});
            QFAIL("a second movement with the same number was stored");
        } catch (const DbError &e) {
            QCOMPARE(userError(e).text, "No. Referensi tabungan sudah dipakai, silakan ulangi");
        }
    }

    // A withdrawal and a receipt settled from the same savings at once:
    // whatever the order, the balance never goes below zero.
    void withdrawalAndPaymentAtOnce_data()
    {
        QTest::addColumn<qint64>("savings");
        QTest::addColumn<int>("through");   // how many of the two went through
        QTest::newRow("enough for one") << qint64(150000) << 1;
        QTest::newRow("enough for both") << qint64(250000) << 2;
    }
    void withdrawalAndPaymentAtOnce()
    {
        QFETCH(qint64, savings);
        QFETCH(int, through);
        SavingsFixture f;
        QVERIFY(f.save(SavingsKind::Deposit, savings).refused.isEmpty());
        const qint64 receipt = f.receipt();
        QVERIFY(receipt > 0);
        Connection first(f.db.params()), second(f.db.params());
        QVERIFY(first.ping() && second.ping());
        SavedMovement withdrawn;
        SettledReceipt settled;
        const QList<QString> errors = runAtOnce({
            [&] { withdrawn = f.save(SavingsKind::Withdrawal, 100000, first); },
            [&] {
                Settlement s;
                s.receipt = receipt;
                s.channel = qint64(PayChannel::Savings);
                settled = PaymentStore(second, f.school, f.year, f.user).settle(s);
            },
        });
        QCOMPARE(errors, QList<QString>({QString(), QString()}));
        QCOMPARE(int(withdrawn.refused.isEmpty()) + int(settled.settled), through);
        const qint64 spent = (withdrawn.refused.isEmpty() ? 100000 : 0) + (settled.settled ? 150000 : 0);
        QCOMPARE(f.balance(), savings - spent);
        QVERIFY(f.balance() >= 0);
    }
};

QTEST_MAIN(TestSavingsStore)
#include "test_savingsstore.moc"
