// The student entry dialog: adding with a photo and a placement in the
// year, editing (the photo kept unless replaced, barcode and class stored),
// and barcodes that are blank or belong to another student of the school.
#include "studentfixture.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/lookupbox.h"
#include "records/udatasiswa.h"
#include "records/uinputsiswa.h"

#include <QBuffer>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

QString writePng(const QTemporaryDir &dir, const QString &name, const QColor &colour)
{
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

QByteArray pngBytes(const QColor &colour)
{
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::unique_ptr<Tfdatasiswa> openRegister(const QString &search = QString())
{
    auto w = std::make_unique<Tfdatasiswa>();
    w->show();
    w->cxTextEdit1->setText(search);
    w->FormShow();
    if (!w->loader->wait())
        qFatal("register did not load");
    return w;
}

QVariantMap student(const QString &noinduk)
{
    const RowSet r = Connection::instance().query(
        "select s.kode, s.barcode, s.nama, s.foto, s.tgl_lhr, s.kodejeniskel, s.alamat from tsiswa s "
        "where s.noinduk = $1", {noinduk});
    QVariantMap m;
    if (r.rowCount() != 1)
        return m;
    for (int c = 0; c < r.columnCount(); ++c)
        m.insert(r.columns[c].name, r.value(0, c));
    return m;
}

} // namespace

class TestInputsiswa : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void addWithPhoto_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::newRow("plain") << "UJI-BC-1";
        QTest::newRow("blanks around are kept") << "  UJI-BC-2 ";
    }

    void addWithPhoto()
    {
        QFETCH(QString, barcode);
        StudentFixture f;
        QTemporaryDir dir;
        f.file = writePng(dir, "foto.png", Qt::red);
        const qint64 kelas = f.kelas("X IPA 2");
        auto w = openRegister();
        const int before = w->UniQuery1->recordCount();

        f.drive = [&](QDialog *d) {
            auto *e = qobject_cast<Tfinputsiswa *>(d);
            e->cxTextEdit1->setText(barcode);
            e->cxDBTextEdit1->setText("UJI100");
            e->cxDBTextEdit2->setText("0099887766");
            e->cxDBTextEdit3->setText("Budi Percobaan");
            e->cxDBTextEdit4->setText("Bandung");
            e->cxDBDateEdit1->setDate(QDate(2010, 3, 4));
            e->cxDBMemo1->setPlainText("Jl. Uji No. 1\nBandung");
            e->cxDBLookupComboBox1->setKeyValue(1);
            e->cxDBLookupComboBox2->setKeyValue(kelas);
            e->cxDBTextEdit5->setText("Bapak Percobaan");
            e->cxDBTextEdit6->setText("081299990000");
            e->RzBitBtn1->click();
            e->btnsimpan->click();
            return e->result();
        };
        w->btntambah->click();

        const QVariantMap s = student("UJI100");
        QCOMPARE(s.value("barcode").toString(), barcode);
        QCOMPARE(s.value("nama").toString(), QString("Budi Percobaan"));
        QCOMPARE(s.value("tgl_lhr").toDate(), QDate(2010, 3, 4));
        QCOMPARE(s.value("alamat").toString(), QString("Jl. Uji No. 1\nBandung"));
        QCOMPARE(s.value("kodejeniskel").toLongLong(), 1);
        const QByteArray foto = s.value("foto").toByteArray();
        QVERIFY(foto.startsWith("\x89PNG"));
        QCOMPARE(QImage::fromData(foto).pixelColor(5, 5), QColor(Qt::red));

        const RowSet p = Connection::instance().query(
            "select kodesekolah, kodethnpelajaran, kodeskelas, isaktif, ispilih, ispost, isalumni "
            "from tperiode where kodesiswa = $1", {s.value("kode")});
        QCOMPARE(p.rowCount(), 1);
        QCOMPARE(p.value(0, "kodesekolah").toLongLong(), f.session.idsekolah);
        QCOMPARE(p.value(0, "kodethnpelajaran").toLongLong(), f.session.idthnpelajaran);
        QCOMPARE(p.value(0, "kodeskelas").toLongLong(), kelas);
        QCOMPARE(p.value(0, "isaktif").toBool(), true);
        QCOMPARE(p.value(0, "ispilih").toBool() || p.value(0, "ispost").toBool()
                     || p.value(0, "isalumni").toBool(), false);

        // The register lists the new student after its refresh.
        QCOMPARE(w->UniQuery1->recordCount(), before + 1);
    }

    void addWithoutClassGivesPlacementWithoutClass()
    {
        StudentFixture f;
        Tfinputsiswa e;
        e.isinsert = true;
        e.show();
        e.cxTextEdit1->setText("UJI-BC-9");
        e.cxDBTextEdit1->setText("UJI109");
        e.btnsimpan->click();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QVERIFY(f.scalar("select p.kodeskelas from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                         "where s.noinduk = 'UJI109'").isNull());
        QVERIFY(f.scalar("select tgl_lhr from tsiswa where noinduk = 'UJI109'").isNull());
    }

    void editKeepsThePhotoUnlessReplaced_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("kept") << false;
        QTest::newRow("replaced") << true;
    }

    void editKeepsThePhotoUnlessReplaced()
    {
        QFETCH(bool, replace);
        StudentFixture f;
        QTemporaryDir dir;
        f.file = writePng(dir, "baru.png", Qt::green);
        const QByteArray stored = pngBytes(Qt::blue);
        Connection::instance().exec("update tsiswa set foto = $1 where noinduk = '2526001'", {stored});
        const qint64 lastYear = f.count("select count(*) from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                                        "where s.noinduk = '2526001' and p.kodethnpelajaran <> $1",
                                        {f.session.idthnpelajaran});
        QCOMPARE(lastYear, 1);
        const qint64 kelas = f.kelas("XI IPS 1");
        auto w = openRegister("2526001");
        QCOMPARE(w->UniQuery1->recordCount(), 1);

        bool photoShown = false;
        f.drive = [&](QDialog *d) {
            auto *e = qobject_cast<Tfinputsiswa *>(d);
            photoShown = !e->cxImage1->pixmap().isNull();
            [&] { QCOMPARE(e->cxTextEdit1->text(), QString("10000101")); }();
            e->cxTextEdit1->setText("BARU-101");
            e->cxDBTextEdit3->setText("Nama Baru");
            e->cxDBLookupComboBox2->setKeyValue(kelas);
            if (replace)
                e->RzBitBtn1->click();
            e->btnsimpan->click();
            return e->result();
        };
        w->btnedit->click();

        QVERIFY(photoShown);
        const QVariantMap s = student("2526001");
        const QByteArray foto = s.value("foto").toByteArray();
        if (replace)
            QCOMPARE(QImage::fromData(foto).pixelColor(5, 5), QColor(Qt::green));
        else
            QCOMPARE(foto, stored);
        QCOMPARE(s.value("nama").toString(), QString("Nama Baru"));
        QCOMPARE(s.value("barcode").toString(), QString("BARU-101"));
        QCOMPARE(f.count("select kodeskelas from tperiode where kode = $1", {f.periode("2526001")}), kelas);
        // Last year's placement keeps its class.
        QCOMPARE(f.count("select count(*) from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                         "where s.noinduk = '2526001' and p.kodethnpelajaran <> $1 and p.kodeskelas = $2",
                         {f.session.idthnpelajaran, kelas}), 0);
        QCOMPARE(w->UniQuery1->valueAt(0, "nama").toString(), QString("Nama Baru"));
    }

    void editKeepsAClassTheBoxDoesNotOffer()
    {
        StudentFixture f;
        const qint64 periode = f.periode("2627001");
        Connection::instance().exec("update tperiode set kodeskelas = 1 where kode = $1", {periode});
        Tfinputsiswa e;
        e.isinsert = false;
        e.kodeperiode = periode;
        e.kodesiswa = f.count("select kode from tsiswa where noinduk = '2627001'");
        e.cxTextEdit1->setText("10000001");
        e.show();
        QVERIFY(e.cxDBLookupComboBox2->keyValue().isNull());
        e.cxDBTextEdit3->setText("Ahmad Pratama Putra");
        e.btnsimpan->click();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QCOMPARE(f.count("select kodeskelas from tperiode where kode = $1", {periode}), 1);
        QCOMPARE(f.scalar("select nama from tsiswa where noinduk = '2627001'").toString(),
                 QString("Ahmad Pratama Putra"));
    }

    void refusedBarcodes_data()
    {
        QTest::addColumn<bool>("isinsert");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("message");
        QTest::newRow("add: blank") << true << "   " << "Isikan Barcode Siswa";
        QTest::newRow("add: another student's") << true << "10000002" << "sudah dipakai";
        QTest::newRow("edit: another student's") << false << "10000002" << "sudah dipakai";
        QTest::newRow("edit: blank") << false << "" << "Isikan Barcode Siswa";
    }

    void refusedBarcodes()
    {
        QFETCH(bool, isinsert);
        QFETCH(QString, barcode);
        QFETCH(QString, message);
        StudentFixture f;
        const qint64 students = f.count("select count(*) from tsiswa");
        Tfinputsiswa e;
        e.isinsert = isinsert;
        if (!isinsert) {
            e.kodeperiode = f.periode("2627001");
            e.kodesiswa = f.count("select kode from tsiswa where noinduk = '2627001'");
            e.cxTextEdit1->setText("10000001");
        }
        e.show();
        e.cxTextEdit1->setText(barcode);
        e.cxDBTextEdit1->setText(isinsert ? "UJI200" : "2627001");
        e.cxDBTextEdit3->setText("Nama Lain");
        e.btnsimpan->click();

        QVERIFY(e.isVisible());
        QVERIFY(e.result() != QDialog::Accepted);
        const QList<Messages::Shown> shown = Messages::shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(message), qPrintable(shown.first().text));
        QCOMPARE(f.count("select count(*) from tsiswa"), students);
        QCOMPARE(f.scalar("select nama from tsiswa where noinduk = '2627001'").toString(),
                 QString("Ahmad Pratama"));
        QCOMPARE(f.scalar("select barcode from tsiswa where noinduk = '2627001'").toString(),
                 QString("10000001"));
    }

    void accepted_data()
    {
        QTest::addColumn<bool>("isinsert");
        QTest::addColumn<QString>("barcode");
        QTest::newRow("edit: keeping the own barcode") << false << "10000001";
        QTest::newRow("add: another school's barcode") << true << "LAIN-1";
    }

    void accepted()
    {
        QFETCH(bool, isinsert);
        QFETCH(QString, barcode);
        StudentFixture f;
        auto &c = Connection::instance();
        const qint64 other = f.addSchool("LAIN");
        c.exec("insert into tsiswa (kodesekolah, barcode, noinduk) values ($1, 'LAIN-1', 'L1')", {other});
        Tfinputsiswa e;
        e.isinsert = isinsert;
        if (!isinsert) {
            e.kodeperiode = f.periode("2627001");
            e.kodesiswa = f.count("select kode from tsiswa where noinduk = '2627001'");
            e.cxTextEdit1->setText(barcode);
        }
        e.show();
        e.cxTextEdit1->setText(barcode);
        if (isinsert)
            e.cxDBTextEdit1->setText("UJI300");
        e.btnsimpan->click();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(f.count("select count(*) from tsiswa where kodesekolah = $1 and barcode = $2",
                         {f.session.idsekolah, barcode}), 1);
    }

    void failedPlacementLeavesNoStudentAndCanBeSavedAgain()
    {
        StudentFixture f;
        auto &c = Connection::instance();
        c.runScript("create function uji_tolak() returns trigger language plpgsql as $$ "
                    "begin raise exception 'penempatan ditolak'; end $$; "
                    "create trigger uji_tolak before insert on tperiode for each row execute function uji_tolak();");
        Tfinputsiswa e;
        e.show();
        e.cxTextEdit1->setText("UJI-BC-7");
        e.cxDBTextEdit1->setText("UJI107");
        e.btnsimpan->click();
        QVERIFY(e.result() != QDialog::Accepted);
        QCOMPARE(f.shown(Messages::Kind::Error).size(), 1);
        QVERIFY(Messages::shownDetails(Messages::Kind::Error).first().contains("penempatan ditolak"));
        QCOMPARE(f.count("select count(*) from tsiswa where noinduk = 'UJI107'"), 0);

        c.runScript("drop trigger uji_tolak on tperiode;");
        e.btnsimpan->click();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QCOMPARE(f.count("select count(*) from tsiswa where noinduk = 'UJI107'"), 1);
        QCOMPARE(f.count("select count(*) from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                         "where s.noinduk = 'UJI107' and p.isaktif"), 1);
    }

    void cancelAfterPhotoWritesNothing()
    {
        StudentFixture f;
        QTemporaryDir dir;
        f.file = writePng(dir, "foto.png", Qt::red);
        const qint64 periode = f.periode("2627001");
        Tfinputsiswa e;
        e.isinsert = false;
        e.kodeperiode = periode;
        e.kodesiswa = f.count("select kode from tsiswa where noinduk = '2627001'");
        e.show();
        e.RzBitBtn1->click();
        QVERIFY(!e.cxImage1->pixmap().isNull());
        e.btnbatal->click();
        QCOMPARE(e.result(), int(QDialog::Rejected));
        QVERIFY(f.scalar("select foto from tsiswa where noinduk = '2627001'").isNull());
    }

    void classBoxOffersKeyZeroAndTheSchoolsClasses()
    {
        StudentFixture f;
        Tfinputsiswa e;
        e.show();
        QCOMPARE(e.cxDBLookupComboBox2->count(),
                 int(1 + f.count("select count(*) from tskelas where kodesekolah = $1", {f.session.idsekolah})));
        QCOMPARE(e.cxDBLookupComboBox2->itemData(0).toLongLong(), 0);
    }
};

QTEST_MAIN(TestInputsiswa)
#include "test_inputsiswa.moc"
