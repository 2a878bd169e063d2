// "Laporan Pembayaran": one school's payment lines of a day, with and
// without the class filter, never another school's; blank boxes mean all;
// the printout's total is the list's.
#include "../reports/reportfixture.h"
#include "childnamed.h"
#include "entryfixture.h"
#include "testcontext.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/daterange.h"
#include "kit/dbgrideh.h"
#include "kit/language.h"
#include "kit/lookupbox.h"
#include "kit/modal.h"
#include "kit/report/report.h"
#include "payments/reports/paymentreport.h"

#include <QDateEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sets up a day with two payments of the demo school and one of another school, then opens the
// report window on it. The window is declared after the context it is given, so it is destroyed
// first, and the EntryFixture base outlives both.
struct ReportDesk : EntryFixture {
    TestContext context;
    std::unique_ptr<Tflaporanpembayaran> window;
    qint64 type = 0;
    qint64 classKey = 0;

    ReportDesk()
    {
        context.useSchool(QStringLiteral("DEMO"), QStringLiteral("2026/2027"));
        type = addType("isangsuran", "Gedung", {400000}).first();
        // The two posts make the 125000 that the total is checked against later.
        for (qint64 paid : {100000, 25000})
            entries().postInstallment(entry(type, 0, paid));
        classKey = count("select kodeskelas from tperiode where kode = $1", {placement});
        // Another school's receipt naming the same placement and so the same class.
        const qint64 other = count("insert into tmsekolah (kodeyayasan, sekolah) "
                                   "select kodeyayasan, 'Sekolah Lain' from tmsekolah where kode = $1 "
                                   "returning kode",
                                   {school});
        // This receipt shares placement, day and school year with the school's own ones, so only
        // its school key can keep it out of the list.
        const qint64 header = count("insert into tmtransaksi (nota, kodeperiode, tgl, ke, kodesekolah, "
                                    "kodethnpelajaran) values ('lain1', $1, $2, 9, $3, $4) returning kode",
                                    {placement, kDay, other, year});
        // The odd amount would give a leak away: the total would become 125999 instead of 125000.
        count("insert into tdtransaksi (kodemtransaksi, ket1, debet, kodejenispembayaran) "
              "values ($1, 'Sekolah lain', 999, $2) returning kode",
              {header, type});
        window = std::make_unique<Tflaporanpembayaran>(context.context());
        window->show();
        window->FormShow();
        load();
        // The dates are set after the first load, so the tests call update() and then load()
        // before they read the list.
        window->dates->cxDateEdit1->setDate(kDay);
        window->dates->cxDateEdit2->setDate(kDay);
    }

    void load() const
    {
        // Ends the whole program on failure, because a QVERIFY in a helper would only leave the
        // helper and let the test go on with an unloaded list.
        if (!window->loader->wait())
            qFatal("the list did not load");
    }

    QStringList notes() const
    {
        QStringList out;
        for (int i = 0; i < window->list->recordCount(); ++i)
            out << window->list->valueAt(i, "ket1").toString();
        return out;
    }

    void filterByClass(const QVariant &chosen)
    {
        // Stands in for the user: the runner gets the dialog, sets the class and answers as if it
        // had been accepted. It must be installed before filterByClass() opens the dialog and is
        // taken out again afterwards.
        setModalRunner([&](QDialog *d) {
            auto *filter = qobject_cast<Tffilter_laporanpembayaran *>(d);
            filter->show();
            childNamed<LookupBox>(filter, "cxLookupComboBox1")->setKeyValue(chosen);
            return int(QDialog::Accepted);
        });
        window->filterByClass();
        setModalRunner({});
        // Filtering starts a new load, so the list may be read only after this wait.
        load();
    }
};

} // namespace

class TestPaymentReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void onlyTheSchoolsLines()
    {
        ReportDesk d;
        const QStringList ours{"Gedung Angsuran ke 1", "Gedung Angsuran ke 2"};
        d.window->update();
        d.load();
        QCOMPARE(d.notes(), ours);
        // The other school's line belongs to this class too, so filtering by class must not
        // replace the filter by school.
        d.filterByClass(d.classKey);
        QCOMPARE(d.notes(), ours);
        d.filterByClass(QVariant());   // blank: all classes
        QCOMPARE(d.notes(), ours);
        d.window->typeBox->setKeyValue(0);   // the "-" row: all types
        d.window->cashierBox->setKeyValue(d.user);
        d.window->update();
        d.load();
        QCOMPARE(d.notes(), ours);
        d.window->channelBox->setKeyValue(qint64(PayChannel::BankTransfer));
        d.window->update();
        d.load();
        QCOMPARE(d.notes(), QStringList());   // posted as cash
        // The channel has to be blank again, or the list would stay empty whatever type is chosen.
        // The cashier chosen above stays in force.
        d.window->channelBox->clearChoice();
        d.window->typeBox->setKeyValue(d.type);
        d.window->update();
        d.load();
        QCOMPARE(d.notes(), ours);
    }

    // A row holds three lines of text, so a long note shows whole.
    void rowsHoldThreeLines()
    {
        ReportDesk d;
        d.window->update();
        d.load();
        // Without rows the loop below would check nothing and still pass.
        QVERIFY(d.window->list->recordCount() > 0);
        const DBGridEh *grid = d.window->grid;
        // The integer division drops padding smaller than one line: at a spacing of 15 pixels,
        // heights from 45 to 59 count as three lines.
        for (int r = 0; r < d.window->list->recordCount(); ++r)
            QCOMPARE(grid->rowHeight(r) / grid->fontMetrics().lineSpacing(), 3);
    }

    // Printed as the list holds it: its rows and the same total.
    void printoutTotalIsTheLists()
    {
        ReportDesk d;
        d.window->update();
        d.load();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("laporan.pdf");
        QString error;
        QVERIFY2(d.window->report->exportPdf(pdf, &error), qPrintable(error));
        QVERIFY2(d.window->report->warnings().isEmpty(), qPrintable(d.window->report->warnings().join(", ")));
        // Only the first page is read, so title, lines and total are all expected there.
        const QString text = ReportFixture::pdfText(pdf, 1);
        QVERIFY2(text.contains("LAPORAN PEMBAYARAN"), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression("Total :\\s+125.000")), qPrintable(text));
        QVERIFY(!text.contains("Sekolah lain"));
        QVERIFY(text.contains("Petugas"));
        // Summed from the loaded rows, 100000 + 25000, and so tied to the figure just found in the
        // printout.
        QCOMPARE(d.window->list->sum("debet").rupiah(), 125000);
    }
};

QTEST_MAIN(TestPaymentReport)
#include "test_paymentreport.moc"
