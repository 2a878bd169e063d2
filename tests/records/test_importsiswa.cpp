// The student import from .xls: the good rows of the fixture are imported in
// one transaction on a worker, the others are listed by row, and rows of
// students the school already had are told apart from new ones; a second run
// adds nothing; files that are not .xls change nothing.
//
// tests/records/data/siswa.xls, sheet "Siswa" (a second sheet must be ignored),
// rows 1-2 titles, then:
//   3 IMP001  X IPA 1   new student
//   4 9002    XI IPS 1  student number and barcode typed as numbers, 3-line address
//   5 2627001 X IPA 2   a demo student: keeps its data, moves class
//   6 IMP004  XIII IPA 9  no such class
//   7 (blank) X IPA 1   no student number
//   8 IMP006  XII Matematika dan Ilmu Pengetahuan Alam 1  a class name of 41 letters
//
// tests/records/data/siswa-panjang.xls, rows 1-2 titles, then:
//   3 P001  a name of 75 characters, the first beyond the Basic Multilingual
//           Plane (76 UTF-16 units)
//   4 P002  the same name and one letter more
#include "studentfixture.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "records/uimportsiswa.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// ZQV_TEST_DATA has to be defined by the build as a string literal, since it is joined to the path
// at compile time.
const QString kFixture = QStringLiteral(ZQV_TEST_DATA "/records/data/siswa.xls");
const QString kLongNames = QStringLiteral(ZQV_TEST_DATA "/records/data/siswa-panjang.xls");
const QString kLongClass = QStringLiteral("XII Matematika dan Ilmu Pengetahuan Alam 1");

// The demo school plus the class with the long name.
qint64 addLongClass(StudentFixture &f)
{
    // Row 8 of the fixture can be imported only where this class exists, so tests that expect four
    // imported rows from that file call this first. The class is put together from the level XII,
    // a new major and room 1.
    auto &c = Connection::instance();
    const QVariant jurusan = c.query("insert into tmjurusan (kodesekolah, jurusan) "
                                     "values ($1, 'Matematika dan Ilmu Pengetahuan Alam') returning kode",
                                     {f.context.session().school}).scalar();
    // Level and room are looked up in the school's own data. If either were missing, the select
    // would give no row and no class would be added, without an error.
    c.exec("insert into tskelas (kodesekolah, kodekelas, kodejurusan, koderuang) "
           "select $1, l.kode, $2, r.kode from tmkelas l, tmruang r "
           "where l.kodesekolah = $1 and l.kelas = 'XII' and r.kodesekolah = $1 and r.ruang = '1'",
           {f.context.session().school, jurusan});
    return f.kelas(kLongClass);
}

// Unlike the register, this window is returned without waiting for a load.
std::unique_ptr<Tfimportsiswa> openImport(StudentFixture &f)
{
    auto w = std::make_unique<Tfimportsiswa>(f.context);
    w->show();
    w->FormShow();
    return w;
}

void openExcel(StudentFixture &f, Tfimportsiswa *w, const QString &path)
{
    // The path that the file dialog will answer with; it must be set before the click that opens
    // the dialog.
    f.file = path;
    w->openButton->click();
}

// Runs a whole import and returns its closing message. Messages are cleared first, so the last
// information shown belongs to this run. An import that shows none, as after a server error, gives
// an empty string.
QString runImport(Tfimportsiswa *w)
{
    Messages::clearShown();
    w->importButton->click();
    // QVERIFY cannot be used in a function returning a string, so a wait that fails comes back as
    // a text that no expected message matches.
    if (!w->importLoad->wait())
        return QStringLiteral("(the import did not end)");
    const QStringList info = StudentFixture::shown(Messages::Kind::Information);
    return info.isEmpty() ? QString() : info.last();
}

