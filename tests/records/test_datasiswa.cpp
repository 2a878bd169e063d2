// The student register: the search, the class filter, deleting a student
// with the placement (refused as a whole where other rows refer to them),
// and the "DAFTAR SISWA" list as PDF.
#include "studentfixture.h"

#include "data/dataset.h"
#include "data/fmodul.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/report/report.h"
#include "records/udatasiswa.h"
#include "records/ufilter_datasiswa.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

std::unique_ptr<Tfdatasiswa> openRegister()
{
    auto w = std::make_unique<Tfdatasiswa>();
    w->show();
    w->FormShow();
    if (!w->loader->wait())
        qFatal("register did not load");
    return w;
}

void search(Tfdatasiswa *w, const QString &text)
{
    w->cxTextEdit1->setText(text);
    QTest::keyClick(w->cxTextEdit1, Qt::Key_Return);
    QVERIFY(w->loader->wait());
}

// A student of the demo school with this year's placement in X IPA 1, and
// what else refers to it.
qint64 addStudent(StudentFixture &f, const QString &noinduk)
{
    auto &c = Connection::instance();
    const QVariant siswa = c.query("insert into tsiswa (kodesekolah, noinduk, nama, barcode) "
                                   "values ($1, $2, 'Siswa Uji', $2) returning kode",
                                   {f.session.idsekolah, noinduk}).scalar();
    c.exec("insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif) "
           "values ($1, $2, $3, $4, true)",
           {f.session.idsekolah, f.session.idthnpelajaran, siswa, f.kelas("X IPA 1")});
    return siswa.toLongLong();
}

} // namespace

