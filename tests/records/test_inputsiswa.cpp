// The student entry dialog: adding with a photo and a placement in the
// year, editing (the photo kept unless replaced, barcode and class stored),
// barcodes and student numbers that are blank or belong to another student
// of the school (found before saving or refused by the server), unlikely
// dates of birth, text boxes as wide as their columns, and Tab through the
// boxes in the order they read.
#include "childnamed.h"
#include "studentfixture.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/daterange.h"
#include "kit/lookupbox.h"
#include "records/udatasiswa.h"
#include "records/uinputsiswa.h"

#include <QApplication>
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

// The entry dialog's boxes and buttons, by their names.
struct InputBoxes {
    // The boxes are found by object name, so renaming a widget in the dialog means changing it
    // here too. The pointers do not own anything and are good only while the dialog lives.
    explicit InputBoxes(const QWidget *dialog)
        : barcodeEdit(childNamed<QLineEdit>(dialog, "cxTextEdit1")),
          photoView(childNamed<QLabel>(dialog, "cxImage1")),
          photoButton(childNamed<QPushButton>(dialog, "RzBitBtn1")),
          numberEdit(childNamed<QLineEdit>(dialog, "cxDBTextEdit1")),
          nisnEdit(childNamed<QLineEdit>(dialog, "cxDBTextEdit2")),
          nameEdit(childNamed<QLineEdit>(dialog, "cxDBTextEdit3")),
          birthPlaceEdit(childNamed<QLineEdit>(dialog, "cxDBTextEdit4")),
          birthDateEdit(childNamed<DateBox>(dialog, "cxDBDateEdit1")),
          addressEdit(childNamed<QPlainTextEdit>(dialog, "cxDBMemo1")),
          genderBox(childNamed<LookupBox>(dialog, "cxDBLookupComboBox1")),
          classBox(childNamed<LookupBox>(dialog, "cxDBLookupComboBox2")),
          guardianEdit(childNamed<QLineEdit>(dialog, "cxDBTextEdit5")),
          guardianPhoneEdit(childNamed<QLineEdit>(dialog, "cxDBTextEdit6")),
          saveButton(childNamed<QPushButton>(dialog, "btnsimpan")),
          cancelButton(childNamed<QPushButton>(dialog, "btnbatal"))
    {
    }
    QLineEdit *barcodeEdit;
    QLabel *photoView;
    QPushButton *photoButton;
    QLineEdit *numberEdit;
    QLineEdit *nisnEdit;
    QLineEdit *nameEdit;
    QLineEdit *birthPlaceEdit;
    DateBox *birthDateEdit;
    QPlainTextEdit *addressEdit;
    LookupBox *genderBox;
    LookupBox *classBox;
    QLineEdit *guardianEdit;
    QLineEdit *guardianPhoneEdit;
    QPushButton *saveButton;
    QPushButton *cancelButton;
};

