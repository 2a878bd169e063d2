// Finding the current student on the demo school: by barcode (only the
// active placement of the session's school and year, the barcode as typed)
// and through "Daftar Siswa" (search by whole student number or part of the
// name, the pick returned as a value, nothing on "Keluar").
#include "childnamed.h"
#include "testcontext.h"
#include "testdb.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/messages.h"
#include "kit/modal.h"
#include "kit/studentlookup.h"
#include "kit/studentpicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

namespace {

// The picker's search box, list and buttons, by their names.
struct PickerBoxes {
    // The lookups go by object name, so renaming a widget or the dataset in the picker breaks
    // these tests even though the window looks the same. The pointers belong to the picker; build
    // a fresh PickerBoxes inside each callback and do not keep one past it.
    explicit PickerBoxes(const QWidget *picker)
        : searchEdit(childNamed<QLineEdit>(picker, "cxTextEdit1")),
          grid(childNamed<DBGridEh>(picker, "DBGridEh1")),
          students(childNamed<Dataset>(picker, "UniQuery1")),
          okButton(childNamed<QPushButton>(picker, "RzBitBtn1")),
          closeButton(childNamed<QPushButton>(picker, "btnkeluar"))
    {
    }
    QLineEdit *searchEdit;
    DBGridEh *grid;
    // The rows behind the grid. The tests find a row's index here and hand the same index to the
    // grid, which relies on both having the same order.
    Dataset *students;
    QPushButton *okButton;
    QPushButton *closeButton;
};

// Runs on Connection::instance(), the connection that lookupByBarcode also hands to the code under
// test, so data changed here is what the lookup sees.
RowSet sql(const QString &text, const QVariantList &params = {})
{
    return Connection::instance().query(text, params);
}

// The placement of the student with this barcode in the named year.
qint64 placementOf(const QString &barcode, const QString &yearName)
{
    // The year is needed to pick one placement: student 10000150 has an inactive one in 2026/2027
    // and an active one in 2025/2026. Active or not plays no part here, so the test rows must pick
    // that themselves.
    return sql("select p.kode from tperiode p join tsiswa s on s.kode = p.kodesiswa "
               "join tmthnpelajaran y on y.kode = p.kodethnpelajaran "
               "where s.barcode = $1 and y.thnpelajaran = $2", {barcode, yearName})
        .scalar().toLongLong();
}

// Members are destroyed in reverse order, so the context goes before the database it was set up
// on.
struct Fixture {
    TestDb db;
    TestContext context;

    explicit Fixture(const QString &year = QStringLiteral("2026/2027"))
    {
        // The demo data has to be in first, because useSchool then selects the DEMO school and one
        // of its years by name.
        db.loadDemo();
        context.useSchool(QStringLiteral("DEMO"), year);
    }

    // Shows a picker through pick(), waits for its list, lets drive() act on
    // it and gives what pick() returned.
    std::optional<StudentRow> pick(const std::function<void(StudentPicker *)> &drive)
    {
        // The runner stands in for the blocking modal run: it shows the dialog, drives it in the
        // same call and gives back the result code that the driven click or close left in the
        // dialog.
        setModalRunner([&](QDialog *d) {
            d->show();
            auto *picker = qobject_cast<StudentPicker *>(d);
            // The list loads in the background, so without this wait drive() could look for rows
            // that are not there yet. QVERIFY cannot be used here, since it leaves with a plain
            // return and this lambda has to return a value.
            if (!BackgroundLoad::waitAll(picker))
                qFatal("picker list did not load");
            drive(picker);
            return d->result();
        });
        const auto picked = StudentPicker::pick(context, QStringLiteral("Tfdtsiswa_transaksi"));
        // The runner captures drive by reference, so it is taken out again before that reference
        // ends.
        setModalRunner({});
        return picked;
    }
};

// Types the text and presses Enter, which starts a new background load, then waits for it so that
// the caller reads the new rows. A QVERIFY that fails here leaves just this function; the caller
// runs on with the test already marked as failed.
void searchFor(StudentPicker *picker, const QString &text)
{
    const PickerBoxes b(picker);
    b.searchEdit->setText(text);
    QTest::keyClick(b.searchEdit, Qt::Key_Return);
    QVERIFY(BackgroundLoad::waitAll(picker));
}

// Gives the index of the first row with this barcode, or -1 when none has it. An empty barcode on
// an emptied list also gives -1, which pickerChoosing uses for its "no row" case.
int rowOf(const StudentPicker *picker, const QString &barcode)
{
    const PickerBoxes b(picker);
    for (int i = 0; i < b.students->recordCount(); ++i)
        if (b.students->valueAt(i, "barcode").toString() == barcode)
            return i;
    return -1;
}

} // namespace

