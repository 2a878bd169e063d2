// The import store without its window: lengths as the server counts them,
// new students told from the school's own, a taken barcode costs only its
// row, two imports of one sheet at once give each number one student and
// one placement, and the statements do not grow with the rows.
#include "storefixture.h"

#include "records/importstore.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

// Qt stores this character as a surrogate pair, so size() gives 2 where PostgreSQL counts 1. A
// check by size() would refuse values that still fit their column.
const QString kOutsideBmp = QString::fromUcs4(U"\U0001D4D0");   // one character, two UTF-16 units

struct Fixture : StoreFixture {
    // A new ImportStore is built for each call, so nothing one import left in a store object can
    // help or spoil the next. Only the database carries over.
    ImportOutcome import(const QList<ImportRow> &rows) const
    {
        return ImportStore(Connection::instance(), school, year).import(rows);
    }

    // This year's placements of a student by number: "class" each.
    QStringList placements(const QString &noinduk) const
    {
        // One entry comes back per placement, so comparing with a one-element list also proves
        // there is no second one. The joins are inner: a placement without a class would not be
        // listed.
        const RowSet r = Connection::instance().query(
            "select k.skelas from tperiode p join tsiswa s on s.kode = p.kodesiswa "
            "join qrskelas k on k.kode = p.kodeskelas "
            "where s.kodesekolah = $1 and s.noinduk = $2 and p.kodethnpelajaran = $3 order by p.kode",
            {school, noinduk, year});
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, 0).toString();
        return out;
    }
};

// Barcode, address and the other fields stay at their defaults, so a test about one of them sets
// it on the returned row. The sheet row given here is what the tests later use to recognise the
// row in an outcome.
ImportRow row(int sheetRow, const QString &noinduk, const QString &kelas, const QString &nama = "Siswa Baru")
{
    ImportRow r;
    r.source = {QStringLiteral("siswa.xls"), sheetRow, sheetRow};
    r.noinduk = noinduk;
    r.kelas = kelas;
    r.nama = nama;
    return r;
}

// n rows of new numbers prefix0001... spread over the demo school's classes.
QList<ImportRow> sheet(const QString &prefix, int n)
{
    static const char *const classes[] = {"X IPA 1", "X IPA 2", "XI IPA 1", "XI IPS 1", "XII IPA 1"};
    QList<ImportRow> rows;
    for (int i = 1; i <= n; ++i) {
        // For prefix K, i = 7 gives number K0007 in sheet row 9 with class XI IPA 1 (7 % 5 = 2).
        // Sheet rows start at 3. The padding keeps the numbers equally wide up to 9999.
        ImportRow r = row(i + 2, prefix + QString::number(i).rightJustified(4, '0'),
                          QString::fromLatin1(classes[i % 5]), QStringLiteral("Siswa %1").arg(i));
        // The barcode takes i without padding (9K7 for K0007). It stays unique within a sheet, so
        // no row is refused for a taken barcode.
        r.barcode = QStringLiteral("9%1%2").arg(prefix).arg(i);
        r.alamat = QStringLiteral("Jl. Mawar No. %1\nBandung").arg(i);
        rows.append(r);
    }
    return rows;
}

// Flattens each row to "sheet row, number, name", so one comparison covers order, number and name.
// Only the blanks around the number go; its case stays as the outcome has it, which is why " s001
// " shows up as "s001".
QStringList rowsOf(const QList<ImportOutcome::Row> &rows)
{
    QStringList out;
    for (const ImportOutcome::Row &r : rows)
        out << QStringLiteral("%1 %2 %3").arg(r.source.row).arg(r.noinduk.trimmed(), r.nama);
    return out;
}

} // namespace

class TestImportStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void lengthsAreCountedAsTheServerCounts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("problem");
        // 1 + 74 = 75 characters but 76 UTF-16 units: accepted when characters are counted,
        // refused when units are. Adding one more 'a' makes 76 characters and must be refused
        // either way.
        const QString name75 = kOutsideBmp + QString(74, 'a');
        QTest::newRow("name of 75, one beyond the BMP") << "nama" << name75 << "";
        QTest::newRow("name of 76") << "nama" << name75 + "a" << "Nama lebih dari 75 huruf";
        QTest::newRow("guardian of 75 beyond the BMP") << "wali" << kOutsideBmp.repeated(75) << "";
        QTest::newRow("barcode of 51") << "barcode" << QString(51, '7') << "Barcode lebih dari 50 huruf";
        QTest::newRow("phone of 30 beyond the BMP") << "nohp" << kOutsideBmp.repeated(30) << "";
        QTest::newRow("phone of 31") << "nohp" << QString(31, '0') << "No. HP lebih dari 30 huruf";
        QTest::newRow("blank number") << "noinduk" << "   " << "No. Induk kosong";
    }

    void lengthsAreCountedAsTheServerCounts()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, problem);
        Fixture f;
        ImportRow r = row(3, "P001", "X IPA 1");
        // A pointer to member lets the table name the field to fill. Names not listed fall through
        // to noinduk, so a new field in the table needs its own branch here, or its value would
        // end up in the number.
        QString ImportRow::*member = field == "nama"      ? &ImportRow::nama
                                     : field == "wali"    ? &ImportRow::wali
                                     : field == "barcode" ? &ImportRow::barcode
                                     : field == "nohp"    ? &ImportRow::nohp
                                                          : &ImportRow::noinduk;
        r.*member = value;
        QCOMPARE(ImportStore::rowProblem(r), problem);

        // What passes here the server takes as it is.
        const qint64 students = f.count("select count(*) from tsiswa");
        const ImportOutcome out = f.import({r});
        if (problem.isEmpty()) {
            QCOMPARE(out.created.size(), 1);
            // Only the phone field differs in name from its column. The column goes into the
            // statement as text because an SQL parameter can stand for a value but not for an
            // identifier. Reading the value back also catches one that was cut short.
            const QString column = field == "nohp" ? "nohp_wali" : field;
            QCOMPARE(Connection::instance()
                         .query(QString("select %1 from tsiswa where noinduk = 'P001'").arg(column))
                         .scalar().toString(), value);
        } else {
            QCOMPARE(out.skipped.size(), 1);
            QCOMPARE(out.skipped.first().reason, problem);
            QCOMPARE(f.count("select count(*) from tsiswa"), students);
        }
    }

    void newStudentsAreToldFromTheSchoolsOwn()
    {
        Fixture f;
        // Four cases in one import: an unknown number, a number the school has under another name,
        // the first number again in lower case with blanks around it, and a class that does not
        // exist.
        const ImportOutcome out = f.import({row(3, "S001", "X IPA 1", "Budi Santoso"),
                                            row(4, "2627001", "X IPA 2", "Nama Di File"),
                                            row(5, " s001 ", "XI IPA 1", "Budi Lagi"),
                                            row(6, "S002", "XIII IPA 9")});

        QCOMPARE(rowsOf(out.created), QStringList{"3 S001 Budi Santoso"});
        // Named as the school keeps them; a second row of a number places the same student again.
        QCOMPARE(rowsOf(out.updated), (QStringList{"4 2627001 Ahmad Pratama", "5 s001 Budi Santoso"}));
        QCOMPARE(out.skipped.size(), 1);
        QCOMPARE(out.skipped.first().source.row, 6);
        QCOMPARE(out.skipped.first().reason, QString("kelas \"XIII IPA 9\" tidak ada"));
        // The addition is the new S001's. Row 5 adds nothing although it places S001 too: it moves
        // the placement row 3 asked for, and the later class, XI IPA 1, is the one that remains.
        QCOMPARE(out.placementsAdded, 1);
        QCOMPARE(out.placementsChanged, 1);

        // Compared without case and blanks, so a second student stored as "s001" or " s001 " would
        // be counted as well.
        QCOMPARE(f.count("select count(*) from tsiswa where lower(btrim(noinduk)) = 's001'"), 1);
        QCOMPARE(f.placements("S001"), QStringList{"XI IPA 1"});
        QCOMPARE(f.placements("2627001"), QStringList{"X IPA 2"});
        QCOMPARE(f.count("select count(*) from tsiswa where nama in ('Nama Di File', 'Budi Lagi')"), 0);
        QCOMPARE(f.count("select count(*) from tsiswa where noinduk = 'S002'"), 0);
    }

    void aTakenBarcodeCostsOnlyItsRow()
    {
        Fixture f;
        ImportRow taken = row(3, "S010", "X IPA 1");
        taken.barcode = "10000001";   // a demo student's
        ImportRow fresh = row(4, "S011", "X IPA 1");
        fresh.barcode = "770011";
        // Both rows go in together, with the refused one first, so the refusal has to leave the
        // rest of the import standing.
        const ImportOutcome out = f.import({taken, fresh});

        QCOMPARE(out.skipped.size(), 1);
        QCOMPARE(out.skipped.first().source.row, 3);
        QCOMPARE(out.skipped.first().reason, QString("Barcode 10000001 sudah dipakai siswa lain"));
        QCOMPARE(rowsOf(out.created), QStringList{"4 S011 Siswa Baru"});
        QCOMPARE(f.count("select count(*) from tsiswa where noinduk = 'S010'"), 0);
        QCOMPARE(f.placements("S011"), QStringList{"X IPA 1"});
    }

    void twoImportsOfOneSheetAtOnce_data()
    {
        QTest::addColumn<int>("fresh");   // new numbers beside 50 students the school has
        QTest::newRow("new numbers and the school's own") << 200;
        QTest::newRow("only the school's own") << 0;
    }

    void twoImportsOfOneSheetAtOnce()
    {
        QFETCH(int, fresh);
        Fixture f;
        // 50 students the school has, not placed this year yet.
        Connection::instance().exec("insert into tsiswa (kodesekolah, noinduk, nama) "
                                    "select $1, 'E' || lpad(i::text, 3, '0'), 'Siswa Lama ' || i "
                                    "from generate_series(1, 50) i", {f.school});
        QList<ImportRow> rows = sheet("K", fresh);
        // The three-digit padding has to match the lpad above (E001 to E050), or these rows would
        // create students instead of finding them. Rows 301 to 350 lie clear of the up to 200 new
        // ones, which end at row 202.
        for (int i = 1; i <= 50; ++i)
            rows.append(row(300 + i, QStringLiteral("E%1").arg(i, 3, 10, QChar('0')), "XI IPS 1"));

        // Each clerk fills only its own element. The checks wait until both are done, because a
        // failing QCOMPARE inside the lambda would leave only the lambda and not the test.
        ImportOutcome outcomes[2];
        const QString errors = f.asTwoClerks([&](int clerk, Connection &own) {
            outcomes[clerk] = ImportStore(own, f.school, f.year).import(rows);
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors));

        // The total and the distinct count must both equal the new numbers: together they rule out
        // a missing student and a doubled one.
        QCOMPARE(f.count("select count(*) from tsiswa where kodesekolah = $1 and noinduk like 'K%'", {f.school}),
                 fresh);
        QCOMPARE(f.count("select count(distinct noinduk) from tsiswa where kodesekolah = $1 and noinduk like 'K%'",
                         {f.school}), fresh);
        // Which clerk creates a given student is left open; only the sum is fixed. With 200 new
        // numbers the sheet has 250 rows, so the two imports report 500 rows: 200 created and 300
        // updated. With none new, all 100 are updates.
        QCOMPARE(outcomes[0].created.size() + outcomes[1].created.size(), fresh);
        QCOMPARE(outcomes[0].updated.size() + outcomes[1].updated.size(), 2 * rows.size() - fresh);
        // Every student of the sheet has one placement this year.
        QCOMPARE(f.count("select count(*) from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                         "where s.kodesekolah = $1 and p.kodethnpelajaran = $2 "
                         "and (s.noinduk like 'K%' or s.noinduk like 'E%')", {f.school, f.year}),
                 rows.size());
        // A student placed by one import must not count as added in the other, so the sum is the
        // 250 rows of one sheet, not 500.
        QCOMPARE(outcomes[0].placementsAdded + outcomes[1].placementsAdded, int(rows.size()));
    }

    void statementsDoNotGrowWithTheRows()
    {
        Fixture f;
        ImportStore few(Connection::instance(), f.school, f.year);
        few.import(sheet("A", 10));

        ImportStore many(Connection::instance(), f.school, f.year);
        QElapsedTimer clock;
        clock.start();
        const ImportOutcome out = many.import(sheet("B", 3000));
        const qint64 ms = clock.elapsed();

        // Exact equality between 10 and 3000 rows: even an import that sent its rows in blocks of
        // a fixed size would fail here.
        QCOMPARE(many.statements(), few.statements());
        QCOMPARE(out.created.size(), 3000);
        QCOMPARE(out.placementsAdded, 3000);
        QCOMPARE(f.count("select count(*) from tsiswa where noinduk like 'B%'"), 3000);
        // The statement count above is the check; the time only catches a
        // round trip per row, with room for a loaded 2-core machine (the
        // speed itself is measured in bench/import.sh).
        QVERIFY2(ms < 15000, qPrintable(QString("%1 ms").arg(ms)));
    }

    void aFailureWritesNothing()
    {
        Fixture f;
        // A placement carries its student's key, so the refusal strikes when the new students are
        // already on their way in. The unchanged count below shows they are undone along with it.
        f.db.ownerExec(
            "create function uji_tolak() returns trigger language plpgsql as $$ "
            "begin raise exception 'penempatan ditolak'; end $$; "
            "create trigger uji_tolak before insert on tperiode for each row execute function uji_tolak();");
        const qint64 students = f.count("select count(*) from tsiswa");
        // The error has to reach the caller; reporting the five rows as skipped would not pass.
        QVERIFY_THROWS_EXCEPTION(DbError, f.import(sheet("C", 5)));
        QCOMPARE(f.count("select count(*) from tsiswa"), students);
    }
};

// Runs with a QCoreApplication, so no widget can be created in these tests.
QTEST_GUILESS_MAIN(TestImportStore)
#include "test_importstore.moc"
