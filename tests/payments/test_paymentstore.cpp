// The cashier's store without windows: receipt numbers, and monthly fees
// posted in one transaction, shared out in whole Rupiah that add up to the
// amount paid, refused without a trace when they cannot be paid, and two
// cashiers serving one student at once getting receipts of their own.
// Receipts settled once by the rule of their channel, and cancelled so that
// the savings, cash book and money to deposit read as before, unless that
// money already went to the treasurer.
#include "atonce.h"
#include "monthlyfixture.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "data/session.h"
#include "payments/desk/cashierreads.h"
#include "payments/desk/paymentstore.h"
#include "payments/desk/receiptnumber.h"

#include <QtTest>
#include <algorithm>

namespace {

// One month of a 150000 fee, posted as receipts to settle and cancel, and
// the figures a settled receipt changes.
struct ReceiptFixture : MonthlyFixture {
    ReceiptFixture() : MonthlyFixture({150000}) {}

    qint64 post(qint64 paid) const
    {
        return store().postMonthly(payment({1}, paid, 0)).receipt;
    }

    SettledReceipt settleCash(qint64 receipt, qint64 paid) const
    {
        Settlement s;
        s.receipt = receipt;
        s.paid = Money::rupiah(paid);
        return store().settle(s);
    }

    qint64 figure(const QString &sql, const QVariantList &params) const
    {
        return Money::fromVariant(Connection::instance().query(sql, params).scalar()).rupiah();
    }

    // Cancels the receipt as a window that has just read it shows it.
    CancelledReceipt cancel(qint64 receipt, Connection &c = Connection::instance()) const
    {
        return store(c).cancel(shown(receipt));
    }

    qint64 collected() const
    {
        return figure("select saldo from qrsaldoakansetor where kodesekolah = $1 and kodethnpelajaran = $2 "
                      "and kodeuser = $3 and kodejenispembayaran = $4",
                      {school, year, user, type});
    }

    qint64 cashBook() const
    {
        return figure("select saldo from qrsaldopembukuan where kodesekolah = $1 and kodethnpelajaran = $2",
                      {school, year});
    }

    // As the deposit window writes it: the cashier's money of this type to the treasurer.
    void deposit(qint64 amount) const
    {
        count("insert into tbukubendahara (kodesekolah, kodethnpelajaran, kodeuser, tgl, nota, ket, "
              "debet, kredit, ismasuk, issetor, kodedari, kodeke) "
              "values ($1, $2, $3, $4, 'bend7', 'Setor', $5, 0, true, true, $6, 1) returning kode",
              {school, year, user, kDay, double(amount), type});
    }

    // The receipt's rows: its header with each of its lines (or none).
    RowSet rows(qint64 receipt) const
    {
        return Connection::instance().query(
            "select h.kode, h.nota, h.isprint, h.dibayar, h.kodemelalui, d.kode as line, d.kodebulan, d.debet, "
            "d.ket1 from tmtransaksi h left join tdtransaksi d on d.kodemtransaksi = h.kode "
            "where h.kode = $1 order by d.kode",
            {receipt});
    }

    RowSet header(qint64 receipt) const
    {
        return Connection::instance().query(
            "select isprint, kodemelalui, dibayar, kembali, norefbank from tmtransaksi where kode = $1",
            {receipt});
    }
};

QList<qint64> numbers(const QString &text)
{
    QList<qint64> out;
    for (const QString &part : text.split(',', Qt::SkipEmptyParts))
        out << part.toLongLong();
    return out;
}

} // namespace

class TestPaymentStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    // The number and the line ids are stored: their spelling must not change.
    void receiptNumberFormat_data()
    {
        QTest::addColumn<qint64>("placement");
        QTest::addColumn<QString>("nota");
        QTest::addColumn<QString>("lineId");   // of installment 3
        QTest::newRow("placement 12") << qint64(12) << "3140324500122" << "1403245001223";
        QTest::newRow("placement 7") << qint64(7) << "3140324500072" << "1403245000723";
        QTest::newRow("placement 12345") << qint64(12345) << "31403245123452" << "14032451234523";
        QTest::newRow("placement 123456") << qint64(123456) << "314032451234562" << "140324512345623";
    }
    void receiptNumberFormat()
    {
        QFETCH(qint64, placement);
        QFETCH(QString, nota);
        QFETCH(QString, lineId);
        const ReceiptNumber number(3, QDate(2024, 3, 14), 5, placement, 2);
        QCOMPARE(number.nota(), nota);
        QCOMPARE(number.lineId(3), lineId);
    }

    // The proposal counts the placement's receipts of that day only.
    void receiptNumberCounts()
    {
        MonthlyFixture f({150000});
        PaymentStore store = f.store();
        Session session;
        session.school = f.school;
        session.year = f.year;
        CashierReads reads(Connection::instance(), session);
        const ReceiptOnScreen first = reads.receipt(f.placement, kDay, 0);
        QCOMPARE(first.counter, 1);
        QCOMPARE(first.nota, ReceiptNumber(f.school, kDay, f.year, f.placement, 1).nota());
        QVERIFY(store.postMonthly(f.payment({1}, 10000)).refused.isEmpty());
        QCOMPARE(reads.receipt(f.placement, kDay, 0).counter, 2);
        QCOMPARE(reads.receipt(f.placement, kDay.addDays(1), 0).counter, 1);
        QCOMPARE(reads.receipt(f.placement + 1, kDay, 0).counter, 1);
    }

    // fees: one item each; months by kode (1 = Juli); lines: the amounts
    // written, in order, or empty when refused.
    void money_data()
    {
        QTest::addColumn<QString>("fees");
        QTest::addColumn<qint64>("discount");   // on Juli's first item
        QTest::addColumn<QString>("months");
        QTest::addColumn<qint64>("paid");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("refused");
        QTest::newRow("discounted month paid in full")
            << "150000" << qint64(15000) << "1" << qint64(135000) << "135000" << "";
        QTest::newRow("three items") << "50000,50000,50000" << qint64(0) << "1" << qint64(100000)
                                     << "33334,33333,33333" << "";
        QTest::newRow("three months") << "50000" << qint64(0) << "1,2,3" << qint64(100000)
                                      << "33334,33333,33333" << "";
        // No line of nothing, none negative: the shares still add up.
        QTest::newRow("1 over three items") << "50000,25000,25000" << qint64(0) << "1" << qint64(1)
                                            << "1" << "";
        QTest::newRow("2 over four items") << "10000,10000,10000,10000" << qint64(0) << "1" << qint64(2)
                                           << "1,1" << "";
        QTest::newRow("1 over two months") << "50000" << qint64(0) << "1,2" << qint64(1)
                                           << "1" << "";
        QTest::newRow("items by their cost") << "50000,150000" << qint64(0) << "1" << qint64(100000)
                                             << "25000,75000" << "";
        QTest::newRow("months by what they owe") << "60000" << qint64(30000) << "1,2" << qint64(90000)
                                                 << "30000,60000" << "";
        QTest::newRow("more than owed") << "150000" << qint64(0) << "1,2" << qint64(300001) << ""
                                        << "Pembayaran Lebih Besar Dari Tagihan";
        QTest::newRow("fully discounted month") << "150000" << qint64(150000) << "1" << qint64(1000)
                                                << "" << "Tidak Ada Tagihan Bulan Juli";
        QTest::newRow("no fee") << "" << qint64(0) << "2" << qint64(1000) << ""
                                << "Tidak Ada Tagihan Bulan Agustus";
        QTest::newRow("no month") << "150000" << qint64(0) << "" << qint64(1000) << ""
                                  << "Silahkan Pilih Bulan";
        QTest::newRow("nothing paid") << "150000" << qint64(0) << "1" << qint64(0) << ""
                                      << "Isikan Besar Bayarnya";
    }
    void money()
    {
        QFETCH(QString, fees);
        QFETCH(qint64, discount);
        QFETCH(QString, months);
        QFETCH(qint64, paid);
        QFETCH(QString, lines);
        QFETCH(QString, refused);
        MonthlyFixture f(numbers(fees));
        if (discount)
            f.discount(1, discount);
        const qint64 before = f.owed(numbers(months));

        const PostedReceipt posted = f.store().postMonthly(f.payment(numbers(months), paid));
        QCOMPARE(posted.refused, refused);
        if (!refused.isEmpty()) {
            QCOMPARE(posted.receipt, 0);
            QCOMPARE(f.headers(), 0);   // not even an empty receipt
            QCOMPARE(f.owed(numbers(months)), before);
            return;
        }
        QCOMPARE(posted.counter, 1);
        QVERIFY(!posted.renumbered);
        QCOMPARE(posted.nota, ReceiptNumber(f.school, kDay, f.year, f.placement, 1).nota());
        QCOMPARE(f.amounts(posted.receipt), numbers(lines));
        QCOMPARE(posted.lines, numbers(lines).size());
        QCOMPARE(f.owed(numbers(months)), before - paid);
        const RowSet h = Connection::instance().query(
            "select nota, ke, kodesekolah, kodethnpelajaran, kodeuser, kodemelalui, isprint "
            "from tmtransaksi where kode = $1", {posted.receipt});
        QCOMPARE(h.value(0, "nota").toString(), posted.nota);
        QCOMPARE(h.value(0, "kodesekolah").toLongLong(), f.school);
        QCOMPARE(h.value(0, "kodethnpelajaran").toLongLong(), f.year);
        QCOMPARE(h.value(0, "kodeuser").toLongLong(), f.user);
        QCOMPARE(h.value(0, "kodemelalui").toLongLong(), 1);
        QVERIFY(!h.value(0, "isprint").toBool());
    }

    // The texts and ids of a line, and its installment counter across receipts.
    void lineTextsAndInstallments()
    {
        MonthlyFixture f({150000});
        const QString name = Connection::instance().query(
            "select s.nama from tperiode p join tsiswa s on s.kode = p.kodesiswa where p.kode = $1",
            {f.placement}).scalar().toString();
        PaymentStore store = f.store();
        const PostedReceipt first = store.postMonthly(f.payment({2}, 50000));
        const PostedReceipt second = store.postMonthly(f.payment({2}, 50000, 2));
        QCOMPARE(second.counter, 2);
        const RowSet line = Connection::instance().query(
            "select ket1, ket2, ket3, ket4, ket5, angsuranke, idtransaksi, kodebulan, kredit, "
            "ispembayaran, ismasuk from tdtransaksi where kodemtransaksi = $1", {second.receipt});
        QCOMPARE(line.value(0, "ket1").toString(), "Les Privat Bulan Agustus");
        QCOMPARE(line.value(0, "ket2").toString(), "Pembayaran Les A Bulan Agustus");
        QCOMPARE(line.value(0, "ket3").toString(), "Pembayaran Les Privat Oleh " + name);
        QCOMPARE(line.value(0, "ket4").toString(), "Pembayaran Les A Bulan Agustus Oleh " + name);
        QCOMPARE(line.value(0, "ket5").toString(), "Pembayaran Les Privat Bulan Agustus Oleh " + name);
        QCOMPARE(line.value(0, "angsuranke").toLongLong(), 2);
        QCOMPARE(line.value(0, "idtransaksi").toString(),
                 QStringLiteral("040127%1%2").arg(f.year).arg(f.placement, 4, 10, QChar('0')) + "22");
        QCOMPARE(line.value(0, "kodebulan").toLongLong(), 2);
        QCOMPARE(line.value(0, "kredit").toDouble(), 0.0);
        QVERIFY(line.value(0, "ispembayaran").toBool() && line.value(0, "ismasuk").toBool());
        QCOMPARE(Connection::instance().query("select angsuranke from tdtransaksi where kodemtransaksi = $1",
                                              {first.receipt}).scalar().toLongLong(), 1);
    }

    // A receipt held by this cashier takes more months; a month paid twice,
    // a paid-up month and a settled receipt are refused and write nothing.
    void reopenedReceipt()
    {
        MonthlyFixture f({150000});
        PaymentStore store = f.store();
        const PostedReceipt first = store.postMonthly(f.payment({1}, 150000));
        MonthlyPayment more = f.payment({2}, 100000);
        more.heldReceipt = first.receipt;
        const PostedReceipt added = store.postMonthly(more);
        QCOMPARE(added.receipt, first.receipt);
        QCOMPARE(added.nota, first.nota);
        QCOMPARE(f.amounts(first.receipt), QList<qint64>({150000, 100000}));

        more.paid = Money::rupiah(10000);
        QCOMPARE(store.postMonthly(more).refused, "Les Privat Bulan Agustus Sudah Bayar!");
        MonthlyPayment paidUp = f.payment({1}, 10000, 2);
        QCOMPARE(store.postMonthly(paidUp).refused, "Pembayaran Sudah Lunas");
        Connection::instance().exec("update tmtransaksi set isprint = true where kode = $1", {first.receipt});
        more.months = {3};
        QCOMPARE(store.postMonthly(more).refused, "Nota Sudah Dibayar");
        QCOMPARE(f.headers(), 1);
        QCOMPARE(f.amounts(first.receipt).size(), 2);
    }

    // Another cashier's receipt at the counter proposed: a new number.
    void counterTakenMeanwhile()
    {
        MonthlyFixture f({150000});
        const PostedReceipt theirs = f.store().postMonthly(f.payment({1}, 50000));
        const PostedReceipt mine = f.store().postMonthly(f.payment({1}, 50000));
        QVERIFY(mine.renumbered);
        QCOMPARE(mine.counter, 2);
        QCOMPARE(mine.nota, ReceiptNumber(f.school, kDay, f.year, f.placement, 2).nota());
        QVERIFY(mine.receipt != theirs.receipt);
        QCOMPARE(f.amounts(theirs.receipt), QList<qint64>({50000}));
        QCOMPARE(f.amounts(mine.receipt), QList<qint64>({50000}));
    }

    // Two cashiers post for one student at the same instant, both with the
    // number proposed to them: two receipts, each with its own line; what
    // the second may pay is what the first left.
    // The one refused is shown the receipt the other stored under the
    // number both were given.
    void twoCashiersAtOnce_data()
    {
        QTest::addColumn<qint64>("each");
        QTest::addColumn<int>("receipts");
        QTest::addColumn<QString>("refused");
        QTest::newRow("both fit") << qint64(50000) << 2 << "";
        QTest::newRow("second would overpay") << qint64(100000) << 1 << "Pembayaran Lebih Besar Dari Tagihan";
        QTest::newRow("second finds it paid") << qint64(150000) << 1 << "Pembayaran Sudah Lunas";
    }
    void twoCashiersAtOnce()
    {
        QFETCH(qint64, each);
        QFETCH(int, receipts);
        QFETCH(QString, refused);
        MonthlyFixture f({150000});
        Connection first(f.db.params()), second(f.db.params());
        QVERIFY(first.ping() && second.ping());
        PostedReceipt posted[2];
        const QList<QString> errors = runAtOnce({
            [&] { posted[0] = f.store(first).postMonthly(f.payment({1}, each)); },
            [&] { posted[1] = f.store(second).postMonthly(f.payment({1}, each)); },
        });
        QCOMPARE(errors, QList<QString>({QString(), QString()}));
        QCOMPARE(f.headers(), receipts);
        QList<qint64> counters;
        for (int i = 0; i < 2; ++i) {
            const PostedReceipt &p = posted[i];
            if (!p.refused.isEmpty()) {
                QCOMPARE(p.refused, refused);
                const PostedReceipt &stored = posted[1 - i];
                QCOMPARE(p.shown.receipt, stored.receipt);
                QCOMPARE(p.shown.nota, stored.nota);
                QCOMPARE(p.shown.total, Money::rupiah(each));
                QCOMPARE(p.shown.lines.rows, stored.shown.lines.rows);
                continue;
            }
            counters << p.counter;
            QCOMPARE(f.amounts(p.receipt), QList<qint64>({each}));
        }
        std::sort(counters.begin(), counters.end());
        QCOMPARE(counters, receipts == 2 ? QList<qint64>({1, 2}) : QList<qint64>({1}));
        QCOMPARE(f.owed({1}), 150000 - each * receipts);
    }

    // A second header of the same placement, day and counter is refused in
    // the user's words.
    void duplicateHeaderRefused()
    {
        MonthlyFixture f({150000});
        const PostedReceipt posted = f.store().postMonthly(f.payment({1}, 50000));
        try {
            Connection::instance().exec("insert into tmtransaksi (nota, kodeperiode, tgl, ke, kodesekolah) "
                                        "values ($1, $2, $3, 1, $4)",
                                        {posted.nota, f.placement, kDay, f.school});
            QFAIL("a second receipt with the same counter was stored");
        } catch (const DbError &e) {
            QCOMPARE(userError(e).text, "No. Nota sudah dipakai transaksi lain, silakan ulangi");
        }
    }

    // A receipt of 150000 settled by each channel's rule: on refusal the
    // header is left as posted.
    void settleByChannel_data()
    {
        QTest::addColumn<qint64>("channel");
        QTest::addColumn<qint64>("savings");   // balance before
        QTest::addColumn<qint64>("paid");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<qint64>("change");
        const qint64 cash = qint64(PayChannel::Cash), savings = qint64(PayChannel::Savings),
                     bank = qint64(PayChannel::BankTransfer);
        QTest::newRow("cash exact") << cash << qint64(0) << qint64(150000) << "" << "" << qint64(0);
        QTest::newRow("cash with change") << cash << qint64(0) << qint64(200000) << "" << "" << qint64(50000);
        QTest::newRow("cash one short") << cash << qint64(0) << qint64(149999) << ""
                                        << "Besar Bayar Kurang Dari Total Pembayaran" << qint64(0);
        QTest::newRow("savings exactly enough") << savings << qint64(150000) << qint64(0) << "" << ""
                                                << qint64(0);
        QTest::newRow("savings one short") << savings << qint64(149999) << qint64(0) << ""
                                           << "Saldo Tabungan Kurang Dari Total Pembayaran" << qint64(0);
        QTest::newRow("transfer") << bank << qint64(0) << qint64(999) << "TRX 01" << "" << qint64(0);
        QTest::newRow("transfer without reference") << bank << qint64(0) << qint64(0) << "  "
                                                    << "Isikan No. Ref Bank" << qint64(0);
    }
    void settleByChannel()
    {
        QFETCH(qint64, channel);
        QFETCH(qint64, savings);
        QFETCH(qint64, paid);
        QFETCH(QString, reference);
        QFETCH(QString, refused);
        QFETCH(qint64, change);
        ReceiptFixture f;
        f.setSavings(savings);
        const qint64 receipt = f.post(150000);
        Settlement s;
        s.receipt = receipt;
        s.channel = channel;
        s.paid = Money::rupiah(paid);
        s.bankReference = reference;

        const SettledReceipt settled = f.store().settle(s);
        QCOMPARE(settled.refused, refused);
        QCOMPARE(settled.settled, refused.isEmpty());
        const RowSet h = f.header(receipt);
        const bool cash = channel == qint64(PayChannel::Cash);
        QCOMPARE(h.value(0, "isprint").toBool(), refused.isEmpty());
        QCOMPARE(h.value(0, "kodemelalui").toLongLong(), refused.isEmpty() ? channel : qint64(1));
        QCOMPARE(h.value(0, "dibayar").toDouble(), refused.isEmpty() && cash ? double(paid) : 0.0);
        QCOMPARE(h.value(0, "kembali").toDouble(), double(change));
        QCOMPARE(settled.change.rupiah(), change);
        QCOMPARE(h.value(0, "norefbank").toString(), refused.isEmpty() ? reference : QString());
        const bool spent = refused.isEmpty() && channel == qint64(PayChannel::Savings);
        QCOMPARE(f.savings(), savings - (spent ? 150000 : 0));
        // The balance comes back only as read: the empty reference is refused
        // before anything is.
        if (refused == "Isikan No. Ref Bank") {
            QVERIFY(!settled.balance);
            QCOMPARE(settled.shown.receipt, 0);
        } else {
            QCOMPARE(settled.balance, Money::rupiah(f.savings()));
            QCOMPARE(settled.shown.receipt, receipt);
        }
    }

    // Settled once only; a receipt without lines, or none at all, is not settled.
    void settleOnceAndNotEmpty()
    {
        ReceiptFixture f;
        const qint64 receipt = f.post(100000);
        QVERIFY(f.settleCash(receipt, 100000).settled);
        const SettledReceipt again = f.settleCash(receipt, 300000);
        QCOMPARE(again.refused, "Nota Sudah Dibayar");
        QCOMPARE(f.header(receipt).value(0, "dibayar").toDouble(), 100000.0);

        const qint64 unpaid = f.post(1000);
        QCOMPARE(f.cancel(unpaid).lines, 1);
        QCOMPARE(f.settleCash(unpaid, 0).refused, "Belum Ada Pembayaran Pada Nota Ini");
        QCOMPARE(f.settleCash(0, 0).refused, "Belum Ada Pembayaran Pada Nota Ini");
        QVERIFY(!f.header(unpaid).value(0, "isprint").toBool());
    }

    // Cancelling a settled receipt takes its lines and payment data, and the
    // savings, the cash book and the money to deposit read as before it.
    void cancelSettled_data()
    {
        QTest::addColumn<qint64>("channel");
        QTest::newRow("cash") << qint64(PayChannel::Cash);
        QTest::newRow("savings") << qint64(PayChannel::Savings);
        QTest::newRow("transfer") << qint64(PayChannel::BankTransfer);
    }
    void cancelSettled()
    {
        QFETCH(qint64, channel);
        ReceiptFixture f;
        f.setSavings(200000);
        const qint64 receipt = f.post(150000);
        const QList<qint64> before{f.savings(), f.cashBook(), f.collected()};
        Settlement s;
        s.receipt = receipt;
        s.channel = channel;
        s.paid = Money::rupiah(200000);
        s.bankReference = "TRX 01";
        QVERIFY(f.store().settle(s).settled);
        QCOMPARE(f.collected(), before[2] + 150000);

        const CancelledReceipt cancelled = f.cancel(receipt);
        QCOMPARE(cancelled.refused, QString());
        QCOMPARE(cancelled.lines, 1);
        QVERIFY(cancelled.wasSettled);
        QCOMPARE(f.amounts(receipt), QList<qint64>());
        const RowSet h = f.header(receipt);
        QVERIFY(!h.value(0, "isprint").toBool());
        QCOMPARE(h.value(0, "dibayar").toDouble(), 0.0);
        QCOMPARE(h.value(0, "kembali").toDouble(), 0.0);
        QVERIFY(h.value(0, "norefbank").isNull());
        QCOMPARE(QList<qint64>({f.savings(), f.cashBook(), f.collected()}), before);
    }

    // Two settled receipts of 50000 and 50000 of them deposited: one may
    // still be cancelled, the other would leave the deposit uncovered.
    void cancelAfterDeposit()
    {
        ReceiptFixture f;
        const qint64 first = f.post(50000), second = f.post(50000);
        QVERIFY(f.settleCash(first, 50000).settled && f.settleCash(second, 50000).settled);
        f.deposit(50000);
        QCOMPARE(f.cancel(first).refused, QString());
        const CancelledReceipt refused = f.cancel(second);
        QCOMPARE(refused.refused, "Pembayaran Sudah Disetor");
        QCOMPARE(refused.lines, 0);
        QCOMPARE(f.amounts(second), QList<qint64>({50000}));
        QVERIFY(f.header(second).value(0, "isprint").toBool());
        QCOMPARE(f.collected(), 50000);
    }

    // "Batal" acts on the receipt as the cashier saw it. Another cashier
    // changed it since (settled it, posted into it, cancelled it, posted
    // into it again): nothing is deleted or cleared, the receipt comes back
    // as it now is, and a cancel of that goes through.
    void cancelActsOnTheReceiptSeen_data()
    {
        QTest::addColumn<bool>("settledSeen");
        QTest::addColumn<QString>("meanwhile");   // what the other cashier did, in order
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("linesNow");
        QTest::addColumn<bool>("settledNow");
        const QString paid = "Nota ini sudah dibayar sejak ditampilkan, periksa lagi";
        const QString changed = "Rincian nota berubah sejak ditampilkan, periksa lagi";
        QTest::newRow("settled since") << false << "settle" << paid << "150000,150000" << true;
        QTest::newRow("posted into since") << false << "post 3 1000" << changed << "150000,150000,1000" << false;
        QTest::newRow("cancelled since") << true << "cancel" << changed << "" << false;
        QTest::newRow("cancelled and posted again, only unsettled now")
            << true << "cancel,post 1+2 300000" << changed << "150000,150000" << false;
        QTest::newRow("cancelled and posted again, only the total differs")
            << false << "cancel,post 1 1000,post 2 1000" << changed << "1000,1000" << false;
    }
    void cancelActsOnTheReceiptSeen()
    {
        QFETCH(bool, settledSeen);
        QFETCH(QString, meanwhile);
        QFETCH(QString, refused);
        QFETCH(QString, linesNow);
        QFETCH(bool, settledNow);
        ReceiptFixture f;
        const PostedReceipt posted = f.store().postMonthly(f.payment({1, 2}, 300000, 0));
        QVERIFY(posted.refused.isEmpty());
        const qint64 receipt = posted.receipt;
        if (settledSeen)
            QVERIFY(f.settleCash(receipt, 300000).settled);
        const ReceiptOnScreen seen = f.shown(receipt);

        Connection other(f.db.params());
        for (const QString &step : meanwhile.split(',')) {
            if (step == "settle") {
                Settlement s;
                s.receipt = receipt;
                s.paid = Money::rupiah(300000);
                QVERIFY(f.store(other).settle(s).settled);
            } else if (step == "cancel") {
                QCOMPARE(f.cancel(receipt, other).refused, QString());
            } else {   // "post <months joined by +> <amount>"
                const QStringList parts = step.split(' ');
                MonthlyPayment more =
                    f.payment(numbers(QString(parts[1]).replace('+', ',')), parts[2].toLongLong(), seen.counter);
                more.heldReceipt = receipt;
                QCOMPARE(f.store(other).postMonthly(more).refused, QString());
            }
        }
        const RowSet header = f.header(receipt);

        Connection &c = Connection::instance();
        const qint64 trips = c.roundTrips();
        const CancelledReceipt cancelled = f.store().cancel(seen);
        QVERIFY(c.roundTrips() - trips <= 2);
        QCOMPARE(cancelled.refused, refused);
        QCOMPARE(cancelled.lines, 0);
        QVERIFY(!cancelled.wasSettled);
        QCOMPARE(f.amounts(receipt), numbers(linesNow));
        QCOMPARE(f.header(receipt).rows, header.rows);
        QCOMPARE(f.header(receipt).value(0, "isprint").toBool(), settledNow);
        QCOMPARE(cancelled.shown.receipt, receipt);
        QCOMPARE(cancelled.shown.settled, settledNow);
        QCOMPARE(cancelled.shown.lines.rowCount(), numbers(linesNow).size());

        const CancelledReceipt again = f.store().cancel(cancelled.shown);
        QCOMPARE(again.refused, QString());
        QCOMPARE(again.lines, numbers(linesNow).size());
        QCOMPARE(f.amounts(receipt), QList<qint64>());
        QVERIFY(!f.header(receipt).value(0, "isprint").toBool());
    }

    // What "Batal" holds is the receipt's version, not its count, total and
    // settled flag: every change below leaves those three as the cashier
    // saw them, and the cancel refuses it and writes nothing. Only read
    // again by the other cashier, the receipt is cancelled.
    void cancelHoldsTheVersionSeen_data()
    {
        QTest::addColumn<bool>("settledSeen");
        QTest::addColumn<QString>("meanwhile");   // what the other cashier did, in order
        QTest::addColumn<QString>("refused");
        const QString changed = "Rincian nota berubah sejak ditampilkan, periksa lagi";
        QTest::newRow("cancelled, another month posted and settled")
            << true << "cancel,post 2 150000,settle" << changed;
        QTest::newRow("cancelled, another month posted") << false << "cancel,post 2 150000" << changed;
        QTest::newRow("cancelled, the same month posted and settled")
            << true << "cancel,post 1 150000,settle" << changed;
        QTest::newRow("cancelled, the same month posted") << false << "cancel,post 1 150000" << changed;
        QTest::newRow("a line made another month in SQL") << false << "update 2" << changed;
        QTest::newRow("a settled line made another month in SQL") << true << "update 2" << changed;
        QTest::newRow("nothing changed") << false << "" << QString();
        QTest::newRow("nothing changed, settled") << true << "" << QString();
        QTest::newRow("read again") << false << "read" << QString();
        QTest::newRow("read again, settled") << true << "read" << QString();
    }
    void cancelHoldsTheVersionSeen()
    {
        QFETCH(bool, settledSeen);
        QFETCH(QString, meanwhile);
        QFETCH(QString, refused);
        ReceiptFixture f;
        const qint64 receipt = f.post(150000);
        if (settledSeen)
            QVERIFY(f.settleCash(receipt, 150000).settled);
        const ReceiptOnScreen seen = f.shown(receipt);
        QCOMPARE(seen.lines.rowCount(), 1);

        Connection other(f.db.params());
        Session theirs;
        theirs.school = f.school;
        theirs.year = f.year;
        for (const QString &step : meanwhile.split(',', Qt::SkipEmptyParts)) {
            const QStringList parts = step.split(' ');
            if (step == "cancel") {
                QCOMPARE(f.store(other).cancel(CashierReads(other, theirs).receipt(receipt)).refused, QString());
            } else if (step == "settle") {
                Settlement s;
                s.receipt = receipt;
                s.paid = Money::rupiah(150000);
                QVERIFY(f.store(other).settle(s).settled);
            } else if (step == "read") {
                CashierReads(other, theirs).receipt(receipt);
                CashierReads(other, theirs).receipt(f.placement, kDay, seen.counter);
            } else if (parts[0] == "post") {   // "post <month> <amount>"
                MonthlyPayment more = f.payment({parts[1].toLongLong()}, parts[2].toLongLong(), seen.counter);
                more.heldReceipt = receipt;
                QCOMPARE(f.store(other).postMonthly(more).refused, QString());
            } else {   // "update <month>": the line as if posted for that month
                QCOMPARE(other.exec("update tdtransaksi d set kodebulan = n.kode, "
                                     "ket1 = replace(d.ket1, o.bulan, n.bulan), ket2 = replace(d.ket2, o.bulan, n.bulan), "
                                     "ket4 = replace(d.ket4, o.bulan, n.bulan), ket5 = replace(d.ket5, o.bulan, n.bulan) "
                                     "from tmbulan o, tmbulan n "
                                     "where d.kodemtransaksi = $1 and o.kode = d.kodebulan and n.kode = $2",
                                     {receipt, parts[1].toLongLong()}),
                         qint64(1));
            }
        }
        const RowSet before = f.rows(receipt);

        Connection &c = Connection::instance();
        const qint64 trips = c.roundTrips();
        const CancelledReceipt cancelled = f.store().cancel(seen);
        QVERIFY(c.roundTrips() - trips <= 2);
        QCOMPARE(cancelled.refused, refused);
        const RowSet after = f.rows(receipt);
        if (refused.isEmpty()) {
            QCOMPARE(cancelled.lines, 1);
            QCOMPARE(cancelled.wasSettled, settledSeen);
            QCOMPARE(after.rowCount(), 1);   // the header only, unpaid
            QVERIFY(after.value(0, "line").isNull());
            QVERIFY(!after.value(0, "isprint").toBool());
            QCOMPARE(after.value(0, "dibayar").toDouble(), 0.0);
            QCOMPARE(cancelled.shown.lines.rowCount(), 0);
            return;
        }
        // Nothing deleted, no payment cleared; shown as it now is, which the
        // count, total and flag alone could not tell from what was seen.
        QCOMPARE(cancelled.lines, 0);
        QVERIFY(!cancelled.wasSettled);
        QCOMPARE(after.rows, before.rows);
        const ReceiptOnScreen now = f.shown(receipt);
        QCOMPARE(cancelled.shown.version, now.version);
        QVERIFY(now.version != seen.version);
        QCOMPARE(cancelled.shown.lines.rows, now.lines.rows);
        QCOMPARE(now.settled, seen.settled);
        QCOMPARE(now.lines.rowCount(), seen.lines.rowCount());
        QCOMPARE(now.total, seen.total);
    }

    // One cashier settles a receipt in cash while another cancels it as
    // shown, unsettled: one of the two goes through, never both.
    void settleAndCancelAtOnce()
    {
        ReceiptFixture f;
        const qint64 receipt = f.post(150000);
        const ReceiptOnScreen seen = f.shown(receipt);
        Connection first(f.db.params()), second(f.db.params());
        QVERIFY(first.ping() && second.ping());
        SettledReceipt settled;
        CancelledReceipt cancelled;
        Settlement s;
        s.receipt = receipt;
        s.total = seen.total;
        s.paid = Money::rupiah(300000);
        const QList<QString> errors = runAtOnce({
            [&] { settled = f.store(first).settle(s); },
            [&] { cancelled = f.store(second).cancel(seen); },
        });
        QCOMPARE(errors, QList<QString>({QString(), QString()}));
        if (settled.settled) {
            QCOMPARE(cancelled.refused, "Nota ini sudah dibayar sejak ditampilkan, periksa lagi");
            QCOMPARE(f.amounts(receipt), QList<qint64>({150000}));
            QCOMPARE(f.header(receipt).value(0, "dibayar").toDouble(), 300000.0);
        } else {
            QCOMPARE(settled.refused, "Belum Ada Pembayaran Pada Nota Ini");
            QCOMPARE(cancelled.lines, 1);
            QCOMPARE(f.amounts(receipt), QList<qint64>());
            QVERIFY(!f.header(receipt).value(0, "isprint").toBool());
        }
    }

    // What the window shows after each action is read with it: the post
    // brings back its receipt as a reopen finds it, a scan the student, the
    // balance and the next number; each action waits for the link at most
    // twice.
    void cashierActions()
    {
        ReceiptFixture f;
        f.setSavings(70000);
        Session session;
        session.school = f.school;
        session.year = f.year;
        session.user = f.user;
        Connection &c = Connection::instance();
        CashierReads reads(c, session);
        PaymentStore store = f.store();
        const QString barcode = c.query("select barcode from qrvsiswa where kode = $1", {f.placement})
                                    .scalar().toString();
        QList<qint64> trips;
        auto counted = [&](const std::function<void()> &action) {
            const qint64 before = c.roundTrips();
            action();
            trips << c.roundTrips() - before;
        };

        ScannedStudent scanned;
        counted([&] { scanned = reads.scan(barcode, kDay); });
        QVERIFY(scanned.student);
        QCOMPARE(scanned.student->placement(), f.placement);
        QCOMPARE(scanned.balance, Money::rupiah(70000));
        QCOMPARE(scanned.receipt.counter, 1);
        QCOMPARE(scanned.receipt.receipt, 0);
        QCOMPARE(scanned.receipt.nota, ReceiptNumber(f.school, kDay, f.year, f.placement, 1).nota());
        QCOMPARE(scanned.receipt.lines.rowCount(), 0);
        QCOMPARE(scanned.receipt.lines.indexOf("debet"), 3);
        QVERIFY(!reads.scan(barcode + "x", kDay).student);

        PostedReceipt posted;
        counted([&] { posted = store.postMonthly(f.payment({1, 2}, 200000)); });
        QCOMPARE(posted.shown.receipt, posted.receipt);
        QCOMPARE(posted.shown.nota, posted.nota);
        QCOMPARE(posted.shown.total, Money::rupiah(200000));
        QCOMPARE(posted.shown.lines.rowCount(), 2);
        counted([&] {
            QCOMPARE(store.postMonthly(f.payment({1}, 60000, 0)).refused, "Pembayaran Lebih Besar Dari Tagihan");
        });

        ReceiptOnScreen reopened;
        counted([&] { reopened = reads.receipt(f.placement, kDay, posted.counter); });
        QCOMPARE(reopened.receipt, posted.receipt);
        QCOMPARE(reopened.total, posted.shown.total);
        QCOMPARE(reopened.lines.rows, posted.shown.lines.rows);
        const ReceiptOnScreen next = reads.receipt(f.placement, kDay, 5);
        QCOMPARE(next.receipt, 0);
        QCOMPARE(next.counter, 2);
        QCOMPARE(reads.receipt(posted.receipt).lines.rows, posted.shown.lines.rows);

        SettledReceipt settled;
        counted([&] { settled = f.settleCash(posted.receipt, 250000); });
        QVERIFY(settled.settled);
        counted([&] { QCOMPARE(store.cancel(settled.shown).lines, 2); });
        QCOMPARE(reads.receipt(posted.receipt).lines.rowCount(), 0);
        // scan, post, refused post (its ROLLBACK), reopen, settle, cancel
        QCOMPARE(trips, QList<qint64>({1, 2, 2, 1, 2, 2}));
    }

    // Two cashiers settle one receipt at the same instant: one of them does.
    // The total the cashier saw is checked under the lock: another post
    // into the receipt since refuses the settle with the new total and the
    // receipt as read; the total seen again settles.
    void settleChecksTheTotalSeen()
    {
        ReceiptFixture f;
        const qint64 receipt = f.post(100000);
        MonthlyPayment more = f.payment({2}, 1000, 1);
        more.heldReceipt = receipt;
        QVERIFY(f.store().postMonthly(more).refused.isEmpty());
        Settlement s;
        s.receipt = receipt;
        s.total = Money::rupiah(100000);
        s.paid = Money::rupiah(150000);
        const SettledReceipt refused = f.store().settle(s);
        QCOMPARE(refused.refused, "Total nota berubah menjadi Rp 101.000, periksa lagi");
        QCOMPARE(refused.shown.total, Money::rupiah(101000));
        QCOMPARE(refused.shown.lines.rowCount(), 2);
        QCOMPARE(f.count("select count(*) from tmtransaksi where kode = $1 and isprint", {receipt}), 0);
        s.total = refused.shown.total;
        const SettledReceipt settled = f.store().settle(s);
        QVERIFY(settled.settled);
        QCOMPARE(settled.change, Money::rupiah(49000));
    }

    // The same total seen but other lines since (cancelled and posted again
    // for another month): the settle is refused with the receipt as it is,
    // and settles once the version shown is the one given.
    void settleChecksTheVersionSeen()
    {
        ReceiptFixture f;
        const qint64 receipt = f.post(150000);
        const ReceiptOnScreen seen = f.shown(receipt);
        Connection other(f.db.params());
        QCOMPARE(f.cancel(receipt, other).refused, QString());
        MonthlyPayment more = f.payment({2}, 150000, seen.counter);
        more.heldReceipt = receipt;
        QVERIFY(f.store(other).postMonthly(more).refused.isEmpty());
        Settlement s;
        s.receipt = receipt;
        s.total = seen.total;
        s.version = seen.version;
        s.paid = Money::rupiah(150000);
        const SettledReceipt refused = f.store().settle(s);
        QCOMPARE(refused.refused, "Rincian nota berubah sejak ditampilkan, periksa lagi");
        QCOMPARE(refused.shown.version, f.shown(receipt).version);
        QVERIFY(!f.header(receipt).value(0, "isprint").toBool());
        s.version = refused.shown.version;
        QVERIFY(f.store().settle(s).settled);
    }

    void twoSettlesAtOnce()
    {
        ReceiptFixture f;
        const qint64 receipt = f.post(150000);
        Connection first(f.db.params()), second(f.db.params());
        QVERIFY(first.ping() && second.ping());
        SettledReceipt settled[2];
        Settlement s;
        s.receipt = receipt;
        s.paid = Money::rupiah(150000);
        const QList<QString> errors = runAtOnce({
            [&] { settled[0] = f.store(first).settle(s); },
            [&] { settled[1] = f.store(second).settle(s); },
        });
        QCOMPARE(errors, QList<QString>({QString(), QString()}));
        QCOMPARE(int(settled[0].settled) + int(settled[1].settled), 1);
        QCOMPARE(settled[0].settled ? settled[1].refused : settled[0].refused, "Nota Sudah Dibayar");
    }
};

QTEST_MAIN(TestPaymentStore)
#include "test_paymentstore.moc"