// Each test function, and each data row of it, builds its own Fixture and so loads the demo data
// anew; the updates a test makes to names or schools are written for that run alone.
class TestStudentPicker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        // With a responder set, messages are answered in code and no real box stays up waiting for
        // a click.
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
    }

    void lookupByBarcode_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<bool>("found");
        // The counterpart of two later rows: the same 10000001 that is found here must be missed
        // with a space in front and missed again when the session is in 2025/2026.
        QTest::newRow("active this year") << "2026/2027" << "10000001" << true;
        QTest::newRow("no such barcode") << "2026/2027" << "99999999" << false;
        QTest::newRow("as typed, not trimmed") << "2026/2027" << " 10000001" << false;
        QTest::newRow("inactive placement") << "2026/2027" << "10000150" << false;
        QTest::newRow("placed only another year") << "2025/2026" << "10000001" << false;
        // The same barcode as the "inactive placement" row. Together they show that the session's
        // year decides which placement counts, not whether the student is active in some year.
        QTest::newRow("active in the session's year") << "2025/2026" << "10000150" << true;
        // This student becomes a stranger to DEMO through the updates in the test body, not
        // through the demo data.
        QTest::newRow("moved to another school") << "2026/2027" << "10000002" << false;
    }
    void lookupByBarcode()
    {
        QFETCH(QString, year);
        QFETCH(QString, barcode);
        QFETCH(bool, found);
        Fixture f(year);
        // Student 2 and its placements now belong to a second school.
        const qint64 other = sql("insert into tmsekolah (kodeyayasan, idproduct, sekolah) "
                                 "select kodeyayasan, 'OTHER', 'Lain' from tmsekolah "
                                 "where idproduct = 'DEMO' returning kode").scalar().toLongLong();
        // The student and its placements are both moved, so no link to the DEMO school remains
        // that the lookup could match. This happens for all data rows, though just the 10000002
        // row depends on it.
        sql("update tsiswa set kodesekolah = $1 where barcode = '10000002'", {other});
        sql("update tperiode set kodesekolah = $1 where kodesiswa = "
            "(select kode from tsiswa where barcode = '10000002')", {other});

        const auto student = findStudentByBarcode(Connection::instance(), f.context.session(), barcode);
        QCOMPARE(student.has_value(), found);
        // The rows that expect nothing stop here, before the empty optional would be dereferenced.
        if (!found)
            return;
        QCOMPARE(student->placement(), placementOf(barcode, year));
        QCOMPARE(student->barcode(), barcode);
        // In qrvsiswa, kode is the placement's key and kodesiswa the student's. The two checks on
        // placement() and student() therefore guard against mixing up the two keys.
        const RowSet expected = sql("select kodesiswa, nama, skelas from qrvsiswa where kode = $1",
                                    {student->placement()});
        QCOMPARE(student->student(), expected.value(0, "kodesiswa").toLongLong());
        QCOMPARE(student->row.value("nama"), expected.value(0, "nama"));
        QCOMPARE(student->row.value("skelas"), expected.value(0, "skelas"));
        // Just the presence of these columns is checked, not their values; a failure prints the
        // name of the column that is absent.
        for (const char *column : {"noinduk", "nisn", "foto", "alamat", "nohp_wali"})
            QVERIFY2(student->row.contains(column), column);
    }

    void pickerShowsItsListAndLooks()
    {
        Fixture f;
        // The checks sit in the callback because the picker is open and loaded just while it runs.
        // A failed check there ends the callback early, without the click on "Keluar".
        std::optional<StudentRow> picked = f.pick([&](StudentPicker *p) {
            const PickerBoxes b(p);
            QCOMPARE(p->objectName(), QStringLiteral("Tfdtsiswa_transaksi"));
            QCOMPARE(p->windowTitle(), QStringLiteral("Daftar Siswa"));
            QStringList labels;
            // Labels are gathered by text, so the caption may sit on any label of the window.
            for (const QLabel *l : p->findChildren<QLabel *>())
                labels << l->text();
            QVERIFY(labels.contains("No. Induk/Nama Siswa"));
            QCOMPARE(p->findChild<QPushButton *>("RzBitBtn1")->text(), QStringLiteral("Ok"));
            QCOMPARE(p->findChild<QPushButton *>("btnkeluar")->text(), QStringLiteral("Keluar"));
            QStringList titles;
            for (const GridColumn &c : b.grid->columns())
                titles << c.title;
            QCOMPARE(titles, (QStringList{"No. Induk", "Nama", "Kelas"}));
            // Every active placement of the school and year, by key.
            const RowSet expected = sql("select kode from tperiode where isaktif and kodesekolah = $1 "
                                        "and kodethnpelajaran = $2 order by kode",
                                        {f.context.session().school, f.context.session().year});
            // The count and the first and last key stand for the whole list: an extra or lost row
            // changes the count, and another sort order would normally move one of the ends.
            QCOMPARE(b.students->recordCount(), expected.rowCount());
            QCOMPARE(b.students->valueAt(0, "kode"), expected.value(0, 0));
            QCOMPARE(b.students->valueAt(expected.rowCount() - 1, "kode"),
                     expected.value(expected.rowCount() - 1, 0));
            // The user can type a search right away, without clicking into the box first.
            QCOMPARE(p->focusWidget(), b.searchEdit);
            b.closeButton->click();
        });
        QVERIFY(!picked);
    }

    void pickerSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("barcodes");
        // The spaces are dropped before the number is compared, unlike in the barcode lookup,
        // where " 10000001" finds nothing.
        QTest::newRow("whole student number, spaces around") << "  2627001 " << QStringList{"10000001"};
        // These are the last six digits of 2627001 above. A partial match on numbers would list
        // student 10000001; the number has to match as a whole.
        QTest::newRow("part of a student number") << "627001" << QStringList{};
        QTest::newRow("inactive student's number") << "2526050" << QStringList{};
        // Typed in lower case, while the test body names the student "Xqzbudi Santoso".
        QTest::newRow("part of a name, any case") << "xqzbudi" << QStringList{"10000003"};
        // The C++ literal is the three characters i\s. They occur in "Budi\Santoso" once case is
        // ignored, so exactly that student is expected.
        QTest::newRow("backslash stays plain") << "i\\s" << QStringList{"10000004"};
    }
    void pickerSearch()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, barcodes);
        Fixture f;
        sql("update tsiswa set nama = 'Xqzbudi Santoso' where barcode = '10000003'");
        // With LIKE's default escape "I\S" would match every name with "IS".
        sql("update tsiswa set nama = 'Budi\\Santoso' where barcode = '10000004'");
        // "Krisna" contains "is" without a backslash. It makes sure there is a name that would be
        // listed wrongly if the backslash were taken as an escape.
        sql("update tsiswa set nama = 'Krisna Wijaya' where barcode = '10000005'");
        f.pick([&](StudentPicker *p) {
            const PickerBoxes b(p);
            searchFor(p, text);
            QStringList found;
            for (int i = 0; i < b.students->recordCount(); ++i)
                found << b.students->valueAt(i, "barcode").toString();
            QCOMPARE(found, barcodes);
            b.closeButton->click();
        });
    }

    void pickerChoosing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("barcode");   // the row made current; empty: none listed
        QTest::addColumn<bool>("returned");
        QTest::newRow("Ok") << "ok" << "10000120" << true;
        QTest::newRow("double click") << "double click" << "10000007" << true;
        QTest::newRow("Enter on the row") << "enter" << "10000007" << true;
        QTest::newRow("Keluar") << "keluar" << "10000120" << false;
        QTest::newRow("close icon") << "close" << "10000120" << false;
        // Ok with no row still returns a value, not nothing: a StudentRow with placement 0 and an
        // empty barcode. Having a value is therefore not proof that a student was chosen.
        QTest::newRow("Ok on an empty list") << "ok" << "" << true;
    }
    void pickerChoosing()
    {
        QFETCH(QString, how);
        QFETCH(QString, barcode);
        QFETCH(bool, returned);
        Fixture f;
        const auto picked = f.pick([&](StudentPicker *p) {
            const PickerBoxes b(p);
            if (barcode.isEmpty())
                searchFor(p, "no student is named so");
            const int row = rowOf(p, barcode);
            // A named barcode must be in the list, or the test would go on with row -1 and check
            // the wrong case. With an empty barcode -1 is the intended row.
            QVERIFY(barcode.isEmpty() || row >= 0);
            b.grid->selectRow(row);
            if (how == "ok")
                b.okButton->click();
            else if (how == "keluar")
                b.closeButton->click();
            else if (how == "close")
                p->close();
            else if (how == "enter")
                QTest::keyClick(b.grid, Qt::Key_Return);
            else {
                const QModelIndex cell = b.grid->model()->index(row, 1);
                // Scrolled into view first, because visualRect of a row outside the visible part
                // gives a point that the click would miss.
                b.grid->scrollTo(cell);
                const QPoint at = b.grid->visualRect(cell).center();
                // Mouse events go to the viewport, where an item view receives them, while the
                // Enter key above goes to the grid itself.
                QTest::mouseClick(b.grid->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(b.grid->viewport(), Qt::LeftButton, {}, at);
            }
            // The list reloaded afterwards changes nothing of the pick.
            b.students->clear();
        });
        QCOMPARE(picked.has_value(), returned);
        if (!returned)
            return;
        // The empty-list case ends here, as there is no stored placement or student to compare
        // with.
        if (barcode.isEmpty()) {
            QCOMPARE(picked->placement(), 0);
            QCOMPARE(picked->barcode(), QString());
            return;
        }
        QCOMPARE(picked->placement(), placementOf(barcode, "2026/2027"));
        QCOMPARE(picked->barcode(), barcode);
        QCOMPARE(picked->student(), sql("select kode from tsiswa where barcode = $1", {barcode})
                                        .scalar().toLongLong());
    }
};

QTEST_MAIN(TestStudentPicker)
#include "test_studentpicker.moc"
