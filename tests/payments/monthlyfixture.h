/*
 * Sets up a monthly fee type with its items and fees in the database, and gives tests the means to
 * pay it and read back the result. The constructor picks the placement, user and fee type whose
 * keys the other methods share. Tests build a payment, hand it to a store, then compare receipts,
 * lines, arrears and savings. These are read by queries of their own, so a test does not rely on
 * the store's own answer.
 */
#pragma once
// A monthly fee type of the demo school due from one active placement, for
// the cashier's tests with and without windows.
#include "tests/records/storefixture.h"

#include "data/money.h"
#include "payments/desk/paymentstore.h"

#include <QDate>
#include <QList>
#include <algorithm>

const QDate kDay(2027, 1, 4);   // no demo receipt on that day

// A monthly type "Les Privat" of the demo school with one item per fee, due
// from one active placement of this year, whose class has a major.
struct MonthlyFixture : StoreFixture {
    qint64 placement = 0;
    qint64 user = 0;
    qint64 type = 0;

    // An empty list still creates the type, but without items or fees; EntryFixture uses it that
    // way and adds its own types.
    explicit MonthlyFixture(const QList<qint64> &fees)
    {
        // The lowest key makes the choice repeatable. The major must be set because the fee rows
        // below copy it from this placement's class.
        placement = count("select min(p.kode) from tperiode p join tskelas k on k.kode = p.kodeskelas "
                          "where p.kodesekolah = $1 and p.kodethnpelajaran = $2 and p.isaktif "
                          "and k.kodejurusan is not null",
                          {school, year});
        user = count("select min(kode) from tuser where kodesekolah = $1", {school});
        type = count("insert into tmjenispembayaran (kodesekolah, jenispembayaran, isbulanan) "
                     "values ($1, 'Les Privat', true) returning kode",
                     {school});
        for (int i = 0; i < fees.size(); ++i) {
            // Items are lettered by position, so two fees give "Les A" and "Les B".
            const qint64 item = count("insert into tmuraianpembayaran (kodesekolah, uraianpembayaran) "
                                      "values ($1, $2) returning kode",
                                      {school, QStringLiteral("Les %1").arg(QChar('A' + i))});
            // A fee is stored per class level and major, not per placement, so it also applies to
            // others in the same level and major.
            count("insert into tspembayaran (kodesekolah, kodethnpelajaran, kodekelas, kodejurusan, "
                  "kodejenispembayaran, kodeuraianpembayaran, besar) "
                  "select $1, $2, k.kodekelas, k.kodejurusan, $3, $4, $5 from tperiode p "
                  "join tskelas k on k.kode = p.kodeskelas where p.kode = $6 returning kode",
                  {school, year, type, item, double(fees[i]), placement});
        }
    }

    PaymentStore store(Connection &c = Connection::instance()) const
    {
        return PaymentStore(c, school, year, user);
    }

    // Months are numbered within the school year: 1 is July, 3 is September.
    MonthlyPayment payment(const QList<qint64> &months, qint64 paid, qint64 counter = 1) const
    {
        MonthlyPayment p;
        p.placement = placement;
        p.date = kDay;
        p.counter = counter;
        p.type = type;
        p.months = months;
        p.paid = Money::rupiah(paid);
        return p;
    }

    void discount(qint64 month, qint64 amount) const
    {
        // The discount falls on the type's item with the lowest key. At least one fee must exist,
        // as min over no rows still yields a row, with a null item.
        count("insert into tpotongan (kodeperiode, kodejenispembayaran, kodeuraianpembayaran, "
              "kodebulan, besar) select $1, $2, min(kodeuraianpembayaran), $3, $4 from tspembayaran "
              "where kodejenispembayaran = $2 returning kode",
              {placement, type, month, double(amount)});
    }

    // Sums the arrears month by month, so a month listed twice counts twice.
    qint64 owed(const QList<qint64> &months) const
    {
        qint64 sum = 0;
        for (qint64 m : months)
            sum += Money::fromVariant(Connection::instance().query(
                       "select tunggakan from qrtunggakanbulanan where kode = $1 "
                       "and kodejenispembayaran = $2 and kodebulan = $3",
                       {placement, type, m}).scalar()).rupiah();
        return sum;
    }

    // The receipt as the cashier's window reads it, by its key.
    ReceiptOnScreen shown(qint64 receipt) const
    {
        Session session;
        session.school = school;
        session.year = year;
        return CashierReads(Connection::instance(), session).receipt(receipt);
    }

    qint64 student() const
    {
        return count("select kodesiswa from tperiode where kode = $1", {placement});
    }

    qint64 savings() const
    {
        return Money::fromVariant(Connection::instance()
                                      .query("select saldo from qrsaldotabungan where kodesiswa = $1", {student()})
                                      .scalar())
            .rupiah();
    }

    // A savings deposit or withdrawal that leaves the balance at target.
    void setSavings(qint64 target) const
    {
        // From a balance of 50000 to a target of 20000 the difference is -30000: debet 0, kredit
        // 30000, isdebet false. An equal target still writes a row, with both amounts zero.
        const qint64 diff = target - savings();
        count("insert into ttabungan (kodesiswa, tgl, debet, kredit, isdebet) "
              "values ($1, $2, $3, $4, $5) returning kode",
              {student(), kDay, double(std::max<qint64>(diff, 0)), double(std::max<qint64>(-diff, 0)),
               diff >= 0});
    }

    // Counts only this placement's receipts on kDay, which starts without demo receipts.
    qint64 headers() const
    {
        return count("select count(*) from tmtransaksi where kodeperiode = $1 and tgl = $2",
                     {placement, kDay});
    }

    // The amounts of a receipt's lines in the order they were written.
    QList<qint64> amounts(qint64 receipt) const
    {
        const RowSet rows = Connection::instance().query(
            "select debet from tdtransaksi where kodemtransaksi = $1 order by kode", {receipt});
        QList<qint64> out;
        for (int i = 0; i < rows.rowCount(); ++i)
            out << Money::fromVariant(rows.value(i, 0)).rupiah();
        return out;
    }
};