// This year's placements of a student: "class:active" each.
QStringList placements(StudentFixture &f, const QString &noinduk)
{
    // The left join keeps a placement whose class is not found, and ordering by key fixes the
    // order for the comparison. A student with one active placement in X IPA 1 gives the single
    // entry "X IPA 1:aktif"; a second placement in the same year would show as a second entry.
    const RowSet r = Connection::instance().query(
        "select k.skelas, p.isaktif from tperiode p join tsiswa s on s.kode = p.kodesiswa "
        "left join qrskelas k on k.kode = p.kodeskelas "
        "where s.kodesekolah = $1 and s.noinduk = $2 and p.kodethnpelajaran = $3 order by p.kode",
        {f.context.session().school, noinduk, f.context.session().year});
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i)
        out << r.value(i, "skelas").toString() + ":" + (r.value(i, "isaktif").toBool() ? "aktif" : "-");
    return out;
}

} // namespace

// The tests share a pattern: open the window, load a file into its row list, import, then compare
// the message with what the tables hold. Each has its own fixture, so the school starts without
// the students of the files.
class TestImportsiswa : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void readsTheFirstSheetFromRowThree()
    {
        StudentFixture f;
        auto w = openImport(f);
        openExcel(f, w.get(), kFixture);
        // Rows 3 to 8 make six; a title row or a row of the second sheet would raise the number.
        QCOMPARE(w->sheetRows->recordCount(), 6);
        // Read before the second file is opened, so exactly one dialog, the one for opening a
        // file, has been shown.
        const QList<Messages::Shown> dialogs = Messages::shown();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.first().kind, Messages::Kind::OpenFile);
        QCOMPARE(dialogs.first().title, QString("Buka File Excel"));
        QCOMPARE(w->openButton->text(), QString("Open Excel"));
        QCOMPARE(w->grid->cellText(0, "noinduk"), QString("IMP001"));
        // These cells hold numbers in the sheet and must come out as plain digits, not as
        // "9002.0". The phone number must keep its leading zero.
        QCOMPARE(w->grid->cellText(1, "noinduk"), QString("9002"));
        QCOMPARE(w->grid->cellText(1, "barcode"), QString("880002"));
        QCOMPARE(w->grid->cellText(1, "nohp"), QString("081211110002"));
        QCOMPARE(w->grid->cellText(5, "kelas"), kLongClass);
        // Read from the row list and not from the grid, to see the line breaks of the address as
        // they were stored.
        QCOMPARE(w->sheetRows->valueAt(1, "alamat").toString(), QString("Jl. Kenanga No. 12\nRT 03/RW 05\nBandung"));
        // Each "Open Excel" appends.
        openExcel(f, w.get(), kFixture);
        // Six rows from the first opening and six more from the second.
        QCOMPARE(w->sheetRows->recordCount(), 12);
    }

    void importsTheGoodRowsAndListsTheOthers()
    {
        StudentFixture f;
        // Must exist before the import, or row 8 would be skipped and the numbers in the message
        // would differ.
        const qint64 longClass = addLongClass(f);
        QVERIFY(longClass > 0);
        auto w = openImport(f);
        openExcel(f, w.get(), kFixture);
        Messages::clearShown();
        // runImport is not used here because the test has to look at the window between the click
        // and the end of the import.
        w->importButton->click();
        // The import runs on a worker with the window's buttons off.
        QVERIFY(w->isBusy());
        // With the buttons off, a second import, another file or closing cannot be started by
        // button while the worker is busy with the rows.
        for (QPushButton *b : {w->openButton, w->importButton, w->closeButton})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(w->importLoad->wait());
        QVERIFY(w->importButton->isEnabled() && w->openButton->isEnabled() && w->closeButton->isEnabled());
        const QStringList info = f.shown(Messages::Kind::Information);
        QCOMPARE(info.size(), 1);
        const QString message = info.first();

        // Rows 3, 4 and 8 are the three new students and row 5 is the known one, which makes four.
        // Rows 6 and 7 are skipped, and 4 + 2 accounts for all six.
        QVERIFY2(message.contains("4 baris diimpor (3 siswa baru, 1 siswa yang sudah ada), 2 baris dilewati"),
                 qPrintable(message));
        // The row that moved a student the school already had is named.
        QVERIFY2(message.contains("siswa.xls baris 5: 2627001 - Ahmad Pratama"), qPrintable(message));
        // Row 3 is a new student imported without trouble, and such rows are counted but not
        // named.
        QVERIFY2(!message.contains("baris 3:"), qPrintable(message));
        QVERIFY2(message.contains("siswa.xls baris 6: kelas \"XIII IPA 9\" tidak ada"), qPrintable(message));
        QVERIFY2(message.contains("siswa.xls baris 7: No. Induk kosong"), qPrintable(message));
        // A finished import empties the list, the skipped rows included.
        QCOMPARE(w->sheetRows->recordCount(), 0);

        const RowSet s = Connection::instance().query(
            "select barcode, nama, alamat, wali, nohp_wali from tsiswa where kodesekolah = $1 and noinduk = $2",
            {f.context.session().school, "IMP001"});
        QCOMPARE(s.rowCount(), 1);
        QCOMPARE(s.value(0, "barcode").toString(), QString("880001"));
        QCOMPARE(s.value(0, "nama").toString(), QString("Rina Kurniasih"));
        QCOMPARE(s.value(0, "wali").toString(), QString("Bapak Kurnia"));
        QCOMPARE(s.value(0, "nohp_wali").toString(), QString("081211110001"));
        // Row 3's class became an active placement in the session's year; the next lines check the
        // same for the row typed as numbers and for the long class name.
        QCOMPARE(placements(f, "IMP001"), QStringList{"X IPA 1:aktif"});
        QCOMPARE(placements(f, "9002"), QStringList{"XI IPS 1:aktif"});
        QCOMPARE(f.scalar("select barcode from tsiswa where noinduk = '9002'").toString(), QString("880002"));
        QCOMPARE(placements(f, "IMP006"), QStringList{kLongClass + ":aktif"});

        // An existing student keeps its data and moves class; still one placement this year.
        QCOMPARE(f.scalar("select nama from tsiswa where noinduk = '2627001'").toString(), QString("Ahmad Pratama"));
        // One entry only: the placement in X IPA 1 that the demo student had was changed, not
        // joined by a second one.
        QCOMPARE(placements(f, "2627001"), QStringList{"X IPA 2:aktif"});

        // Nothing of the skipped rows, nor of the second sheet.
        QCOMPARE(f.count("select count(*) from tsiswa where noinduk in ('IMP004', 'LAIN001') "
                         "or nama in ('Tanpa Nomor', 'Jangan Diimpor')"), 0);
    }

    // Two files opened before one import: each row is named by its file and
    // row, in the order read, and each file's row 3 imports its own values.
    void twoFilesNameTheirRows()
    {
        // The long class is left out on purpose, so row 8 of the first file is skipped here as
        // well.
        StudentFixture f;
        auto w = openImport(f);
        openExcel(f, w.get(), kFixture);
        openExcel(f, w.get(), kLongNames);
        const QString message = runImport(w.get());
        // Imported are rows 3, 4 and 5 of the first file and row 3 of the second: IMP001, 9002 and
        // P001 are new, 2627001 is known. Skipped are rows 6, 7 and 8 of the first file and row 4
        // of the second.
        QVERIFY2(message.contains("4 baris diimpor (3 siswa baru, 1 siswa yang sudah ada), 4 baris dilewati"),
                 qPrintable(message));
        const QStringList skipped{"siswa.xls baris 6: kelas \"XIII IPA 9\" tidak ada",
                                  "siswa.xls baris 7: No. Induk kosong",
                                  "siswa.xls baris 8: kelas \"" + kLongClass + "\" tidak ada",
                                  "siswa-panjang.xls baris 4: Nama lebih dari 75 huruf"};
        // endsWith checks the order too: the skipped rows close the message, one per line, those
        // of the first file before those of the second.
        QVERIFY2(message.endsWith(skipped.join('\n')), qPrintable(message));
        // Both files have a row 3, so rows mixed up by number alone would give IMP001 or P001 the
        // other's name.
        QCOMPARE(f.scalar("select nama from tsiswa where noinduk = 'IMP001'").toString(), QString("Rina Kurniasih"));
        QCOMPARE(f.scalar("select char_length(nama) from tsiswa where noinduk = 'P001'").toInt(), 75);
    }

    void importingTwiceCreatesNoDuplicates()
    {
        StudentFixture f;
        addLongClass(f);
        auto w = openImport(f);
        openExcel(f, w.get(), kFixture);
        runImport(w.get());
        const qint64 students = f.count("select count(*) from tsiswa");
        const qint64 periods = f.count("select count(*) from tperiode");
        // Changes the placement between the runs, so that the second import has something to put
        // right: it must make it active again and clear ispilih.
        Connection::instance().exec("update tperiode set isaktif = false, ispilih = true "
                                    "where kodesiswa = (select kode from tsiswa where noinduk = 'IMP001')");

        // The first import emptied the list, so the file has to be opened again.
        openExcel(f, w.get(), kFixture);
        const QString message = runImport(w.get());
        // The same four rows are good as before, but now all four students exist, so none counts
        // as new.
        QVERIFY2(message.contains("4 baris diimpor (0 siswa baru, 4 siswa yang sudah ada), 2 baris dilewati"),
                 qPrintable(message));
        for (const char *row : {"siswa.xls baris 3: IMP001 - Rina Kurniasih", "siswa.xls baris 4: 9002", "siswa.xls baris 8: IMP006"})
            QVERIFY2(message.contains(row), row);
        // Taken after the first run, these totals must not grow: the second run may change rows
        // but not add any.
        QCOMPARE(f.count("select count(*) from tsiswa"), students);
        QCOMPARE(f.count("select count(*) from tperiode"), periods);
        // Exactly one placement with both flags reset, which is the changed one, since no
        // placement was added.
        QCOMPARE(f.count("select count(*) from tperiode where isaktif and not ispilih "
                         "and kodesiswa = (select kode from tsiswa where noinduk = 'IMP001')"), 1);
    }

    void earlierYearPlacementIsKept()
    {
        StudentFixture f;
        auto &c = Connection::instance();
        // The student exists under the number of row 3 but with another name, which shows below
        // whose name wins.
        const QVariant siswa = c.query("insert into tsiswa (kodesekolah, noinduk, nama) "
                                       "values ($1, 'IMP001', 'Rina Lama') returning kode",
                                       {f.context.session().school}).scalar();
        // An active placement of the earlier year, marked ispost and in a class that the file does
        // not give this student, so it can be told from the one the import adds.
        c.exec("insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif, ispost) "
               "select $1, kode, $2, $3, true, true from tmthnpelajaran where thnpelajaran = '2025/2026'",
               {f.context.session().school, siswa, f.kelas("XI IPA 2")});
        auto w = openImport(f);
        openExcel(f, w.get(), kFixture);
        runImport(w.get());
        // placements() reads the session's year only, so the earlier placement does not appear
        // here; it is looked up on its own below.
        QCOMPARE(placements(f, "IMP001"), QStringList{"X IPA 1:aktif"});
        QCOMPARE(f.count("select count(*) from tperiode where kodesiswa = $1 and kodeskelas = $2 and ispost",
                         {siswa, f.kelas("XI IPA 2")}), 1);
        // The name in the file is "Rina Kurniasih", yet a known student keeps the name the school
        // already had.
        QCOMPARE(f.scalar("select nama from tsiswa where kode = $1", {siswa}).toString(), QString("Rina Lama"));
    }

    void unreadableFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: no file at all
        QTest::newRow("a text file named .xls") << QByteArray("No;Barcode;No. Induk\n1;880001;IMP001\n");
        // Empty but not null: the file is created with no bytes in it. The next row's QByteArray()
        // is null, and isNull() below tells the two apart, so there no file is written.
        QTest::newRow("an empty file") << QByteArray("");
        QTest::newRow("missing") << QByteArray();
    }

    void unreadableFilesChangeNothing()
    {
        QFETCH(QByteArray, content);
        StudentFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath("siswa-palsu.xls");
        if (!content.isNull()) {
            // The file object lives only in this block; leaving it closes the file, so the content
            // is on disk before the window opens it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const qint64 students = f.count("select count(*) from tsiswa");
        auto w = openImport(f);
        // A good file is read first, so there are rows in the list that the unreadable file could
        // spoil.
        openExcel(f, w.get(), kFixture);
        // Clears the messages of the good file, so the single warning expected below belongs to
        // the unreadable one.
        Messages::clearShown();
        openExcel(f, w.get(), path);

        const QStringList warnings = f.shown(Messages::Kind::Warning);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains("siswa-palsu.xls tidak dapat dibaca"), qPrintable(warnings.first()));
        // The six rows of the good file are still there, with nothing added by the other one.
        QCOMPARE(w->sheetRows->recordCount(), 6);
        QCOMPARE(f.count("select count(*) from tsiswa"), students);
    }

    void aServerErrorWritesNothingAndKeepsTheRows()
    {
        StudentFixture f;
        addLongClass(f);
        // Makes the server refuse one student by name while the other rows could be stored.
        // Creating the function and trigger goes through the fixture's ownerExec and not through
        // the program's own connection.
        f.db.ownerExec("create function uji_tolak() returns trigger language plpgsql as $$ "
                       "begin if new.nama = 'Laras Ayu Lestari' then raise exception 'siswa ditolak'; end if; "
                       "return new; end $$; "
                       "create trigger uji_tolak before insert on tsiswa for each row execute function uji_tolak();");
        const qint64 students = f.count("select count(*) from tsiswa");
        const qint64 periods = f.count("select count(*) from tperiode");
        auto w = openImport(f);
        openExcel(f, w.get(), kFixture);
        const QString message = runImport(w.get());

        // Empty because the import ended without an information message; the failure is reported
        // as one error, with the server's text in its details.
        QVERIFY(message.isEmpty());
        const QStringList errors = f.shown(Messages::Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY(Messages::shownDetails(Messages::Kind::Error).first().contains("siswa ditolak"));
        QCOMPARE(f.count("select count(*) from tsiswa"), students);
        QCOMPARE(f.count("select count(*) from tperiode"), periods);
        // The file would move this student to X IPA 2. Still being in X IPA 1 shows that changes
        // to existing rows are undone too, which the counts above cannot show.
        QCOMPARE(placements(f, "2627001"), QStringList{"X IPA 1:aktif"});
        // Unlike after a finished import, the rows stay in the list and the button is on again, so
        // the import can be repeated.
        QCOMPARE(w->sheetRows->recordCount(), 6);
        QVERIFY(w->importButton->isEnabled());
    }

    void lengthsAreCountedInCharacters()
    {
        StudentFixture f;
        auto w = openImport(f);
        openExcel(f, w.get(), kLongNames);
        QCOMPARE(w->sheetRows->recordCount(), 2);
        // Kept before the import, because a finished import empties the list.
        const QString name = w->sheetRows->valueAt(0, "nama").toString();
        // toUcs4 counts characters, while size() counts UTF-16 units, of which a character beyond
        // the Basic Multilingual Plane takes two: 74 + 2 = 76. A limit of 75 checked with size()
        // would refuse this name.
        QCOMPARE(name.toUcs4().size(), 75);
        QCOMPARE(name.size(), 76);
        const QString message = runImport(w.get());

        QVERIFY2(message.contains("1 baris diimpor (1 siswa baru, 0 siswa yang sudah ada), 1 baris dilewati"),
                 qPrintable(message));
        QVERIFY2(message.contains("siswa-panjang.xls baris 4: Nama lebih dari 75 huruf"), qPrintable(message));
        // The whole name comes back from the database, its first character included, neither cut
        // nor replaced.
        QCOMPARE(f.scalar("select nama from tsiswa where noinduk = 'P001'").toString(), name);
        QCOMPARE(placements(f, "P001"), QStringList{"X IPA 1:aktif"});
        // P002's name has 76 characters, one over the limit, so the row is skipped and not stored
        // in shortened form.
        QCOMPARE(f.count("select count(*) from tsiswa where noinduk = 'P002'"), 0);
    }

    void importingNothingSaysSo()
    {
        StudentFixture f;
        const qint64 students = f.count("select count(*) from tsiswa");
        auto w = openImport(f);
        Messages::clearShown();
        w->importButton->click();
        // Checked right after the click: with no rows the import does not start a worker, so there
        // is nothing to wait for.
        QVERIFY(!w->isBusy());
        QCOMPARE(f.shown(Messages::Kind::Information),
                 QStringList{"Belum ada data siswa untuk diimpor. Buka file Excel dahulu."});
        QCOMPARE(f.count("select count(*) from tsiswa"), students);
    }
};

// This file has its own main() and so becomes a test program separate from the register's.
QTEST_MAIN(TestImportsiswa)
#include "test_importsiswa.moc"