// A picture file in the format its name ends with.
QString writePicture(const QTemporaryDir &dir, const QString &name, const QColor &colour)
{
    // One flat colour, so a single pixel is enough to tell later which picture was stored, even
    // after it has been converted to another format.
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

// The bytes to put straight into the foto column, past the dialog. The format has to be named here
// because there is no file name to take it from.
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

// The search text goes in before FormShow, so that the load is made with it, and the wait makes
// sure the list is filled when the window is handed back.
std::unique_ptr<Tfdatasiswa> openRegister(StudentFixture &f, const QString &search = QString())
{
    auto w = std::make_unique<Tfdatasiswa>(f.context);
    w->show();
    w->searchEdit->setText(search);
    w->FormShow();
    // Ends the whole test run. QVERIFY cannot be used here, since on failure it returns without a
    // value and this function has to return one.
    if (!w->loader->wait())
        qFatal("register did not load");
    return w;
}

// Gives the student's columns by name, or an empty map when the number belongs to no student or to
// more than one. Tests can therefore take an empty map as "not saved", but not as proof that there
// is no duplicate. The school is not part of the condition.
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
        QTest::addColumn<QString>("picture");
        QTest::newRow("plain") << "UJI-BC-1" << "foto.png";
        QTest::newRow("blanks around are kept, a BMP picture") << "  UJI-BC-2 " << "foto.bmp";
    }

    void addWithPhoto()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, picture);
        StudentFixture f;
        QTemporaryDir dir;
        // Set before the dialog opens, since the photo button takes the picture from here during
        // the click.
        f.file = writePicture(dir, picture, Qt::red);
        const qint64 kelas = f.kelas("X IPA 2");
        auto w = openRegister(f);
        const int before = w->list->recordCount();

        // Runs while the register has its entry dialog open: it fills in the dialog, presses the
        // buttons and hands back the result. The captures are by reference, so the test's local
        // variables must outlive the click on the register's button further down.
        f.drive = [&](QDialog *d) {
            auto *e = qobject_cast<Tfinputsiswa *>(d);
            const InputBoxes b(e);
            b.barcodeEdit->setText(barcode);
            b.numberEdit->setText("UJI100");
            b.nisnEdit->setText("0099887766");
            b.nameEdit->setText("Budi Percobaan");
            b.birthPlaceEdit->setText("Bandung");
            b.birthDateEdit->setDate(QDate(2010, 3, 4));
            b.addressEdit->setPlainText("Jl. Uji No. 1\nBandung");
            b.genderBox->setKeyValue(1);
            b.classBox->setKeyValue(kelas);
            b.guardianEdit->setText("Bapak Percobaan");
            b.guardianPhoneEdit->setText("081299990000");
            b.photoButton->click();
            b.saveButton->click();
            return e->result();
        };
        w->addStudentButton->click();
        // The click also sets off a reload of the register; without this wait the record count at
        // the end could still be the old one.
        QVERIFY(w->loader->wait());

        const QVariantMap s = student("UJI100");
        // Compared with the blanks still in place: a barcode with blanks around it is stored as
        // typed, not trimmed.
        QCOMPARE(s.value("barcode").toString(), barcode);
        QCOMPARE(s.value("nama").toString(), QString("Budi Percobaan"));
        QCOMPARE(s.value("tgl_lhr").toDate(), QDate(2010, 3, 4));
        QCOMPARE(s.value("alamat").toString(), QString("Jl. Uji No. 1\nBandung"));
        QCOMPARE(s.value("kodejeniskel").toLongLong(), 1);
        const QByteArray foto = s.value("foto").toByteArray();
        // The first bytes of any PNG file. The row that picks foto.bmp must pass this too, so the
        // photo is converted to PNG before it is stored. The hex escape ends at 89 because P is
        // not a hex digit.
        QVERIFY(foto.startsWith("\x89PNG"));
        QCOMPARE(QImage::fromData(foto).pixelColor(5, 5), QColor(Qt::red));
        const QList<Messages::Shown> dialogs = Messages::shown();
        QCOMPARE(dialogs.size(), 1);   // the file dialog, in Indonesian, for common pictures
        QCOMPARE(dialogs.first().title, QString("Pilih Foto Siswa"));
        for (const char *pattern : {"*.png", "*.jpg", "*.jpeg", "*.bmp"})
            QVERIFY(dialogs.first().text.contains(pattern));

        const RowSet p = Connection::instance().query(
            "select kodesekolah, kodethnpelajaran, kodeskelas, isaktif, ispilih, ispost, isalumni "
            "from tperiode where kodesiswa = $1", {s.value("kode")});
        // Exactly one placement, so the save neither left it out nor wrote it twice.
        QCOMPARE(p.rowCount(), 1);
        QCOMPARE(p.value(0, "kodesekolah").toLongLong(), f.context.session().school);
        QCOMPARE(p.value(0, "kodethnpelajaran").toLongLong(), f.context.session().year);
        QCOMPARE(p.value(0, "kodeskelas").toLongLong(), kelas);
        QCOMPARE(p.value(0, "isaktif").toBool(), true);
        // toBool() turns null into false, so these three flags may be either null or false.
        // isaktif has to be really true.
        QCOMPARE(p.value(0, "ispilih").toBool() || p.value(0, "ispost").toBool()
                     || p.value(0, "isalumni").toBool(), false);

        // The register lists the new student after its refresh.
        QCOMPARE(w->list->recordCount(), before + 1);
    }

    void addWithoutClassGivesPlacementWithoutClass()
    {
        StudentFixture f;
        // The dialog is used directly, without the register, so no drive callback is needed and
        // its result can be read after the click.
        Tfinputsiswa e(f.context);
        const InputBoxes b(&e);
        e.show();
        // Barcode and number are all that is filled in; everything else may stay empty.
        b.barcodeEdit->setText("UJI-BC-9");
        b.numberEdit->setText("UJI109");
        b.saveButton->click();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QVERIFY(f.scalar("select p.kodeskelas from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                         "where s.noinduk = 'UJI109'").isNull());
        // An untouched date box must store null, not some default date that would look like a real
        // birthday.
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
        f.file = writePicture(dir, "baru.png", Qt::green);
        // Blue is stored and green is on offer in the file, so the colour found afterwards tells
        // which of the two was kept.
        const QByteArray stored = pngBytes(Qt::blue);
        Connection::instance().exec("update tsiswa set foto = $1 where noinduk = '2526001'", {stored});
        const qint64 lastYear = f.count("select count(*) from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                                        "where s.noinduk = '2526001' and p.kodethnpelajaran <> $1",
                                        {f.context.session().year});
        // Makes sure there is a placement of another year to protect. Without one, the check near
        // the end that it kept its class would pass without testing anything.
        QCOMPARE(lastYear, 1);
        const qint64 kelas = f.kelas("XI IPS 1");
        auto w = openRegister(f, "2526001");
        // The search must leave just this student in the list, so that the edit button below acts
        // on the right row.
        QCOMPARE(w->list->recordCount(), 1);

        // Noted inside the callback and checked after it: the callback returns an int, so QVERIFY,
        // which returns nothing on failure, would not compile there.
        bool photoShown = false;
        f.drive = [&](QDialog *d) {
            auto *e = qobject_cast<Tfinputsiswa *>(d);
            const InputBoxes b(e);
            photoShown = !b.photoView->pixmap().isNull();
            // Wrapped in a lambda of its own for the same reason. A failure is recorded and leaves
            // only this inner lambda; the rest of the callback still runs.
            [&] { QCOMPARE(b.barcodeEdit->text(), QString("10000101")); }();
            b.barcodeEdit->setText("BARU-101");
            b.nameEdit->setText("Nama Baru");
            b.classBox->setKeyValue(kelas);
            if (replace)
                b.photoButton->click();
            b.saveButton->click();
            return e->result();
        };
        w->editButton->click();
        QVERIFY(w->loader->wait());

        QVERIFY(photoShown);
        const QVariantMap s = student("2526001");
        const QByteArray foto = s.value("foto").toByteArray();
        // A kept photo must be the same byte for byte, so decoding and saving it again would
        // already fail. A replaced one is compared by colour, because its encoding is up to the
        // dialog.
        if (replace)
            QCOMPARE(QImage::fromData(foto).pixelColor(5, 5), QColor(Qt::green));
        else
            QCOMPARE(foto, stored);
        QCOMPARE(s.value("nama").toString(), QString("Nama Baru"));
        QCOMPARE(s.value("barcode").toString(), QString("BARU-101"));
        // count() is used here to read a number, the class key of this year's placement, not to
        // count rows.
        QCOMPARE(f.count("select kodeskelas from tperiode where kode = $1", {f.periode("2526001")}), kelas);
        // Last year's placement keeps its class.
        QCOMPARE(f.count("select count(*) from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                         "where s.noinduk = '2526001' and p.kodethnpelajaran <> $1 and p.kodeskelas = $2",
                         {f.context.session().year, kelas}), 0);
        // Read from the register's own list, so this also shows that the list was loaded again
        // after the edit.
        QCOMPARE(w->list->valueAt(0, "nama").toString(), QString("Nama Baru"));
    }

    // "Alamat" entered from the keyboard, forwards from "Tgl Lahir" or back
    // from "Jenis Kelamin": the caret at the end, so Enter and the second
    // line follow the stored first line and no blank line comes first.
    void addressContinuedFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("Tab") << false;
        QTest::newRow("Backtab") << true;
    }
    void addressContinuedFromTheKeyboard()
    {
        QFETCH(bool, backwards);
        StudentFixture f;
        Connection::instance().exec("update tsiswa set alamat = 'Jl. Melati 7' where noinduk = '2627001'");
        Tfinputsiswa e(f.context);
        const InputBoxes b(&e);
        // Takes the key of the placement first and that of the student second, and comes before
        // show().
        e.edit(f.periode("2627001"), f.count("select kode from tsiswa where noinduk = '2627001'"));
        e.show();
        // Qt reports a focus widget only while one of the application's windows is active, so the
        // key presses and focus checks have to wait for this.
        QApplication::setActiveWindow(&e);
        QVERIFY(QTest::qWaitForWindowActive(&e));
        // The cast gives both branches a common type; pointers to two different widget classes
        // cannot be mixed in one conditional expression.
        QWidget *from = backwards ? static_cast<QWidget *>(b.genderBox) : b.birthDateEdit;
        // The starting box gets the focus for a neutral reason, so the address box is entered by
        // the key press alone, as it is for a clerk.
        from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(from, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), b.addressEdit);
        // With the caret at the end this gives "Jl. Melati 7", a line break and "Kel. Sukamaju".
        // With the caret at the start the result would be an empty line followed by "Kel.
        // SukamajuJl. Melati 7".
        QTest::keyClick(b.addressEdit, Qt::Key_Return);
        QTest::keyClicks(b.addressEdit, "Kel. Sukamaju");
        b.saveButton->click();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QCOMPARE(f.scalar("select alamat from tsiswa where noinduk = '2627001'").toString(),
                 QString("Jl. Melati 7\nKel. Sukamaju"));
    }

    void editKeepsAClassTheBoxDoesNotOffer()
    {
        StudentFixture f;
        const qint64 periode = f.periode("2627001");
        // Class key 1 is written straight to the database because the box does not offer it. The
        // dialog then shows an empty class box although the placement has a class.
        Connection::instance().exec("update tperiode set kodeskelas = 1 where kode = $1", {periode});
        Tfinputsiswa e(f.context);
        const InputBoxes b(&e);
        e.edit(periode, f.count("select kode from tsiswa where noinduk = '2627001'"));
        e.show();
        // To the save, an empty box looks the same as no choice at all. When adding, that stores
        // null; here it must leave the stored class alone.
        QVERIFY(b.classBox->keyValue().isNull());
        // A real change, so that the check of the name below proves the save took place and the
        // class was not kept merely because nothing was written.
        b.nameEdit->setText("Ahmad Pratama Putra");
        b.saveButton->click();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QCOMPARE(f.count("select kodeskelas from tperiode where kode = $1", {periode}), 1);
        QCOMPARE(f.scalar("select nama from tsiswa where noinduk = '2627001'").toString(),
                 QString("Ahmad Pratama Putra"));
    }

    void refusedBarcodesAndNumbers_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("noinduk");
        QTest::addColumn<QString>("message");
        QTest::newRow("add: blank") << true << "   " << "UJI200" << "Isikan Barcode Siswa";
        QTest::newRow("add: another student's") << true << "10000002" << "UJI200" << "Barcode 10000002 sudah dipakai";
        QTest::newRow("edit: another student's") << false << "10000002" << "2627001" << "Barcode 10000002 sudah dipakai";
        QTest::newRow("edit: blank") << false << "" << "2627001" << "Isikan Barcode Siswa";
        // Blanks around the number do not get it past the check. The message is expected with
        // single spaces around 2627002, so it shows the number without those blanks.
        QTest::newRow("add: another student's number, with blanks") << true << "UJI-BC-200" << " 2627002 "
                                                                     << "No. Induk 2627002 sudah dipakai siswa lain";
        // The student's own barcode is left as it is, so the number is the only reason to refuse.
        QTest::newRow("edit: another student's number") << false << "10000001" << "2627002"
                                                        << "No. Induk 2627002 sudah dipakai siswa lain";
    }

    void refusedBarcodesAndNumbers()
    {
        QFETCH(bool, adding);
        QFETCH(QString, barcode);
        QFETCH(QString, noinduk);
        QFETCH(QString, message);
        StudentFixture f;
        const qint64 students = f.count("select count(*) from tsiswa");
        Tfinputsiswa e(f.context);
        const InputBoxes b(&e);
        // Without this call the dialog adds a new student; with it, it edits 2627001.
        if (!adding)
            e.edit(f.periode("2627001"), f.count("select kode from tsiswa where noinduk = '2627001'"));
        e.show();
        b.barcodeEdit->setText(barcode);
        b.numberEdit->setText(noinduk);
        // Changed along with the refused value, so that a save that went through only in part
        // would show up in the name checked at the end.
        b.nameEdit->setText("Nama Lain");
        b.saveButton->click();

        // The dialog stays open after a refusal, so the clerk can correct the entry without typing
        // it again.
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
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("noinduk");
        // The student's own row must not count as someone else using the barcode.
        QTest::newRow("edit: keeping the own barcode") << false << "10000001" << "2627001";
        // Barcodes and numbers have to be unique only within one school: both LAIN-1 and L1 belong
        // to a student of the school added in the test.
        QTest::newRow("add: another school's barcode") << true << "LAIN-1" << "UJI300";
        QTest::newRow("add: another school's number") << true << "UJI-BC-301" << "L1";
    }

    void accepted()
    {
        QFETCH(bool, adding);
        QFETCH(QString, barcode);
        QFETCH(QString, noinduk);
        StudentFixture f;
        auto &c = Connection::instance();
        const qint64 other = f.addSchool("LAIN");
        c.exec("insert into tsiswa (kodesekolah, barcode, noinduk) values ($1, 'LAIN-1', 'L1')", {other});
        Tfinputsiswa e(f.context);
        const InputBoxes b(&e);
        if (!adding)
            e.edit(f.periode("2627001"), f.count("select kode from tsiswa where noinduk = '2627001'"));
        e.show();
        b.barcodeEdit->setText(barcode);
        b.numberEdit->setText(noinduk);
        b.saveButton->click();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        // Not even a question or a warning may appear on the way to these saves.
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(f.count("select count(*) from tsiswa where kodesekolah = $1 and barcode = $2 "
                         "and noinduk = $3", {f.context.session().school, barcode, noinduk}), 1);
    }

    // Another clerk saved the same number between the check and the save:
    // the server refuses it, the dialog says so in Indonesian and stays open.
    void duplicateRefusedByTheServer_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("student number") << "noinduk" << "No. Induk sudah dipakai siswa lain";
        QTest::newRow("barcode") << "barcode" << "Barcode sudah dipakai siswa lain";
    }

    void duplicateRefusedByTheServer()
    {
        QFETCH(QString, column);
        QFETCH(QString, message);
        StudentFixture f;
        // The other clerk's row arrives just before ours.
        f.db.ownerExec(QString(
            "create function uji_kembar() returns trigger language plpgsql as $$ begin "
            "if new.nama is distinct from 'kembar' then "
            "insert into tsiswa (kodesekolah, %1, nama) values (new.kodesekolah, new.%1, 'kembar'); "
            "end if; return new; end $$; "
            "create trigger uji_kembar before insert on tsiswa for each row execute function uji_kembar();")
            .arg(column));
        Tfinputsiswa e(f.context);
        const InputBoxes b(&e);
        e.show();
        b.barcodeEdit->setText("UJI-BC-400");
        b.numberEdit->setText("UJI400");
        b.saveButton->click();
        QVERIFY(e.isVisible());
        QCOMPARE(f.shown(Messages::Kind::Error), QStringList{message});
        // The twin goes as well, since it was inserted within the statement that failed. Nothing
        // of the attempt is left behind.
        QCOMPARE(f.count("select count(*) from tsiswa where noinduk = 'UJI400' or barcode = 'UJI-BC-400'"), 0);
    }

    void unlikelyBirthDatesAreAskedAbout_data()
    {
        QTest::addColumn<QDate>("born");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("saved");
        // The dates accepted without a question run from 1 January 1950 to today, both included;
        // the rows test each limit and the day just outside it. Where no question is expected the
        // answer is still "No", so a question asked by mistake would also stop the save.
        QTest::newRow("1949: No") << QDate(1949, 12, 31) << "No" << true << false;
        QTest::newRow("1949: Yes") << QDate(1949, 12, 31) << "Yes" << true << true;
        QTest::newRow("tomorrow: No") << QDate::currentDate().addDays(1) << "No" << true << false;
        QTest::newRow("1950") << QDate(1950, 1, 1) << "No" << false << true;
        QTest::newRow("today") << QDate::currentDate() << "No" << false << true;
    }

    void unlikelyBirthDatesAreAskedAbout()
    {
        QFETCH(QDate, born);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(bool, saved);
        StudentFixture f;
        // Has to be set before saving, because the question comes up and is answered within the
        // click on the save button.
        f.answer = answer;
        Tfinputsiswa e(f.context);
        const InputBoxes b(&e);
        e.show();
        b.barcodeEdit->setText("UJI-BC-500");
        b.numberEdit->setText("UJI500");
        b.birthDateEdit->setDate(born);
        b.saveButton->click();
        const QStringList questions = f.shown(Messages::Kind::Confirmation);
        QCOMPARE(questions.size(), asked ? 1 : 0);
        // The question must quote the date as the clerk reads it, for example 31/12/1949, so a
        // slip in the year can be seen.
        if (asked)
            QVERIFY2(questions.first().contains(born.toString("dd/MM/yyyy")), qPrintable(questions.first()));
        QCOMPARE(e.result() == QDialog::Accepted, saved);
        // Answering "No" leads back to the open form; only a completed save closes it.
        QCOMPARE(e.isVisible(), !saved);
        QCOMPARE(f.count("select count(*) from tsiswa where noinduk = 'UJI500' and tgl_lhr = $1", {born}),
                 saved ? 1 : 0);
    }

    void textBoxesTakeNoMoreThanTheirColumns()
    {
        StudentFixture f;
        Tfinputsiswa e(f.context);
        const InputBoxes b(&e);
        // For barcode, name, guardian and phone these are the same limits the sheet import names
        // in its messages: 50, 75, 75 and 30. QLineEdit counts UTF-16 units, so with characters
        // beyond the BMP a box takes fewer than its column would, not more.
        QCOMPARE(b.barcodeEdit->maxLength(), 50);
        QCOMPARE(b.numberEdit->maxLength(), 50);
        QCOMPARE(b.nameEdit->maxLength(), 75);
        QCOMPARE(b.birthPlaceEdit->maxLength(), 75);
        QCOMPARE(b.guardianEdit->maxLength(), 75);
        QCOMPARE(b.guardianPhoneEdit->maxLength(), 30);
    }

    void failedPlacementLeavesNoStudentAndCanBeSavedAgain()
    {
        StudentFixture f;
        // Only the placement is refused; the student row by itself would be accepted. That is what
        // makes a student left over without a placement possible.
        f.db.ownerExec("create function uji_tolak() returns trigger language plpgsql as $$ "
                       "begin raise exception 'penempatan ditolak'; end $$; "
                       "create trigger uji_tolak before insert on tperiode for each row execute function uji_tolak();");
        Tfinputsiswa e(f.context);
        const InputBoxes b(&e);
        e.show();
        b.barcodeEdit->setText("UJI-BC-7");
        b.numberEdit->setText("UJI107");
        b.saveButton->click();
        QVERIFY(e.result() != QDialog::Accepted);
        QCOMPARE(f.shown(Messages::Kind::Error).size(), 1);
        // The server's own wording belongs in the details of the message, where it can still be
        // found.
        QVERIFY(Messages::shownDetails(Messages::Kind::Error).first().contains("penempatan ditolak"));
        QCOMPARE(f.count("select count(*) from tsiswa where noinduk = 'UJI107'"), 0);

        // With the cause gone, the same dialog is saved again with nothing retyped. That works
        // only if the first attempt left no student behind to make the barcode and number look
        // taken, and if the dialog does not believe it has already saved.
        f.db.ownerExec("drop trigger uji_tolak on tperiode;");
        b.saveButton->click();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QCOMPARE(f.count("select count(*) from tsiswa where noinduk = 'UJI107'"), 1);
        QCOMPARE(f.count("select count(*) from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                         "where s.noinduk = 'UJI107' and p.isaktif"), 1);
    }

    void cancelAfterPhotoWritesNothing()
    {
        StudentFixture f;
        QTemporaryDir dir;
        f.file = writePicture(dir, "foto.png", Qt::red);
        const qint64 periode = f.periode("2627001");
        Tfinputsiswa e(f.context);
        const InputBoxes b(&e);
        e.edit(periode, f.count("select kode from tsiswa where noinduk = '2627001'"));
        e.show();
        b.photoButton->click();
        // Shows that a picture really was picked, so the empty column below is owed to the cancel.
        // That last check also relies on the demo student having no photo to begin with.
        QVERIFY(!b.photoView->pixmap().isNull());
        b.cancelButton->click();
        QCOMPARE(e.result(), int(QDialog::Rejected));
        QVERIFY(f.scalar("select foto from tsiswa where noinduk = '2627001'").isNull());
    }

    void classBoxOffersKeyZeroAndTheSchoolsClasses()
    {
        StudentFixture f;
        Tfinputsiswa e(f.context);
        const InputBoxes b(&e);
        e.show();
        // One entry more than the school has classes, because the entry with key 0 comes first.
        // The cast is there because QCOMPARE wants both sides to be of the same type.
        QCOMPARE(b.classBox->count(),
                 int(1 + f.count("select count(*) from tskelas where kodesekolah = $1", {f.context.session().school})));
        QCOMPARE(b.classBox->itemData(0).toLongLong(), 0);
    }

    // A clerk who types a value and Tab for each box, from the barcode down
    // the right column: every value lands in its own column; past "No. HP
    // Wali" come "Simpan", "Batal" and the photo button last.
    void tabGoesDownTheFormAsItReads()
    {
        StudentFixture f;
        const qint64 kelas = f.kelas("XII IPA 1");
        Tfinputsiswa e(f.context);
        const InputBoxes b(&e);
        e.show();
        QApplication::setActiveWindow(&e);
        QVERIFY(QTest::qWaitForWindowActive(&e));
        // Tries again for a while, since the first box may get the focus only some time after the
        // window becomes active.
        QTRY_COMPARE(QApplication::focusWidget(), b.barcodeEdit);
        // The list is in the order Tab must follow, so a box added to the form needs its place
        // here. The date is typed as bare digits, 09112011 for 9 November 2011. The two lookup
        // boxes are typed into as well: "Perempuan" must end up as key 2, and "XII" alone must
        // select XII IPA 1.
        const QList<QPair<QWidget *, QString>> typed{
            {b.barcodeEdit, "UJI-TAB-1"}, {b.numberEdit, "UJI300"}, {b.nisnEdit, "0012345678"},
            {b.nameEdit, "Dewi Tabulasi"}, {b.birthPlaceEdit, "Cirebon"}, {b.birthDateEdit, "09112011"},
            {b.addressEdit, "Jl. Urutan 3"}, {b.genderBox, "Perempuan"}, {b.classBox, "XII"},
            {b.guardianEdit, "Ibu Tabulasi"}, {b.guardianPhoneEdit, "081233334444"}};
        for (const auto &[box, text] : typed) {
            // Checked before typing, since keyClicks sends its keys to the box it is given whether
            // or not that box has the focus. The message names both widgets, so a wrong order can
            // be read from the test's output.
            QVERIFY2(QApplication::focusWidget() == box,
                     qPrintable(box->objectName() + " expected, focus in "
                                + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                               : QString("nothing"))));
            QTest::keyClicks(box, text);
            // This goes for the address box too: Tab has to move on there and not be typed into
            // the text.
            QTest::keyClick(box, Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), b.saveButton);
        QTest::keyClick(b.saveButton, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), b.cancelButton);
        QTest::keyClick(b.cancelButton, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), b.photoButton);
        // Two steps back, from the photo button over "Batal" to "Simpan", show that the order also
        // holds in reverse. Space then presses the button that has the focus.
        QTest::keyClick(b.photoButton, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(b.cancelButton, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), b.saveButton);
        QTest::keyClick(b.saveButton, Qt::Key_Space);
        QCOMPARE(e.result(), int(QDialog::Accepted));

        // The inner join makes the single row prove two things, that the student was saved once
        // and that there is one placement. The values are compared column by column, so two boxes
        // swapped in the order would be noticed.
        const RowSet r = Connection::instance().query(
            "select s.barcode, s.noinduk, s.nisn, s.nama, s.tmp_lhr, s.tgl_lhr, s.alamat, s.kodejeniskel, "
            "s.wali, s.nohp_wali, p.kodeskelas from tsiswa s join tperiode p on p.kodesiswa = s.kode "
            "where s.barcode = 'UJI-TAB-1'");
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, "noinduk").toString(), QString("UJI300"));
        QCOMPARE(r.value(0, "nisn").toString(), QString("0012345678"));
        QCOMPARE(r.value(0, "nama").toString(), QString("Dewi Tabulasi"));
        QCOMPARE(r.value(0, "tmp_lhr").toString(), QString("Cirebon"));
        QCOMPARE(r.value(0, "tgl_lhr").toDate(), QDate(2011, 11, 9));
        QCOMPARE(r.value(0, "alamat").toString(), QString("Jl. Urutan 3"));
        QCOMPARE(r.value(0, "kodejeniskel").toLongLong(), 2);
        QCOMPARE(r.value(0, "kodeskelas").toLongLong(), kelas);
        QCOMPARE(r.value(0, "wali").toString(), QString("Ibu Tabulasi"));
        QCOMPARE(r.value(0, "nohp_wali").toString(), QString("081233334444"));
    }

    // Keyboard only: a date typed whole is stored (or refused, nothing
    // saved), Tab leaves "Alamat", and Enter on the photo button Tab reached
    // presses "Simpan", not the photo picker.
    void keyboardOnlyEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enterInTheDateBox");   // else on through "Alamat" to the photo button
        QTest::addColumn<QDate>("stored");             // invalid: refused
        // Day first, then month: 07022010 is 7 February 2010, not 2 July. The second row must give
        // the same date with slashes, and the third asks for 31 February.
        QTest::newRow("digits, on through the form") << "07022010" << false << QDate(2010, 2, 7);
        QTest::newRow("slashes, Enter in the date box") << "07/02/2010" << true << QDate(2010, 2, 7);
        QTest::newRow("no such day, Enter in the date box") << "31022010" << true << QDate();
    }

    void keyboardOnlyEntry()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enterInTheDateBox);
        QFETCH(QDate, stored);
        StudentFixture f;
        Tfinputsiswa e(f.context);
        const InputBoxes b(&e);
        e.show();
        QApplication::setActiveWindow(&e);
        QVERIFY(QTest::qWaitForWindowActive(&e));
        b.barcodeEdit->setText("UJI-KEY-1");
        b.numberEdit->setText("UJI200");
        b.birthDateEdit->setFocus(Qt::TabFocusReason);
        // The keys go to whichever widget has the focus, as they do from a real keyboard.
        QTest::keyClicks(QApplication::focusWidget(), typed);
        if (enterInTheDateBox) {
            // Enter in the date box saves the form straight away, so the date just typed must
            // already count, without the box having been left first.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), b.addressEdit);
            QTest::keyClicks(b.addressEdit, "Jl. Uji 2");
            QTest::keyClick(b.addressEdit, Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != b.addressEdit);
            // The focus is put there directly, so the test does not depend on the boxes in
            // between; the full order is covered by tabGoesDownTheFormAsItReads.
            b.photoButton->setFocus(Qt::TabFocusReason);
            QTest::keyClick(b.photoButton, Qt::Key_Return);
        }
        const QVariantMap s = student("UJI200");
        // Holds for all three rows: no file dialog may have appeared, not even after Enter on the
        // photo button.
        QVERIFY(Messages::shownTexts(Messages::Kind::OpenFile).isEmpty());
        // For 31 February nothing is stored, the form stays open and one warning appears. Saving
        // without the date, or with another one, would not pass.
        if (!stored.isValid()) {
            QVERIFY(s.isEmpty());
            QVERIFY(e.isVisible());
            QCOMPARE(Messages::shownTexts(Messages::Kind::Warning).size(), 1);
            return;
        }
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QCOMPARE(s.value("tgl_lhr").toDate(), stored);
        // The address is typed only on the way through the form, so there is nothing to compare
        // when Enter was pressed in the date box.
        if (!enterInTheDateBox)
            QCOMPARE(s.value("alamat").toString(), QString("Jl. Uji 2"));
    }
};

// Creates a full QApplication, which the dialogs and the focus checks need.
QTEST_MAIN(TestInputsiswa)
#include "test_inputsiswa.moc"
