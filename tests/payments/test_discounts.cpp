// Students' discounts: the sheet import for a type and item (each ticked
// month of a monthly type), repeated without adding rows, with the rows it
// cannot place listed by file and row; amounts read as whole Rupiah, in the
// sheet and in "Edit Potongan" alike; rows written for what was already paid
// named; the list with every month; refusals that write nothing; an edit
// or removal whose COMMIT answer was lost told as the server has it, and a
// change whose outcome the server tells late.
//
// tests/payments/data/potongan.xls (written by Gnumeric), rows 1-2 titles, then:
//   3  2627001  amount a formula (=50000+25000), surcharge empty
//   4  2526001  "150.000" and "2.500" as text
//   5  9999999  no such student
//   6  2627002  a negative discount
#include "childnamed.h"
#include "entryfixture.h"
#include "faultproxy.h"
#include "storedlater.h"
#include "testcontext.h"

#include "data/dataset.h"
#include "data/dberror.h"
#include "kit/backgroundload.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/modal.h"
#include "payments/setup/discountstore.h"
#include "payments/setup/uspotongansiswa.h"
#include "kit/moneyedit.h"
#include "kit/dbgrideh.h"
#include "xlsbuilder.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

namespace {

const QString kSheet = QStringLiteral(ZQV_TEST_DATA "/payments/data/potongan.xls");

constexpr qint64 kJuli = 1, kAgustus = 2, kJuni = 12;   // tmbulan keys

// A line paid before the import: for item A or B of the type, in a month
// (0 for a type that is not monthly).
struct Paid {
    int item;
    qint64 month;
    qint64 amount;
};

QString rupiah(qint64 amount)
{
    return QLocale().toCurrencyString(double(amount), QString(), 0);
}

struct DiscountDesk : EntryFixture {
    TestContext context;
    QTemporaryDir folder;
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

    // A sheet of these rows (B: No. Induk, E: Potongan, F: Tambahan; a double
    // is a number cell) from row 3, in the test's own folder.
    QString sheet(const QString &name, const QList<QVariantList> &rows)
    {
        QList<QVariantList> all{{QVariant(), "Potongan Siswa"}, {QVariant(), "No. Induk", "Nama", "Kelas",
                                                                 "Potongan", "Tambahan"}};
        for (const QVariantList &r : rows)
            all << QVariantList{QVariant(), r.value(0), "Siswa", "X", r.value(1), r.value(2)};
        const QString path = folder.filePath(name);
        if (!XlsBuilder::write(path, XlsBuilder::sheet(all)))
            qFatal("the sheet was not written");
        return path;
    }

    // Chooses the type and its first item, opens the sheets and imports them.
    QString importSheet(qint64 type, bool chooseItem = true, const QStringList &files = {kSheet})
    {
        window->typeBox->setKeyValue(type);
        if (chooseItem)
            window->itemBox->setKeyValue(window->items->valueAt(0, "kodeuraianpembayaran"));
        load();
        for (const QString &file : files)
            if (!window->readFile(file))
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

Q_DECLARE_METATYPE(QList<Paid>)

class TestDiscounts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }   // amounts shown as under id_ID