class TestDatasiswa : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void opensWithTheActiveStudentsOfTheYear()
    {
        StudentFixture f;
        auto w = openRegister();
        const qint64 expected = f.count("select count(*) from tperiode where kodesekolah = $1 "
                                        "and kodethnpelajaran = $2 and isaktif",
                                        {f.session.idsekolah, f.session.idthnpelajaran});
        QCOMPARE(w->UniQuery1->recordCount(), int(expected));
        QCOMPARE(expected, 299);
        QCOMPARE(w->DBGridEh1->cellText(0, "skelas"), QString("X IPA 1"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("part of a name in lower case") << "ah";
        QTest::newRow("mixed case") << "sItI";
        QTest::newRow("student number") << "2627001";
        QTest::newRow("blanks only") << "   ";
        QTest::newRow("wildcard") << "2627%1";
        QTest::newRow("nothing matches") << "zzqq";
    }

    void search()
    {
        QFETCH(QString, typed);
        StudentFixture f;
        auto w = openRegister();
        ::search(w.get(), typed);

        QString sql = "select count(*) from qrvsiswa where isaktif and kodesekolah = $1 "
                      "and kodethnpelajaran = $2";
        QVariantList params{f.session.idsekolah, f.session.idthnpelajaran};
        if (!typed.trimmed().isEmpty()) {
            sql += " and (nama ilike $3 or noinduk ilike $3)";
            params << "%" + typed + "%";
        }
        QCOMPARE(w->UniQuery1->recordCount(), int(f.count(sql, params)));
        for (int r = 0; r < w->UniQuery1->recordCount() && !typed.trimmed().isEmpty() && !typed.contains('%'); ++r) {
            const QString row = w->DBGridEh1->cellText(r, "noinduk") + " " + w->DBGridEh1->cellText(r, "nama");
            QVERIFY2(row.contains(typed, Qt::CaseInsensitive), qPrintable(row));
        }
        if (typed == "2627001")
            QCOMPARE(w->UniQuery1->recordCount(), 1);
    }

    void inactivePlacementsAndOtherYearsNeverShow()
    {
        StudentFixture f;
        const QString moved = f.scalar("select noinduk from qrvsiswa where kodesekolah = $1 "
                                       "and kodethnpelajaran = $2 and not isaktif",
                                       {f.session.idsekolah, f.session.idthnpelajaran}).toString();
        QVERIFY(!moved.isEmpty());
        auto w = openRegister();
        ::search(w.get(), moved);
        QCOMPARE(w->UniQuery1->recordCount(), 0);

        // Last year's placements of the same students are not listed twice.
        ::search(w.get(), "2526001");
        QCOMPARE(w->UniQuery1->recordCount(), 1);
    }

    void classFilter_data()
    {
        QTest::addColumn<QString>("skelas");
        QTest::newRow("a class") << "XI IPA 2";
        QTest::newRow("Ok without a choice: the first row, key 1") << "";
    }

    void classFilter()
    {
        QFETCH(QString, skelas);
        StudentFixture f;
        auto w = openRegister();
        ::search(w.get(), "ah");   // the filter ignores the search box
        f.drive = [&](QDialog *d) {
            auto *filter = qobject_cast<Tffilter_datasiswa *>(d);
            if (!filter)
                return int(QDialog::Rejected);
            if (!skelas.isEmpty())
                filter->cxLookupComboBox1->setKeyValue(f.kelas(skelas));
            return int(QDialog::Accepted);
        };
        w->RzBitBtn2->click();
        QVERIFY(w->loader->wait());

        const qint64 kelas = skelas.isEmpty() ? 1 : f.kelas(skelas);
        QCOMPARE(w->UniQuery1->recordCount(),
                 int(f.count("select count(*) from tperiode where isaktif and kodesekolah = $1 "
                             "and kodethnpelajaran = $2 and kodeskelas = $3",
                             {f.session.idsekolah, f.session.idthnpelajaran, kelas})));
        for (int r = 0; r < w->UniQuery1->recordCount(); ++r)
            QCOMPARE(w->DBGridEh1->cellText(r, "skelas"), skelas);
        if (!skelas.isEmpty())
            QVERIFY(w->UniQuery1->recordCount() > 0);
    }

    void filterCancelledKeepsTheList()
    {
        StudentFixture f;
        auto w = openRegister();
        f.drive = [](QDialog *) { return int(QDialog::Rejected); };
        w->RzBitBtn2->click();
        QVERIFY(w->loader->wait());
        QCOMPARE(w->UniQuery1->recordCount(), 299);
    }

    void deleteStudent_data()
    {
        QTest::addColumn<QString>("refersTo");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("nothing refers to it") << "" << true;
        QTest::newRow("a receipt") << "receipt" << false;
        QTest::newRow("a savings movement") << "savings" << false;
        QTest::newRow("last year's placement") << "other year" << false;
        QTest::newRow("a discount") << "discount" << false;
    }

    void deleteStudent()
    {
        QFETCH(QString, refersTo);
        QFETCH(bool, deleted);
        StudentFixture f;
        auto &c = Connection::instance();
        const qint64 siswa = addStudent(f, "UJI001");
        const qint64 periode = f.periode("UJI001");
        if (refersTo == "receipt")
            c.exec("insert into tmtransaksi (nota, kodeperiode, tgl, kodesekolah, kodethnpelajaran) "
                   "values ('UJI', $1, current_date, $2, $3)",
                   {periode, f.session.idsekolah, f.session.idthnpelajaran});
        else if (refersTo == "savings")
            c.exec("insert into ttabungan (kodesiswa, tgl, debet) values ($1, current_date, 5000)", {siswa});
        else if (refersTo == "other year")
            c.exec("insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif) "
                   "select $1, kode, $2, $3, true from tmthnpelajaran where thnpelajaran = '2025/2026'",
                   {f.session.idsekolah, siswa, f.kelas("X IPA 1")});
        else if (refersTo == "discount")
            c.exec("insert into tpotongan (kodeperiode, besar) values ($1, 1000)", {periode});

        auto w = openRegister();
        ::search(w.get(), "UJI001");
        QCOMPARE(w->UniQuery1->recordCount(), 1);
        Messages::clearShown();
        w->btnhapus->click();

        QCOMPARE(f.shown(Messages::Kind::Confirmation), QStringList{"Ingin Hapus?"});
        QCOMPARE(f.count("select count(*) from tperiode where kode = $1", {periode}), deleted ? 0 : 1);
        QCOMPARE(f.count("select count(*) from tsiswa where kode = $1", {siswa}), deleted ? 0 : 1);
        QCOMPARE(f.shown(Messages::Kind::Error).size(), deleted ? 0 : 1);
        QCOMPARE(w->UniQuery1->recordCount(), deleted ? 0 : 1);
    }

    void deleteAnsweredNoKeepsTheStudent()
    {
        StudentFixture f;
        const qint64 siswa = addStudent(f, "UJI002");
        auto w = openRegister();
        ::search(w.get(), "UJI002");
        f.answer = "No";
        w->btnhapus->click();
        QCOMPARE(f.count("select count(*) from tsiswa where kode = $1", {siswa}), 1);
    }

    void listAsPdfHoldsTheRowsAndOneLetterhead()
    {
        StudentFixture f;
        auto w = openRegister();
        QVERIFY(w->frxReport1->isLoaded());
        QTemporaryDir dir;
        const QString pdf = dir.filePath("daftarsiswa.pdf");
        QVERIFY(w->frxReport1->exportPdf(pdf));
        QVERIFY2(w->frxReport1->warnings().isEmpty(), qPrintable(w->frxReport1->warnings().join(", ")));

        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(text.count("SMA Harapan Bangsa"), 1);
        QCOMPARE(text.count("Yayasan Pendidikan Harapan Bangsa"), 1);
        QCOMPARE(text.count("DAFTAR SISWA"), 1);
        QVERIFY(text.count('\f') > 1);   // several pages
        for (int r = 0; r < w->UniQuery1->recordCount(); ++r)
            QVERIFY2(text.contains(w->UniQuery1->valueAt(r, "noinduk").toString()),
                     qPrintable(w->UniQuery1->valueAt(r, "noinduk").toString()));
        QVERIFY(text.contains("Tgl Lahir"));
        QVERIFY(!text.contains("Laki-laki"));   // the gender column is not printed
    }

    void printPreviewsOnlyWithRows()
    {
        StudentFixture f;
        auto w = openRegister();
        ::search(w.get(), "zzqq");
        QCOMPARE(w->frxReport1->ShowReportIfRows(w->UniQuery1, w.get()), nullptr);
    }
};

QTEST_MAIN(TestDatasiswa)
#include "test_datasiswa.moc"
