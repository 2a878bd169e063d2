// The savings store without windows: numbers per student, kind and day,
// withdrawals never above the balance, refusals writing nothing, and two
// clerks at once, one of them settling a receipt from the same savings.
#include "atonce.h"
#include "tests/records/storefixture.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "data/locks.h"
#include "payments/desk/paymentstore.h"
#include "savings/savingsstore.h"

#include <QtTest>
#include <thread>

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

    // A student of another school, not this school's to credit.
    qint64 stranger() const
    {
        const qint64 other = count(
            "insert into tmsekolah (kodeyayasan, sekolah, idproduct) select kodeyayasan, 'SMA Lain', 'LAIN' "
            "from tmsekolah where kode = $1 returning kode", {school});
        return count("insert into tsiswa (kodesekolah, barcode, noinduk, nama) "
                     "values ($1, 'L1', 'L1', 'Orang Lain') returning kode", {other});
    }

    // Student s and student 10s + 2 of the school, whose numbers meet: s
    // has ten deposits on 23/11/22, so its 11th that day and the other's
    // first of 31/12/21 both read "1" s "23112211".
    static constexpr qint64 kMeeting = 7000001;
    static constexpr qint64 kMet = 10 * kMeeting + 2;
    void meetingStudents() const
    {
        for (qint64 kode : {kMeeting, kMet})
            count("insert into tsiswa (kode, kodesekolah, barcode, noinduk, nama) "
                  "values ($1, $2, $3, $3, 'Penabung') returning kode",
                  {kode, school, QStringLiteral("T%1").arg(kode)});
        count("insert into ttabungan (kodesiswa, tgl, ke, nota, ket, debet, isdebet) "
              "select $1, $2, g, '1' || $1::text || '231122' || g::text, 'Debet', 1000, true "
              "from generate_series(1, 10) g returning 1",
              {kMeeting, QDate(2022, 11, 23)});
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
        const qint64 stranger = f.stranger();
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

    // Numbers whose parts meet: the same day a century apart, and two
    // students whose code and date run into each other (student s's 11th
    // deposit of 23/11/22 and student 10s+2's first of 31/12/21 both read
    // "1" s "23112211"). Whichever is saved second passes over the stored
    // number, in its proposal and in what it stores; alone, or by two clerks
    // at once.
    void numbersNeverRepeat_data()
    {
        QTest::addColumn<QDate>("firstDay");
        QTest::addColumn<bool>("firstIsOther");   // the first movement is the other student's
        QTest::addColumn<QDate>("secondDay");
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<qint64>("secondCounter");   // when one follows the other
        const QDate day2026(2026, 12, 17), day2126(2126, 12, 17);
        const QDate nov22(2022, 11, 23), dec21(2021, 12, 31);
        QTest::newRow("17/12/2126 after 17/12/2026") << day2026 << false << day2126 << false << qint64(2);
        QTest::newRow("17/12/2026 after 17/12/2126") << day2126 << false << day2026 << false << qint64(2);
        QTest::newRow("11th of 23/11/22 after the other's first of 31/12/21")
            << dec21 << true << nov22 << false << qint64(12);
        QTest::newRow("other's first of 31/12/21 after the 11th of 23/11/22")
            << nov22 << false << dec21 << false << qint64(2);
        QTest::newRow("both students at once") << dec21 << true << nov22 << true << qint64(0);
    }
    void numbersNeverRepeat()
    {
        QFETCH(QDate, firstDay);
        QFETCH(bool, firstIsOther);
        QFETCH(QDate, secondDay);
        QFETCH(bool, atOnce);
        QFETCH(qint64, secondCounter);
        SavingsFixture f;
        f.meetingStudents();
        const qint64 s = SavingsFixture::kMeeting, other = SavingsFixture::kMet;
        const auto studentOn = [&](const QDate &day, bool isOther) {
            return isOther || day == QDate(2021, 12, 31) ? other : s;
        };
        const auto deposit = [&](qint64 student, const QDate &day, Connection &c) {
            SavingsMovement m;
            m.student = student;
            m.date = day;
            m.amount = Money::rupiah(1000);
            return f.store(c).save(m);
        };
        const qint64 firstStudent = studentOn(firstDay, firstIsOther);
        const qint64 secondStudent = studentOn(secondDay, false);
        SavedMovement first, second;
        if (atOnce) {
            Connection one(f.db.params()), two(f.db.params());
            QVERIFY(one.ping() && two.ping());
            const QList<QString> errors = runAtOnce({
                [&] { first = deposit(firstStudent, firstDay, one); },
                [&] { second = deposit(secondStudent, secondDay, two); },
            });
            QCOMPARE(errors, QList<QString>({QString(), QString()}));
        } else {
            first = deposit(firstStudent, firstDay, Connection::instance());
            const SavingsNumber proposal = f.store().proposal(secondStudent, secondDay, SavingsKind::Deposit);
            second = deposit(secondStudent, secondDay, Connection::instance());
            QCOMPARE(proposal.nota, second.nota);
            QCOMPARE(second.counter, secondCounter);
        }
        QVERIFY(first.refused.isEmpty() && second.refused.isEmpty());
        QVERIFY2(first.nota != second.nota, qPrintable(first.nota));
        for (const SavedMovement *m : {&first, &second})
            QCOMPARE(StoreFixture::count("select count(*) from ttabungan where nota = $1", {m->nota}), 1);
        // The number still says its student, kind, day and counter.
        QCOMPARE(second.nota, SavingsNumber::format(SavingsKind::Deposit, secondStudent, secondDay,
                                                    second.counter));
    }

    // One save waits for the link twice: the locks, the checks and the
    // number in the first round trip, the insert and COMMIT (or a refusal's
    // ROLLBACK) in the second. What the store refuses on its own costs none.
    void saveInTwoRoundTrips_data()
    {
        QTest::addColumn<bool>("deposit");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<bool>("stranger");
        QTest::addColumn<qint64>("trips");
        QTest::addColumn<QString>("refused");
        QTest::newRow("deposit") << true << qint64(20000) << false << qint64(2) << "";
        QTest::newRow("withdrawal of the balance") << false << qint64(50000) << false << qint64(2) << "";
        QTest::newRow("withdrawal above the balance") << false << qint64(50001) << false << qint64(2)
                                                      << "Saldo Tabungan Tidak Cukup, Saldo : Rp. 50.000";
        QTest::newRow("another school's student") << true << qint64(20000) << true << qint64(2)
                                                  << "Siswa Tidak Ditemukan";
        QTest::newRow("deposit of 0") << true << qint64(0) << false << qint64(0)
                                      << "Besar Tabungan Harus Lebih Dari Nol";
    }
    void saveInTwoRoundTrips()
    {
        QFETCH(bool, deposit);
        QFETCH(qint64, amount);
        QFETCH(bool, stranger);
        QFETCH(qint64, trips);
        QFETCH(QString, refused);
        SavingsFixture f;
        QVERIFY(f.save(SavingsKind::Deposit, 50000).refused.isEmpty());
        const qint64 who = stranger ? f.stranger() : f.student;
        const SavingsKind kind = deposit ? SavingsKind::Deposit : SavingsKind::Withdrawal;
        const SavingsNumber proposal = f.store().proposal(f.student, kDay, kind);
        Connection c(f.db.params());
        QVERIFY(c.ping());
        const qint64 before = c.roundTrips();
        const SavedMovement saved = f.save(kind, amount, c, who);
        QCOMPARE(c.roundTrips() - before, trips);
        QCOMPARE(saved.refused, refused);
        QCOMPARE(f.movements(), refused.isEmpty() ? 2 : 1);
        QCOMPARE(f.balance(), refused.isEmpty() ? 50000 + (deposit ? amount : -amount) : 50000);
        if (!refused.isEmpty())
            return;
        QCOMPARE(saved.nota, proposal.nota);
        QCOMPARE(StoreFixture::count("select kode from ttabungan where nota = $1 and ke = $2",
                                     {saved.nota, saved.counter}),
                 saved.kode);
    }

    // The number found free is taken by another student's movement while
    // the save waits for its lock: the save looks again under the lock and
    // stores the next one, in one more round trip.
    void numberTakenWhileWaitingForItsLock()
    {
        SavingsFixture f;
        f.meetingStudents();
        const QDate day(2022, 11, 23);
        const QString nota = SavingsNumber::format(SavingsKind::Deposit, SavingsFixture::kMeeting, day, 11);
        Connection other(f.db.params()), c(f.db.params());
        QVERIFY(other.ping() && c.ping());
        // The other clerk stores the meeting number under the lock every
        // savings number is stored under.
        Transaction t(other);
        Locks(other).series(QStringLiteral("nota tabungan ") + nota, QDate());
        other.exec("insert into ttabungan (kodesiswa, tgl, ke, nota, ket, debet, isdebet) "
                   "values ($1, $2, 1, $3, 'Debet', 1000, true)",
                   {SavingsFixture::kMet, QDate(2021, 12, 31), nota});
        const qint64 before = c.roundTrips();
        SavedMovement saved;
        QString error;
        std::jthread clerk([&] {
            SavingsMovement m;
            m.student = SavingsFixture::kMeeting;
            m.date = day;
            m.amount = Money::rupiah(1000);
            try {
                saved = f.store(c).save(m);
            } catch (const DbError &e) {
                error = e.message();
            }
        });
        // Committed once the save waits for the number's lock.
        QTRY_COMPARE_WITH_TIMEOUT(
            StoreFixture::count("select count(*) from pg_locks where locktype = 'advisory' and not granted "
                                "and database = (select oid from pg_database where datname = current_database())"),
            1, 20000);
        t.commit();
        clerk.join();
        QCOMPARE(error, QString());
        QVERIFY(saved.refused.isEmpty());
        QCOMPARE(saved.counter, 12);
        QCOMPARE(c.roundTrips() - before, 3);
        QCOMPARE(StoreFixture::count("select count(*) from ttabungan where nota = $1", {nota}), 1);
    }

    // Numbers stored twice before this check stay readable: the unique
    // index is on student, kind, day and counter, never on the number.
    void olderDuplicateNumbersStay()
    {
        SavingsFixture f;
        const SavedMovement saved = f.save(SavingsKind::Deposit, 10000);
        StoreFixture::count("insert into ttabungan (kodesiswa, tgl, ke, nota, ket, debet, isdebet) "
                            "values ($1, $2, 1, $3, 'Debet', 5000, true) returning kode",
                            {f.student, kDay.addYears(100), saved.nota});
        QCOMPARE(StoreFixture::count("select count(*) from ttabungan where nota = $1", {saved.nota}), 2);
        const SavedMovement next = f.save(SavingsKind::Deposit, 1000);
        QCOMPARE(next.counter, 2);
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
