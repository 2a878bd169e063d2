// Students' discounts: the sheet import for a type and item (each ticked
// month of a monthly type), repeated without adding rows, with the rows it
// cannot place listed by sheet row; the list with every month; refusals
// that write nothing.
//
// tests/payments/data/potongan.xls (written by Gnumeric), rows 1-2 titles, then:
//   3  2627001  amount a formula (=50000+25000), surcharge empty
//   4  2526001  "150.000" and "2.500" as text
//   5  9999999  no such student
//   6  2627002  a negative discount
#include "entryfixture.h"
#include "testcontext.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "payments/discountstore.h"
#include "payments/uspotongansiswa.h"

#include <QListWidget>
#include <QtTest>

namespace {

const QString kSheet = QStringLiteral(ZQV_TEST_DATA "/payments/data/potongan.xls");

struct DiscountDesk : EntryFixture {
    TestContext context;
    std::unique_ptr<Tfspotongansiswa> window;
    qint64 monthly = 0;   // "Les Musik", one item of 100000

    DiscountDesk()
    {
        monthly = addType("isbulanan", "Les Musik", {100000}).first();
        context.useSchool(QStringLiteral("DEMO"), QStringLiteral("2026/2027"));
        Messages::setResponder([](const Messages::Shown &) { return QStringLiteral("yes"); });
        Messages::clearShown();
        window = std::make_unique<Tfspotongansiswa>(context.context());
        window->show();
        window->FormShow();
        load();
    }
    ~DiscountDesk() { Messages::clearResponder(); }

    void load() const
    {
        if (!window->loader->wait())
            qFatal("the list did not load");
    }

    // Chooses the type and its first item, opens the sheet and imports it.
    QString importSheet(qint64 type, bool chooseItem = true)
    {
        window->typeBox->setKeyValue(type);
        if (chooseItem)
            window->itemBox->setKeyValue(window->items->valueAt(0, "kodeuraianpembayaran"));
        load();
        if (!window->readFile(kSheet))
            qFatal("the sheet was not read");
        Messages::clearShown();
        window->importRows();
        load();
        const QList<Messages::Shown> shown = Messages::shown();
        return shown.isEmpty() ? QString() : shown.last().text;
    }

    qint64 rows(qint64 type) const
    {
        return count("select count(*) from tpotongan where kodejenispembayaran = $1", {type});
    }

    QString amounts(const QString &noinduk, qint64 type) const
    {
        const RowSet r = Connection::instance().query(
            "select min(t.besar), max(t.besar), min(t.tambahan), max(t.tambahan) from tpotongan t "
            "join tperiode p on p.kode = t.kodeperiode join tsiswa s on s.kode = p.kodesiswa "
            "where s.noinduk = $1 and t.kodejenispembayaran = $2",
            {noinduk, type});
        QStringList out;
        for (int c = 0; c < 4; ++c)
            out << QString::number(r.value(0, c).toDouble());
        return out.join(' ');
    }
};

} // namespace

class TestDiscounts : public QObject {
    Q_OBJECT
private slots:
    void amountsOfTheSheet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("amount");
        QTest::newRow("empty") << "" << true << 0.0;
        QTest::newRow("plain") << "9002" << true << 9002.0;
        QTest::newRow("thousands") << "1.250.000" << true << 1250000.0;
        QTest::newRow("decimals") << "2,5" << true << 2.5;
        QTest::newRow("words") << "lima ribu" << false << 0.0;
    }
    void amountsOfTheSheet()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, amount);
        double got = -1;
        QCOMPARE(DiscountStore::parseAmount(text, &got), ok);
        if (ok)
            QCOMPARE(got, amount);
    }

    // Two students x twelve months; a second import changes the same rows.
    void monthlyImportTwice()
    {
        DiscountDesk d;
        QCOMPARE(d.window->monthList->count(), 12);
        for (int run = 0; run < 2; ++run) {
            const QString report = d.importSheet(d.monthly);
            QVERIFY2(report.startsWith("Proses Selesai\n2 baris ditulis, 2 baris dilewati."), qPrintable(report));
            QVERIFY(report.contains("Baris 5: No. Induk tidak ada"));
            QVERIFY(report.contains("Baris 6: besar kurang dari 0"));
            QCOMPARE(d.rows(d.monthly), qint64(24));
        }
        QCOMPARE(d.amounts("2627001", d.monthly), "75000 75000 0 0");
        QCOMPARE(d.amounts("2526001", d.monthly), "150000 150000 2500 2500");
        QCOMPARE(d.window->list->recordCount(), 24);   // Juli to Juni
        QCOMPARE(d.window->sheetRows->recordCount(), 0);
    }

    // A type that is not monthly gets month 0, and the list shows it.
    void otherTypeMonthZero()
    {
        DiscountDesk d;
        const qint64 type = d.addType("isperitem", "Buku", {150000}).first();
        d.window->FormShow();
        d.load();
        d.importSheet(type);
        QCOMPARE(d.count("select count(*) from tpotongan where kodejenispembayaran = $1 and kodebulan = 0",
                         {type}),
                 qint64(2));
        QCOMPARE(d.window->list->recordCount(), 2);
    }

    // Without an item (or with the "-" type) nothing is written.
    void needsTypeAndItem()
    {
        DiscountDesk d;
        QCOMPARE(d.importSheet(d.monthly, false), "Silahkan Pilih Uraian Pembayaran");
        QCOMPARE(d.importSheet(1), "Silahkan Pilih Jenis Pembayaran");
        QCOMPARE(d.rows(d.monthly), qint64(0));
    }
};

QTEST_MAIN(TestDiscounts)
#include "test_discounts.moc"
