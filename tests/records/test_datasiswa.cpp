// The student register: the search (a backslash is a plain character), the
// class filter from the dialog's own class list, deleting a student with the
// placement (refused as a whole where other rows refer to them), numbers and
// phones whole in the list at the clerks' screen sizes, the
// "DAFTAR SISWA" list as PDF with dates as the grid shows them, and saves
// whose outcome the server tells late.
#include "childnamed.h"
#include "storedlater.h"
#include "studentfixture.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/report/report.h"
#include "records/udatasiswa.h"
#include "records/ufilter_datasiswa.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Shows the window, calls FormShow by hand and waits for the background load, so callers get a
// register whose list is filled. A failure ends the program through qFatal because QVERIFY expands
// to a bare return, which a function returning a pointer cannot contain. Callers declare the
// fixture before the window, so the window is destroyed first.
std::unique_ptr<Tfdatasiswa> openRegister(StudentFixture &f)
{
    auto w = std::make_unique<Tfdatasiswa>(f.context);
    w->show();
    w->FormShow();
    if (!w->loader->wait())
        qFatal("register did not load");
    return w;
}

// Types the text and presses Return, since the key press starts the search, then waits for the
// reloaded list. A failing QVERIFY returns only from this helper; the calling test goes on with
// its next line. Inside the class the test slot of the same name hides this function, hence the
// calls as ::search.
void search(Tfdatasiswa *w, const QString &text)
{
    w->searchEdit->setText(text);
    QTest::keyClick(w->searchEdit, Qt::Key_Return);
    QVERIFY(w->loader->wait());
}

