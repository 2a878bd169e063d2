#pragma once
// Installment, per-item and voluntary fee types of the demo school due from
// one placement (the monthly fixture's), for the store and dialog tests.
#include "monthlyfixture.h"

#include "payments/desk/entrystore.h"

struct EntryFixture : MonthlyFixture {
    EntryFixture() : MonthlyFixture({}) {}

    // A type of the kind (isangsuran, isperitem, issukarela) with one item
    // per fee, set for the placement's class; gives the type and its items.
    QList<qint64> addType(const QString &flag, const QString &name, const QList<qint64> &fees) const
    {
        QList<qint64> keys{count(QStringLiteral("insert into tmjenispembayaran (kodesekolah, jenispembayaran, %1) "
                                                "values ($1, $2, true) returning kode")
                                     .arg(flag),
                                 {school, name})};
        for (int i = 0; i < fees.size(); ++i) {
            keys << count("insert into tmuraianpembayaran (kodesekolah, uraianpembayaran) "
                          "values ($1, $2) returning kode",
                          {school, QStringLiteral("%1 %2").arg(name, QChar('A' + i))});
            count("insert into tspembayaran (kodesekolah, kodethnpelajaran, kodekelas, kodejurusan, "
                  "kodejenispembayaran, kodeuraianpembayaran, besar) "
                  "select $1, $2, k.kodekelas, k.kodejurusan, $3, $4, $5 from tperiode p "
                  "join tskelas k on k.kode = p.kodeskelas where p.kode = $6 returning kode",
                  {school, year, keys[0], keys.last(), double(fees[i]), placement});
        }
        return keys;
    }

    EntryStore entries(Connection &c = Connection::instance()) const
    {
        return EntryStore(c, school, year, user);
    }

    // A post on a new receipt of the day.
    EntryPayment entry(qint64 type, qint64 item, qint64 paid) const
    {
        EntryPayment p;
        p.placement = placement;
        p.date = kDay;
        p.type = type;
        p.item = item;
        p.paid = Money::rupiah(paid);
        return p;
    }

    QString studentName() const
    {
        return Connection::instance()
            .query("select s.nama from tperiode p join tsiswa s on s.kode = p.kodesiswa where p.kode = $1",
                   {placement})
            .scalar()
            .toString();
    }

    // ket1..ket5 and angsuranke of a receipt's lines, in order.
    QList<QStringList> lineTexts(qint64 receipt) const
    {
        const RowSet rows = Connection::instance().query(
            "select ket1, ket2, ket3, ket4, ket5, angsuranke from tdtransaksi where kodemtransaksi = $1 "
            "order by kode",
            {receipt});
        QList<QStringList> out;
        for (int i = 0; i < rows.rowCount(); ++i) {
            QStringList line;
            for (int c = 0; c < 6; ++c)
                line << rows.value(i, c).toString();
            out << line;
        }
        return out;
    }
};