    // An amount of the sheet or of "Edit Potongan": whole Rupiah, 0 or more.
    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("refused");
        const QString unclear = QStringLiteral("Potongan \"%1\" bukan besar Rupiah yang jelas");
        QTest::newRow("empty") << "" << qint64(0) << "";
        QTest::newRow("plain") << "9002" << qint64(9002) << "";
        QTest::newRow("thousands") << "1.250.000" << qint64(1250000) << "";
        QTest::newRow("Rupiah and cents") << "Rp 150.000,00" << qint64(150000) << "";
        QTest::newRow("fraction") << "2,5" << qint64(0) << unclear.arg("2,5");
        QTest::newRow("point as decimals") << "1234.5" << qint64(0) << unclear.arg("1234.5");
        QTest::newRow("nan") << "nan" << qint64(0) << unclear.arg("nan");
        QTest::newRow("inf") << "inf" << qint64(0) << unclear.arg("inf");
        QTest::newRow("exponent") << "1E+20" << qint64(0) << unclear.arg("1E+20");
        QTest::newRow("16 digits") << "1234567890123456" << qint64(0) << unclear.arg("1234567890123456");
        QTest::newRow("words") << "lima ribu" << qint64(0) << unclear.arg("lima ribu");
        QTest::newRow("negative") << "-5.000" << qint64(0) << "Potongan kurang dari 0";
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, amount);
        QFETCH(QString, refused);
        Money got = Money::rupiah(-1);
        QCOMPARE(DiscountStore::readAmount("Potongan", text, &got), refused);
        if (refused.isEmpty())
            QCOMPARE(got.rupiah(), amount);
    }

    // Two students x twelve months; a second import changes the same rows.
    void monthlyImportTwice()
    {
        DiscountDesk d;
        QCOMPARE(d.window->monthList->count(), 12);
        for (int run = 0; run < 2; ++run) {
            const QString report = d.importSheet(d.monthly);
            QCOMPARE(report, "Proses Selesai\n2 baris ditulis, 2 baris dilewati.\n\nBaris yang dilewati:\n"
                             "potongan.xls baris 5: No. Induk tidak ada\n"
                             "potongan.xls baris 6: Potongan kurang dari 0");
            QCOMPARE(d.rows(d.monthly), qint64(24));
        }
        QCOMPARE(d.amounts("2627001", d.monthly), "75000 75000 0 0");
        QCOMPARE(d.amounts("2526001", d.monthly), "150000 150000 2500 2500");
        QCOMPARE(d.window->list->recordCount(), 24);   // Juli to Juni
        QCOMPARE(d.window->sheetRows->recordCount(), 0);
        // Stored amounts as money.
        for (int r = 0; r < d.window->list->recordCount(); ++r)
            if (d.window->list->valueAt(r, "noinduk") == "2526001")
                QCOMPARE(d.window->grid->cellText(r, "besar"), "Rp150.000");
    }

    // Two files opened before one import: each row keeps its own values and
    // is reported by its file and row, although both are row 3.
    void rowsKeyedByFileAndRow()
    {
        DiscountDesk d;
        const QString a = d.sheet("a.xls", {{"2627001", 10000.0}});
        const QString b = d.sheet("b.xls", {{"9999999", 777000.0}});
        QCOMPARE(d.importSheet(d.monthly, true, {a, b}),
                 "Proses Selesai\n1 baris ditulis, 1 baris dilewati.\n\nBaris yang dilewati:\n"
                 "b.xls baris 3: No. Induk tidak ada");
        QCOMPARE(d.amounts("2627001", d.monthly), "10000 10000 0 0");

        // One student in both files' row 3: the later row wins, none is refused.
        const QString again = d.sheet("c.xls", {{"2627001", 20000.0, 500.0}});
        QCOMPARE(d.importSheet(d.monthly, true, {a, again}), "Proses Selesai\n2 baris ditulis, 0 baris dilewati.");
        QCOMPARE(d.amounts("2627001", d.monthly), "20000 20000 500 500");
        QCOMPARE(d.rows(d.monthly), qint64(12));
    }

    // Cells that are no whole amount of 0 or more are skipped and listed,
    // number cells and text alike; nothing is stored for them.
    void unclearAmountsSkipped()
    {
        DiscountDesk d;
        const QString odd = d.sheet("aneh.xls", {{"2627001", 1e20}, {"2627001", 2.5}, {"2627001", -5000.0},
                                                 {"2627001", "nan"}, {"2627001", "inf"}, {"2627001", "1E+20"},
                                                 {"2627001", "2,5"}, {"2627001", "1234.5"},
                                                 {"2627001", 1000.0, "-1"}, {"2526001", 123456.0, "1.000"}});
        const QString unclear = QStringLiteral("aneh.xls baris %1: Potongan \"%2\" bukan besar Rupiah yang jelas");
        QCOMPARE(d.importSheet(d.monthly, true, {odd}),
                 QStringList({"Proses Selesai", "1 baris ditulis, 9 baris dilewati.", "",
                              "Baris yang dilewati:", unclear.arg(3).arg("1e+20"), unclear.arg(4).arg("2,5"),
                              "aneh.xls baris 5: Potongan kurang dari 0", unclear.arg(6).arg("nan"),
                              unclear.arg(7).arg("inf"), unclear.arg(8).arg("1E+20"), unclear.arg(9).arg("2,5"),
                              unclear.arg(10).arg("1234.5"), "aneh.xls baris 11: Tambahan kurang dari 0"})
                     .join('\n'));
        QCOMPARE(d.amounts("2627001", d.monthly), "0 0 0 0");   // no row
        QCOMPARE(d.amounts("2526001", d.monthly), "123456 123456 1000 1000");
        QCOMPARE(d.count("select count(*) from tpotongan where besar is null or tambahan is null "
                         "or besar <> trunc(besar) or tambahan <> trunc(tambahan)"),
                 qint64(0));
    }

    // The sheet as opened, before the import: an amount shows as money, a
    // cell that is none as it was read (the import skips and lists it).
    void sheetShowsAmountsAsMoney()
    {
        DiscountDesk d;
        const QList<std::pair<QVariant, QString>> cells{
            {10000.0, rupiah(10000)},
            {999999999999.0, rupiah(999999999999)},
            {QStringLiteral("1.250.000"), rupiah(1250000)},
            {QStringLiteral("Rp 150.000,00"), rupiah(150000)},
            {-5000.0, rupiah(-5000)},
            {1e20, QStringLiteral("1e+20")},
            {2.5, QStringLiteral("2,5")},
            {QStringLiteral("lima ribu"), QStringLiteral("lima ribu")},
            {QStringLiteral(""), QString()},
        };
        QList<QVariantList> rows;
        for (const auto &cell : cells)
            rows.append({"2627001", cell.first, cell.first});
        QVERIFY(d.window->readFile(d.sheet("tampil.xls", rows)));
        QCOMPARE(d.window->sheetRows->recordCount(), cells.size());
        for (int r = 0; r < cells.size(); ++r) {
            QCOMPARE(d.window->sheetGrid->cellText(r, "potongan"), cells[r].second);
            QCOMPARE(d.window->sheetGrid->cellText(r, "tambahan"), cells[r].second);
        }
    }

    // A discount for a month the student has already paid in full is
    // written, and the report names it: the school sees the money paid too
    // much.
    void alreadyPaidMonthsNamed()
    {
        DiscountDesk d;
        d.window->typeBox->setKeyValue(d.monthly);
        d.load();
        const qint64 item = d.window->items->valueAt(0, "kodeuraianpembayaran").toLongLong();
        const qint64 receipt = d.count(
            "insert into tmtransaksi (nota, kodeperiode, tgl, kodesekolah, kodethnpelajaran, isprint) "
            "select 'UJI-1', p.kode, current_date, p.kodesekolah, p.kodethnpelajaran, true from tperiode p "
            "join tsiswa s on s.kode = p.kodesiswa where s.noinduk = '2627001' and p.kodethnpelajaran = $1 "
            "returning kode",
            {d.year});
        d.count("insert into tdtransaksi (kodemtransaksi, kodejenispembayaran, kodeuraianpembayaran, kodebulan, "
                "debet) select $1, $2, $3, kode, 100000 from tmbulan where upper(bulan) in ('JULI', 'AGUSTUS') "
                "returning kode",
                {receipt, d.monthly, item});
        // Juni paid 20.000 of the 25.000 it asks after the discount: not named.
        d.count("insert into tdtransaksi (kodemtransaksi, kodejenispembayaran, kodeuraianpembayaran, kodebulan, "
                "debet) values ($1, $2, $3, 12, 20000) returning kode",
                {receipt, d.monthly, item});
        const QString report = d.importSheet(d.monthly);
        QVERIFY2(report.endsWith("\n\nDitulis untuk yang sudah dibayar (potongannya menjadi kelebihan bayar):\n"
                                 "potongan.xls baris 3: Juli, Agustus"),
                 qPrintable(report));
        QCOMPARE(d.rows(d.monthly), qint64(24));
    }

    // A month (an item, for a type that is not monthly) is named as paid
    // too much only when what was paid for it exceeds what it asks after
    // the import's discount and surcharge.
    void overpaidOnlyAboveWhatIsAsked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("potongan");
        QTest::addColumn<QString>("tambahan");
        QTest::addColumn<QList<Paid>>("paid");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("months");
        // Items of 325.000 a month, Juli and Juni imported: 250.000 asked after 75.000 off.
        const QString monthly = QStringLiteral("isbulanan");
        QTest::newRow("month partly paid") << monthly << "75.000" << "" << QList<Paid>{{0, kJuni, 200000}}
                                           << false << "";
        QTest::newRow("month paid what it asks") << monthly << "75.000" << "" << QList<Paid>{{0, kJuni, 250000}}
                                                 << false << "";
        QTest::newRow("month paid in full") << monthly << "75.000" << "" << QList<Paid>{{0, kJuni, 325000}}
                                            << true << "Juni";
        QTest::newRow("month paid in two lines") << monthly << "75.000" << ""
                                                 << QList<Paid>{{0, kJuni, 200000}, {0, kJuni, 100000}} << true
                                                 << "Juni";
        QTest::newRow("only the overpaid months") << monthly << "75.000" << ""
                                                  << QList<Paid>{{0, kJuli, 325000}, {0, kJuni, 200000}} << true
                                                  << "Juli";
        QTest::newRow("surcharge above the discount") << monthly << "75.000" << "100.000"
                                                      << QList<Paid>{{0, kJuni, 325000}} << false << "";
        QTest::newRow("a month not imported") << monthly << "75.000" << "" << QList<Paid>{{0, kAgustus, 325000}}
                                              << false << "";
        QTest::newRow("another item's month") << monthly << "75.000" << "" << QList<Paid>{{1, kJuni, 325000}}
                                              << false << "";
        // Items of 150.000: 100.000 asked after 50.000 off.
        for (const char *kind : {"isperitem", "isangsuran"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("%s item overpaid", kind) << k << "50.000" << "" << QList<Paid>{{0, 0, 120000}} << true << "";
            QTest::addRow("%s item under-paid", kind) << k << "50.000" << "" << QList<Paid>{{0, 0, 80000}} << false
                                                      << "";
            QTest::addRow("%s item paid in parts above it", kind)
                << k << "50.000" << "" << QList<Paid>{{0, 0, 60000}, {0, 0, 60000}} << true << "";
            QTest::addRow("%s another item paid in full", kind)
                << k << "50.000" << "" << QList<Paid>{{1, 0, 150000}} << false << "";
        }
    }
    void overpaidOnlyAboveWhatIsAsked()
    {
        QFETCH(QString, kind);
        QFETCH(QString, potongan);
        QFETCH(QString, tambahan);
        QFETCH(QList<Paid>, paid);
        QFETCH(bool, named);
        QFETCH(QString, months);
        EntryFixture f;
        const qint64 fee = kind == QLatin1String("isbulanan") ? 325000 : 150000;
        const QList<qint64> keys = f.addType(kind, "Iuran", {fee, fee});   // type, items A and B
        const qint64 receipt = f.count(
            "insert into tmtransaksi (nota, kodeperiode, tgl, ke, kodesekolah, kodethnpelajaran, isprint) "
            "values ('UJI-1', $1, $2, 1, $3, $4, true) returning kode",
            {f.placement, kDay, f.school, f.year});
        for (const Paid &line : paid)
            f.count("insert into tdtransaksi (kodemtransaksi, kodejenispembayaran, kodeuraianpembayaran, "
                    "kodebulan, debet) values ($1, $2, $3, $4, $5) returning kode",
                    {receipt, keys[0], keys[1 + line.item], line.month, double(line.amount)});

        DiscountImport request;
        request.type = keys[0];
        request.item = keys[1];
        request.months = {kJuli, kJuni};
        const QString noinduk = Connection::instance()
                                    .query("select s.noinduk from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                                           "where p.kode = $1",
                                           {f.placement})
                                    .scalar()
                                    .toString();
        request.rows = {{SheetRowRef{QStringLiteral("potongan.xls"), 3, 0}, noinduk, potongan, tambahan}};
        const DiscountOutcome out = DiscountStore(Connection::instance(), f.school, f.year).import(request);
        QCOMPARE(out.written, 1);
        QCOMPARE(out.alreadyPaid.size(), named ? 1 : 0);
        if (named)
            QCOMPARE(out.alreadyPaid.first().text, months);
    }

    // "Edit Potongan" reads its boxes as the import does: a refused amount
    // is said, the dialog stays open and nothing is stored.
    void editRefusesUnclearAmounts_data()
    {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("surcharge");
        QTest::addColumn<QString>("refused");
        QTest::newRow("point as decimals") << "1234.5" << "0" << "Besar Potongan \"1234.5\" bukan besar Rupiah yang jelas";
        QTest::newRow("negative") << "-922.337.203.685.477" << "0" << "Besar Potongan kurang dari 0";
        QTest::newRow("surcharge exponent") << "5.000" << "1e20" << "Besar Tambahan \"1e20\" bukan besar Rupiah yang jelas";
        QTest::newRow("whole amounts") << "7.500" << "250" << "";
    }
    void editRefusesUnclearAmounts()
    {
        QFETCH(QString, discount);
        QFETCH(QString, surcharge);
        QFETCH(QString, refused);
        DiscountDesk d;
        d.importSheet(d.monthly);
        d.window->list->setCurrentRow(0);
        const QVariantMap row = d.window->currentRow();
        const qint64 kode = row.value("kode").toLongLong();
        const double besar = row.value("besar").toDouble();
        Tfeditpotongan dialog(row);
        childNamed<MoneyEdit>(&dialog, "cxCurrencyEdit2")->setText(discount);
        childNamed<MoneyEdit>(&dialog, "cxCurrencyEdit1")->setText(surcharge);
        Messages::clearShown();
        childNamed<QPushButton>(&dialog, "RzBitBtn1")->click();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), refused.isEmpty() ? QStringList() : QStringList{refused});
        QCOMPARE(dialog.result() == QDialog::Accepted, refused.isEmpty());
        if (refused.isEmpty()) {
            QCOMPARE(dialog.discount().rupiah(), 7500);
            QCOMPARE(dialog.surcharge().rupiah(), 250);
        }
        // The dialog only hands the amounts on; nothing was stored by it.
        QCOMPARE(d.count("select count(*) from tpotongan where kode = $1 and besar = $2", {kode, besar}),
                 qint64(1));
    }

    // "Edit" or "Hapus" whose COMMIT reached the server but whose answer
    // was lost with the link: looked up on a new session and told as the
    // server has it, never as a time-out; the change is stored once.
    void answerLostIsTold_data()
    {
        QTest::addColumn<bool>("removal");
        QTest::newRow("Edit") << false;
        QTest::newRow("Hapus") << true;
    }
    void answerLostIsTold()
    {
        QFETCH(bool, removal);
        DiscountDesk d;
        d.importSheet(d.monthly);
        d.window->list->setCurrentRow(0);
        const qint64 kode = d.window->currentRow().value("kode").toLongLong();
        FaultProxy proxy(d.db.tcpParams());
        ConnectionParams viaProxy = proxy.params();
        viaProxy.connectTimeoutS = 1;
        viaProxy.commitLookUpMs = 3000;
        Connection::instance().setParams(viaProxy);
        const auto direct = qScopeGuard([&] { Connection::instance().setParams(d.db.params()); });
        proxy.holdAt(QByteArray("\0commit\0", 8), FaultProxy::Hold::Answer);
        std::thread cutter([&] {
            if (waitUntil([&] { return proxy.heldBytes() > 0; }))
                proxy.cut();
        });
        setModalRunner([](QDialog *dialog) {
            childNamed<MoneyEdit>(dialog, "cxCurrencyEdit2")->setText("12.345");
            childNamed<MoneyEdit>(dialog, "cxCurrencyEdit1")->setText("678");
            childNamed<QPushButton>(dialog, "RzBitBtn1")->click();
            return dialog->result();
        });
        const auto noRunner = qScopeGuard([] { setModalRunner({}); });
        Messages::clearShown();
        if (removal)
            d.window->removeRow();
        else
            d.window->editRow();
        cutter.join();
        QVERIFY(proxy.connectionCount() > 1);   // the link was cut under COMMIT
        d.load();

        QStringList told;   // besides the question asked before the save
        for (const Messages::Shown &s : Messages::shown())
            if (s.kind != Messages::Kind::Confirmation)
                told << s.text;
        QCOMPARE(told.size(), 1);
        // No witness row: the id committed while the server ran on is this save's.
        QVERIFY2(told.first().endsWith(storedText().mid(1)), qPrintable(told.first()));
        QCOMPARE(d.count("select count(*) from tpotongan where kode = $1", {kode}), qint64(removal ? 0 : 1));
        QCOMPARE(d.count("select count(*) from tpotongan where besar = 12345 and tambahan = 678"), qint64(removal ? 0 : 1));
        QCOMPARE(d.rows(d.monthly), qint64(removal ? 23 : 24));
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

    // In its tab on a 1366x768 laptop "Nama Siswa" lies under the months,
    // as wide as the choices above it, and shows a two-word name whole.
    void nameBoxUnderTheMonths()
    {
        DiscountDesk d;
        Tfspotongansiswa *w = d.window.get();
        w->resize(1366 - 261, 600);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const auto at = [w](const QWidget *box) { return QRect(box->mapTo(w, QPoint()), box->size()); };
        const QRect name = at(w->searchEdit), months = at(w->monthList), type = at(w->typeBox);
        QVERIFY(name.top() > months.bottom());
        QVERIFY(name.left() < type.left() && name.left() < months.left());
        QVERIFY(name.right() >= type.right() && name.right() >= months.right());
        const QString twoWords = QStringLiteral("Salsabila Permatasari");
        w->searchEdit->setText(twoWords);
        // The text and the box's frame and margins of 2 on each side.
        QVERIFY2(w->searchEdit->fontMetrics().horizontalAdvance(twoWords) + 8 < name.width(),
                 qPrintable(QString::number(name.width())));
    }

    // Without an item (or with the "-" type) nothing is written.
    void needsTypeAndItem()
    {
        DiscountDesk d;
        QCOMPARE(d.importSheet(d.monthly, false), "Silahkan Pilih Uraian Pembayaran");
        QCOMPARE(d.importSheet(1), "Silahkan Pilih Jenis Pembayaran");
        QCOMPARE(d.rows(d.monthly), qint64(0));
    }

    // A changed discount whose outcome the server tells only late (told
    // stored by hand: the row has no witness): the list shows the amount
    // stored, not the old one, while it still lists the row; a list moved
    // on to another search by then stays as it is. The message names the
    // item, the month, the amount and the student.
    void editStoredLater_data()
    {
        QTest::addColumn<bool>("otherSearch");
        QTest::newRow("row still listed") << false;
        QTest::newRow("another search meanwhile") << true;
    }
    void editStoredLater()
    {
        QFETCH(bool, otherSearch);
        DiscountDesk d;
        d.importSheet(d.monthly);
        d.window->list->setCurrentRow(0);
        const QVariantMap row = d.window->currentRow();
        const qint64 kode = row.value("kode").toLongLong();
        QVERIFY(Money::fromVariant(row.value("besar")) != Money::rupiah(7500));
        setModalRunner([](QDialog *dialog) {
            dialog->show();
            childNamed<MoneyEdit>(dialog, "cxCurrencyEdit2")->setText(QStringLiteral("7.500"));
            childNamed<QPushButton>(dialog, "RzBitBtn1")->click();
            return dialog->result();
        });
        StoredLater later(d.db);
        d.window->editRow();
        setModalRunner({});
        QVERIFY(later.isWaiting());
        if (otherSearch) {
            d.window->searchEdit->setText(QStringLiteral("zzqq"));
            QTest::keyClick(d.window->searchEdit, Qt::Key_Return);
            d.load();
            QCOMPARE(d.window->list->recordCount(), 0);
        }
        QSignalSpy reread(d.window->list, &Dataset::reset);
        Messages::clearShown();
        QVERIFY(later.tellStored());
        d.load();
        QCOMPARE(reread.isEmpty(), otherSearch);

        QCOMPARE(Messages::shownTexts(Messages::Kind::Information),
                 QStringList{QStringLiteral("Setting Potongan Siswa, %1 %2 Rp. 7.500 (%3): koneksi ke server "
                                            "sempat terputus saat menyimpan; data tersimpan.")
                                 .arg(row.value("uraianpembayaran").toString(), row.value("bulan").toString(),
                                      row.value("nama").toString())});
        QCOMPARE(d.count("select count(*) from tpotongan where kode = $1 and besar = 7500", {kode}), qint64(1));
        if (otherSearch) {
            QCOMPARE(d.window->list->recordCount(), 0);
            return;
        }
        QVERIFY(d.window->list->locate("kode", kode));
        QCOMPARE(Money::fromVariant(d.window->list->value("besar")), Money::rupiah(7500));
    }
};

QTEST_MAIN(TestDiscounts)
#include "test_discounts.moc"