// A student of the demo school with this year's placement in X IPA 1, and
// what else refers to it.
qint64 addStudent(StudentFixture &f, const QString &noinduk, const QString &nama = "Siswa Uji")
{
    auto &c = Connection::instance();
    // $2 is used twice, so the barcode equals the student number. "returning kode" hands back the
    // generated key, which the placement below needs.
    const QVariant siswa = c.query("insert into tsiswa (kodesekolah, noinduk, nama, barcode) "
                                   "values ($1, $2, $3, $2) returning kode",
                                   {f.context.session().school, noinduk, nama}).scalar();
    // The register lists active placements of the session's year; without this row the new student
    // would not be found by a search.
    c.exec("insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif) "
           "values ($1, $2, $3, $4, true)",
           {f.context.session().school, f.context.session().year, siswa, f.kelas("X IPA 1")});
    return siswa.toLongLong();
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. Each test builds its own fixture and counts on
// finding the demo data in it, which is why several of them can expect the same 299 students.
class TestDatasiswa : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void opensWithTheActiveStudentsOfTheYear()
    {
        // The expected number is counted in tperiode itself, not in the view the search test uses,
        // so an error in the view's joins would show up as a difference.
        StudentFixture f;
        auto w = openRegister(f);
        const qint64 expected = f.count("select count(*) from tperiode where kodesekolah = $1 "
                                        "and kodethnpelajaran = $2 and isaktif",
                                        {f.context.session().school, f.context.session().year});
        QCOMPARE(w->list->recordCount(), int(expected));
        // Pins the size of the demo data. Without it the comparison above would also hold for an
        // empty school, with 0 on both sides.
        QCOMPARE(expected, 299);
        QCOMPARE(w->grid->cellText(0, "skelas"), QString("X IPA 1"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("part of a name in lower case") << "ah";
        QTest::newRow("mixed case") << "sItI";
        QTest::newRow("student number") << "2627001";
        // Trimmed, this is empty, so the test adds no condition on name or number and expects the
        // whole list.
        QTest::newRow("blanks only") << "   ";
        // The percent sign stays a wildcard: the pattern becomes %2627%1%, which matches a number
        // such as 2627001 with any run of characters between 2627 and 1.
        QTest::newRow("wildcard") << "2627%1";
        // The underscore stands for exactly one character, so 2627001 matches and so would
        // 2627101.
        QTest::newRow("one-letter wildcard") << "2627_01";
        QTest::newRow("nothing matches") << "zzqq";
    }

    void search()
    {
        QFETCH(QString, typed);
        StudentFixture f;
        auto w = openRegister(f);
        ::search(w.get(), typed);

        // Works out the expected number with its own SQL for the same text: the year's active
        // students, narrowed by name or number unless the text is blank. One parameter serves both
        // ilike conditions, and the text goes in untrimmed.
        QString sql = "select count(*) from qrvsiswa where isaktif and kodesekolah = $1 "
                      "and kodethnpelajaran = $2";
        QVariantList params{f.context.session().school, f.context.session().year};
        if (!typed.trimmed().isEmpty()) {
            sql += " and (nama ilike $3 or noinduk ilike $3)";
            params << "%" + typed + "%";
        }
        QCOMPARE(w->list->recordCount(), int(f.count(sql, params)));
        // The count alone could agree by chance, so each listed row must also contain the text.
        // Texts with % or _ are left out, because a row matched by a wildcard need not contain
        // that character. Number and name are joined, as the match may lie in either.
        for (int r = 0; r < w->list->recordCount() && !typed.trimmed().isEmpty() && !typed.contains('%') && !typed.contains('_'); ++r) {
            const QString row = w->grid->cellText(r, "noinduk") + " " + w->grid->cellText(r, "nama");
            QVERIFY2(row.contains(typed, Qt::CaseInsensitive), qPrintable(row));
        }
        if (typed == "2627001")
            QCOMPARE(w->list->recordCount(), 1);
    }

    // A backslash is a plain character: it neither escapes the next letter
    // (which would find "Krisna" for "i\s") nor breaks a trailing search.
    void backslashIsPlain_data()
    {
        // The found column must be in ascending order, because the test sorts what the register
        // lists before it compares.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // The C++ literal is the three characters i, backslash, s. It matches "Budi\Santoso"
        // although the S there is a capital, as the search ignores case.
        QTest::newRow("inside") << "i\\s" << QStringList{"UJI-BS1"};
        // A single backslash. Put unescaped into %\% it would turn the closing wildcard into a
        // literal percent sign, and neither student would be found.
        QTest::newRow("alone") << "\\" << QStringList{"UJI-BS1", "UJI-BS3"};
        // The backslash is plain but the percent sign after it is still a wildcard. It may match
        // nothing at all, so "Siti Aminah\", which ends in the backslash, is found too.
        QTest::newRow("before a wildcard") << "\\%" << QStringList{"UJI-BS1", "UJI-BS3"};
    }

    void backslashIsPlain()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        StudentFixture f;
        // The first and third names hold a backslash. The second has none and is there to be found
        // wrongly if the backslash were dropped or read as an escape.
        addStudent(f, "UJI-BS1", "Budi\\Santoso");
        addStudent(f, "UJI-BS2", "Krisna Santoso");
        addStudent(f, "UJI-BS3", "Siti Aminah\\");
        auto w = openRegister(f);
        ::search(w.get(), typed);
        QStringList listed;
        for (int r = 0; r < w->list->recordCount(); ++r)
            listed << w->list->valueAt(r, "noinduk").toString();
        // Makes the comparison independent of the order in which the register lists the students.
        listed.sort();
        QCOMPARE(listed, found);
        QVERIFY(f.shown(Messages::Kind::Error).isEmpty());
    }

    void inactivePlacementsAndOtherYearsNeverShow()
    {
        StudentFixture f;
        // Takes the number of a student whose placement this year is inactive. The check that
        // follows matters because an empty number would search for blank text, which lists all
        // active students.
        const QString moved = f.scalar("select noinduk from qrvsiswa where kodesekolah = $1 "
                                       "and kodethnpelajaran = $2 and not isaktif",
                                       {f.context.session().school, f.context.session().year}).toString();
        QVERIFY(!moved.isEmpty());
        auto w = openRegister(f);
        ::search(w.get(), moved);
        QCOMPARE(w->list->recordCount(), 0);

        // Last year's placements of the same students are not listed twice.
        ::search(w.get(), "2526001");
        QCOMPARE(w->list->recordCount(), 1);
    }

    void classFilter_data()
    {
        QTest::addColumn<QString>("skelas");
        // The text is the class to pick in the dialog; the empty text of the second row means that
        // Ok is pressed with nothing picked.
        QTest::newRow("a class") << "XI IPA 2";
        QTest::newRow("Ok without a choice: the first row, key 1") << "";
    }

    void classFilter()
    {
        QFETCH(QString, skelas);
        StudentFixture f;
        auto w = openRegister(f);
        ::search(w.get(), "ah");   // the filter ignores the search box
        // Plays the user: it gets the dialog that the button opens and returns the dialog's
        // result. It must be set before the click, since the dialog runs inside it.
        f.drive = [&](QDialog *d) {
            auto *filter = qobject_cast<Tffilter_datasiswa *>(d);
            if (!filter)
                return int(QDialog::Rejected);
            // The checks sit in a lambda of their own, called at once, because QCOMPARE and
            // QVERIFY return without a value and the outer lambda has to return an int. A failure
            // here is recorded, and the outer lambda still goes on to accept the dialog.
            [&] {   // its own list: the row with key 1 first, not the shared row 0
                auto *classes = childNamed<Dataset>(filter, "adoskelas");
                QCOMPARE(classes->valueAt(0, "kode").toLongLong(), 1);
                QVERIFY(!classes->locate("kode", 0));
            }();
            if (!skelas.isEmpty())
                childNamed<LookupBox>(filter, "cxLookupComboBox1")->setKeyValue(f.kelas(skelas));
            return int(QDialog::Accepted);
        };
        w->filterButton->click();
        QVERIFY(w->loader->wait());

        // With nothing picked the filter is expected to use key 1, the first row of the dialog's
        // list, and not to fall back to all classes.
        const qint64 kelas = skelas.isEmpty() ? 1 : f.kelas(skelas);
        QCOMPARE(w->list->recordCount(),
                 int(f.count("select count(*) from tperiode where isaktif and kodesekolah = $1 "
                             "and kodethnpelajaran = $2 and kodeskelas = $3",
                             {f.context.session().school, f.context.session().year, kelas})));
        // When nothing was picked the expected class text is empty, so a listed row would have to
        // show a blank class.
        for (int r = 0; r < w->list->recordCount(); ++r)
            QCOMPARE(w->grid->cellText(r, "skelas"), skelas);
        // For a picked class, keeps the count comparison above from passing with 0 on both sides.
        if (!skelas.isEmpty())
            QVERIFY(w->list->recordCount() > 0);
        QVERIFY(f.context.lists()->dataset(SharedList::Classes)->isEmpty());   // not the shared list

        // Enter in the search box gives the search list again.
        ::search(w.get(), "");
        QCOMPARE(w->list->recordCount(), 299);
    }

    void filterCancelledKeepsTheList()
    {
        StudentFixture f;
        auto w = openRegister(f);
        // Rejected stands for the user cancelling the dialog; the list must then keep all 299
        // rows.
        f.drive = [](QDialog *) { return int(QDialog::Rejected); };
        w->filterButton->click();
        QVERIFY(w->loader->wait());
        QCOMPARE(w->list->recordCount(), 299);
    }

    void deleteStudent_data()
    {
        // refersTo selects the extra row inserted before the delete, and deleted tells whether
        // placement and student are both expected to go.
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
        // A receipt and a discount refer to the placement, savings and last year's placement to
        // the student. In the last two cases this year's placement could be deleted on its own, so
        // they show that it comes back when the student's row is refused.
        if (refersTo == "receipt")
            c.exec("insert into tmtransaksi (nota, kodeperiode, tgl, kodesekolah, kodethnpelajaran) "
                   "values ('UJI', $1, current_date, $2, $3)",
                   {periode, f.context.session().school, f.context.session().year});
        else if (refersTo == "savings")
            c.exec("insert into ttabungan (kodesiswa, tgl, debet) values ($1, current_date, 5000)", {siswa});
        else if (refersTo == "other year")
            c.exec("insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif) "
                   "select $1, kode, $2, $3, true from tmthnpelajaran where thnpelajaran = '2025/2026'",
                   {f.context.session().school, siswa, f.kelas("X IPA 1")});
        else if (refersTo == "discount")
            c.exec("insert into tpotongan (kodeperiode, besar) values ($1, 1000)", {periode});

        auto w = openRegister(f);
        ::search(w.get(), "UJI001");
        // Still one row when the student also has last year's placement, as only this year's is
        // listed. It is also the row the delete acts on.
        QCOMPARE(w->list->recordCount(), 1);
        // Clears earlier messages, so the confirmation and error counted below come from the
        // delete alone.
        Messages::clearShown();
        w->deleteButton->click();
        QVERIFY(w->loader->wait());

        QCOMPARE(f.shown(Messages::Kind::Confirmation), QStringList{"Ingin Hapus?"});
        // Placement and student share one expectation: both gone or both still there. A placement
        // lost while the student stays would fail here.
        QCOMPARE(f.count("select count(*) from tperiode where kode = $1", {periode}), deleted ? 0 : 1);
        QCOMPARE(f.count("select count(*) from tsiswa where kode = $1", {siswa}), deleted ? 0 : 1);
        QCOMPARE(f.shown(Messages::Kind::Error).size(), deleted ? 0 : 1);
        QCOMPARE(w->list->recordCount(), deleted ? 0 : 1);
    }

    void deleteAnsweredNoKeepsTheStudent()
    {
        StudentFixture f;
        const qint64 siswa = addStudent(f, "UJI002");
        auto w = openRegister(f);
        ::search(w.get(), "UJI002");
        // Set before the click that brings up the question; the other delete tests leave the
        // fixture's own answer, which lets the delete go on.
        f.answer = "No";
        w->deleteButton->click();
        QCOMPARE(f.count("select count(*) from tsiswa where kode = $1", {siswa}), 1);
    }

    void listAsPdfHoldsTheRowsAndOneLetterhead()
    {
        StudentFixture f;
        auto w = openRegister(f);
        QVERIFY(w->report->isLoaded());
        QTemporaryDir dir;
        const QString pdf = dir.filePath("daftarsiswa.pdf");
        QVERIFY(w->report->exportPdf(pdf));
        QVERIFY2(w->report->warnings().isEmpty(), qPrintable(w->report->warnings().join(", ")));

        QProcess p;
        // Needs the pdftotext program on the search path; if it cannot be started, the wait below
        // fails the test. "-layout" keeps the text placed as on the page and "-" writes it to
        // standard output.
        p.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // Neither of the two names contains the other, so the counts stay separate. A letterhead
        // repeated on the following pages would raise them above 1.
        QCOMPARE(text.count("SMA Harapan Bangsa"), 1);
        QCOMPARE(text.count("Yayasan Pendidikan Harapan Bangsa"), 1);
        QCOMPARE(text.count("DAFTAR SISWA"), 1);
        // pdftotext ends each page with a form feed, so more than one means at least two pages.
        // Only then do the single letterhead and title above prove anything.
        QVERIFY(text.count('\f') > 1);   // several pages
        for (int r = 0; r < w->list->recordCount(); ++r)
            QVERIFY2(text.contains(w->list->valueAt(r, "noinduk").toString()),
                     qPrintable(w->list->valueAt(r, "noinduk").toString()));
        QVERIFY(text.contains("Tgl Lahir"));
        // Dates of birth as the grid shows them (id_ID), not "7 Feb 2010".
        const QDate born = w->list->valueAt(0, "tgl_lhr").toDate();
        // An invalid date would give an empty string, which any text contains, and the check below
        // would pass without testing anything.
        QVERIFY(born.isValid());
        QVERIFY2(text.contains(born.toString("dd/MM/yyyy")), qPrintable(born.toString("dd/MM/yyyy")));
        QCOMPARE(w->grid->cellText(0, "tgl_lhr"), born.toString("dd/MM/yyyy"));
        QVERIFY(!text.contains("Laki-laki"));   // the gender column is not printed
    }

    // In its tab on a 1366x768 laptop and on a 1600x1000 screen: student
    // numbers, NISN, dates and phone numbers show whole, without scrolling,
    // and "No. Induk" gives up the width its seven digits do not need.
    void numbersAndPhonesShowWhole_data()
    {
        QTest::addColumn<int>("width");   // the tab's width in the main window
        // The two rows give tabs 1105 and 1339 pixels wide.
        QTest::newRow("laptop") << 1366 - 261;
        QTest::newRow("screen") << 1600 - 261;
    }
    void numbersAndPhonesShowWhole()
    {
        QFETCH(int, width);
        StudentFixture f;
        auto w = openRegister(f);
        w->resize(width, 700);
        // Lets the resize and the layout that follows reach the grid before widths are measured.
        QCoreApplication::processEvents();
        DBGridEh *grid = w->grid;
        // A scroll bar whose maximum is 0 has nowhere to go: all columns fit side by side.
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
        // Qt's styles draw a cell's text this far in from each side. With a focus margin of 2, for
        // example, the margin is 3 and a text 60 pixels wide needs a column of at least 66.
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        const QFontMetrics cell(grid->font());
        for (const char *field : {"noinduk", "nisn", "tgl_lhr", "nohp_wali"}) {
            const int c = grid->columnOf(field);
            for (int r = 0; r < w->list->recordCount(); ++r) {
                const QString text = grid->cellText(r, field);
                QVERIFY2(cell.horizontalAdvance(text) + 2 * margin <= grid->columnWidth(c),
                         qPrintable(QStringLiteral("%1 in %2").arg(text).arg(grid->columnWidth(c))));
            }
        }
        // Shows that the leading zero of the phone number is kept, and that the column holds text
        // at all, as blank cells would pass the width check.
        QVERIFY(grid->cellText(0, "nohp_wali").startsWith(QLatin1String("0812")));
        QVERIFY(grid->columnWidth(grid->columnOf("noinduk")) < 113);
    }

    void printPreviewsOnlyWithRows()
    {
        StudentFixture f;
        auto w = openRegister(f);
        ::search(w.get(), "zzqq");
        // No student matches "zzqq", so the list is empty and no preview may be created.
        QCOMPARE(w->report->ShowReportIfRows(w->list, w.get()), nullptr);
    }

    // A student added or deleted whose outcome the server tells only late
    // (told stored by hand: these rows have no witness): the entry dialog
    // still open closes as after "Simpan" and the register lists the new
    // student, also when the dialog was closed meanwhile; a delete leaves
    // the list without the row. The message names the student. A register
    // that shows another search by then keeps showing it.
    void storedLater_data()
    {
        // dialogOpen says whether the outcome arrives while the entry dialog is still open; it
        // stays false for a delete, which has no such dialog. otherSearch says whether the clerk
        // searches for someone else before the outcome arrives.
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("dialogOpen");
        QTest::addColumn<bool>("otherSearch");
        QTest::newRow("Tambah, dialog still open") << true << true << false;
        QTest::newRow("Tambah, dialog closed") << true << false << false;
        QTest::newRow("Tambah, dialog closed, another search") << true << false << true;
        QTest::newRow("Hapus") << false << false << false;
        QTest::newRow("Hapus, another search") << false << false << true;
    }
    void storedLater()
    {
        QFETCH(bool, adding);
        QFETCH(bool, dialogOpen);
        QFETCH(bool, otherSearch);
        StudentFixture f;
        const QString number = QStringLiteral("UJI901");
        const QString name = QStringLiteral("Budi Terlambat");
        const qint64 kelas = f.kelas("X IPA 1");
        if (!adding)
            addStudent(f, number, name);
        auto w = openRegister(f);
        // Taken before the change. For a delete the student was added before the register opened
        // and is already part of this number.
        const int listed = w->list->recordCount();
        const auto stored = [&] { return f.count("select count(*) from tsiswa where noinduk = $1", {number}); };

        // Created only once the register has loaded, so that the save or delete below is what it
        // holds back.
        StoredLater later(f.db);
        bool waited = false, told = false;
        // Fills in the entry dialog and saves. The results go into variables that are checked
        // after the click, because QVERIFY cannot be used in a lambda that returns an int.
        f.drive = [&](QDialog *d) {
            childNamed<QLineEdit>(d, "cxTextEdit1")->setText(QStringLiteral("UJI-LATE"));
            childNamed<QLineEdit>(d, "cxDBTextEdit1")->setText(number);
            childNamed<QLineEdit>(d, "cxDBTextEdit3")->setText(name);
            childNamed<LookupBox>(d, "cxDBLookupComboBox2")->setKeyValue(kelas);
            childNamed<QPushButton>(d, "btnsimpan")->click();
            waited = later.isWaiting();
            if (dialogOpen)
                told = later.tellStored();
            // If the late outcome has closed the dialog as accepted, that result is passed on;
            // otherwise Rejected plays the user closing it with the outcome still unknown.
            return d->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        Messages::clearShown();
        if (adding) {
            w->addStudentButton->click();
        } else {
            // Makes the student the current row, which is the one the delete button works on.
            QVERIFY(w->list->locate("noinduk", number));
            w->deleteButton->click();
            waited = later.isWaiting();
        }
        // Without an outcome still pending, the rest would only test an ordinary save.
        QVERIFY(waited);
        if (otherSearch) {
            ::search(w.get(), QStringLiteral("2627001"));
            QCOMPARE(w->list->recordCount(), 1);
        }
        // Counts how often the list is filled anew. It is created after the other search, so that
        // search's own load is not counted.
        QSignalSpy reread(w->list, &Dataset::reset);
        // Lets any load still running finish and forgets its signals and messages, so what is
        // checked below comes from tellStored alone.
        if (!dialogOpen) {
            QVERIFY(w->loader->wait());
            reread.clear();
            Messages::clearShown();
            told = later.tellStored();
        }
        QVERIFY(told);
        QVERIFY(w->loader->wait());
        // A delete leaves a list that no longer shows the row unread.
        QCOMPARE(reread.isEmpty(), !adding && otherSearch);

        const QString work = adding ? QStringLiteral("Input Data Siswa") : QStringLiteral("Data Siswa");
        QCOMPARE(f.shown(Messages::Kind::Information),
                 QStringList{work + QStringLiteral(", UJI901 (Budi Terlambat): koneksi ke server sempat terputus "
                                                   "saat menyimpan; data tersimpan.")});
        QCOMPARE(stored(), qint64(adding ? 1 : 0));
        // The search text, the single row and the current student must be those of the other
        // search. The test ends here because the counts below are for the full list.
        if (otherSearch) {
            QCOMPARE(w->searchEdit->text(), QStringLiteral("2627001"));
            QCOMPARE(w->list->recordCount(), 1);
            QCOMPARE(w->list->asString("noinduk"), QStringLiteral("2627001"));
            return;
        }
        // Adding takes the list from 299 to 300. A delete starts at 300, with the extra student in
        // it, and ends at 299.
        QCOMPARE(w->list->recordCount(), listed + (adding ? 1 : -1));
        // locate returns whether the number was found and makes that row current, so the name read
        // below belongs to the new student.
        QCOMPARE(w->list->locate("noinduk", number), adding);
        if (adding)
            QCOMPARE(w->list->asString("nama"), name);
    }
};

// Supplies main() with a QApplication, which the windows need. The .moc file is included because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDatasiswa)
#include "test_datasiswa.moc"
