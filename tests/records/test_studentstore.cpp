// The student store without windows: a student saved with this year's
// placement in one transaction, changes written column by column, student
// numbers and barcodes refused when another student of the school has them
// (also when two clerks save at the same instant), and every write kept to
// the store's own school.
#include "studentfixture.h"

#include "data/dberror.h"
#include "records/studentstore.h"

#include <QtTest>
#include <optional>
#include <thread>

namespace {

// Binds a store to the school and year of the fixture's session. Most tests use the shared
// connection; the race test passes a separate one for each clerk. A fresh store is built for each
// call, so a check made after a save does not lean on anything the saving object kept.
StudentStore storeOf(StudentFixture &f, Connection &db = Connection::instance())
{
    return StudentStore(db, f.context.session().school, f.context.session().year);
}

// Leaves the student and placement keys at their defaults, which is what makes save() add a
// student instead of changing one. A test that edits sets both keys on the returned entry.
StudentEntry newStudent(const QString &noinduk, const QString &barcode)
{
    StudentEntry e;
    e.studentChanges = {{"noinduk", noinduk}, {"barcode", barcode}, {"nama", "Siswa " + noinduk}};
    return e;
}

// count() serves here to read one integer, the key itself, not a number of rows. The query does
// not filter by school, so use it only for a number that a single school has.
qint64 studentKey(const QString &noinduk)
{
    return StudentFixture::count("select kode from tsiswa where noinduk = $1", {noinduk});
}

} // namespace

// Each test function builds its own StudentFixture, and for data-driven tests that happens once
// per row. Results are mostly checked with plain SQL, so that the store is not judged by its own
// answers alone.
class TestStudentStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void addsTheStudentWithAnActivePlacement_data()
    {
        QTest::addColumn<bool>("withClass");
        QTest::newRow("in a class") << true;
        QTest::newRow("without a class") << false;
    }

    void addsTheStudentWithAnActivePlacement()
    {
        QFETCH(bool, withClass);
        StudentFixture f;
        StudentEntry e = newStudent("UJI500", "BC-500");
        e.studentChanges.insert("tgl_lhr", QDate(2011, 2, 7));
        e.classChosen = withClass;
        e.classKey = withClass ? QVariant(f.kelas("X IPA 2")) : QVariant();
        const SavedStudent saved = storeOf(f).save(e);

        QVERIFY(saved.refused.isEmpty());
        QCOMPARE(saved.student, studentKey("UJI500"));
        // Looked up by the placement key that save() returned, so this also proves that the key
        // belongs to the new student's row.
        const RowSet p = Connection::instance().query(
            "select kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif from tperiode "
            "where kode = $1", {saved.placement});
        QCOMPARE(p.rowCount(), 1);
        QCOMPARE(p.value(0, "kodesekolah").toLongLong(), f.context.session().school);
        QCOMPARE(p.value(0, "kodethnpelajaran").toLongLong(), f.context.session().year);
        QCOMPARE(p.value(0, "kodesiswa").toLongLong(), saved.student);
        QCOMPARE(p.value(0, "isaktif").toBool(), true);
        if (withClass)
            QCOMPARE(p.value(0, "kodeskelas").toLongLong(), f.kelas("X IPA 2"));
        else
            QVERIFY(p.value(0, "kodeskelas").isNull());
        QCOMPARE(f.scalar("select tgl_lhr from tsiswa where kode = $1", {saved.student}).toDate(),
                 QDate(2011, 2, 7));
    }

    void changesOnlyTheGivenColumns()
    {
        StudentFixture f;
        const qint64 student = studentKey("2627001");
        const qint64 placement = f.periode("2627001");
        // Read before saving: the address is not among the changes, so the same text must still be
        // there afterwards.
        const QString address = f.scalar("select alamat from tsiswa where kode = $1", {student}).toString();
        StudentEntry e;
        e.student = student;
        e.placement = placement;
        e.studentChanges = {{"nama", "Nama Baru"}, {"kodesekolah", 99}};   // the school is not a change
        e.classChosen = true;
        e.classKey = f.kelas("XI IPS 1");
        QVERIFY(storeOf(f).save(e).refused.isEmpty());

        QCOMPARE(f.scalar("select nama from tsiswa where kode = $1", {student}).toString(), QString("Nama Baru"));
        QCOMPARE(f.scalar("select alamat from tsiswa where kode = $1", {student}).toString(), address);
        // The 99 passed among the changes must have been ignored; written, it would have moved the
        // student out of this school.
        QCOMPARE(f.count("select kodesekolah from tsiswa where kode = $1", {student}),
                 f.context.session().school);
        QCOMPARE(f.count("select kodeskelas from tperiode where kode = $1", {placement}), f.kelas("XI IPS 1"));
        QCOMPARE(storeOf(f).load(student, placement).value("kodeskelas").toLongLong(), f.kelas("XI IPS 1"));
    }

    // The refused column holds the start of the expected message; an empty one means that the save
    // must succeed.
    void takenNumbersAndBarcodesAreRefused_data()
    {
        QTest::addColumn<QString>("noinduk");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("refused");
        QTest::newRow("a number in other letter case, with blanks") << "  uji-a " << "BC-NEW" << false
                                                                    << "No. Induk uji-a sudah dipakai siswa lain: Siswa Pertama";
        // The number UJI-B is free, so only the barcode can cause this refusal.
        QTest::newRow("a barcode in other letter case") << "UJI-B" << "bc-a" << false
                                                        << "Barcode bc-a sudah dipakai siswa lain: Siswa Pertama (No. Induk UJI-A)";
        QTest::newRow("editing: another student's number") << "UJI-A" << "" << true << "No. Induk UJI-A";
        // The check has to leave out the student being edited: uji-c matches the stored UJI-C, but
        // that is the same row, and the new spelling is written.
        QTest::newRow("editing: its own number") << "uji-c" << "" << true << "";
        QTest::newRow("another school's number and barcode") << "LAIN-A" << "LAIN-BC" << false << "";
    }

    void takenNumbersAndBarcodesAreRefused()
    {
        QFETCH(QString, noinduk);
        QFETCH(QString, barcode);
        QFETCH(bool, editing);
        QFETCH(QString, refused);
        StudentFixture f;
        auto &c = Connection::instance();
        // Inserted directly, so the row exists whatever save() does. Its name and number are the
        // ones the refusal messages quote.
        c.exec("insert into tsiswa (kodesekolah, noinduk, barcode, nama) values ($1, 'UJI-A', 'BC-A', 'Siswa Pertama')",
               {f.context.session().school});
        const qint64 other = f.addSchool("LAIN");
        c.exec("insert into tsiswa (kodesekolah, noinduk, barcode) values ($1, 'LAIN-A', 'LAIN-BC')", {other});
        const SavedStudent third = storeOf(f).save(newStudent("UJI-C", "BC-C"));
        const qint64 students = f.count("select count(*) from tsiswa");

        StudentEntry e = newStudent(noinduk, barcode);
        if (editing) {
            e.student = third.student;
            e.placement = third.placement;
            // Without this the empty barcode of the editing rows would count as a change to the
            // third student's BC-C.
            e.studentChanges.remove("barcode");
        }
        const SavedStudent saved = storeOf(f).save(e);
        QVERIFY2(refused.isEmpty() ? saved.refused.isEmpty() : saved.refused.startsWith(refused),
                 qPrintable(saved.refused));
        if (!refused.isEmpty())
            QCOMPARE(f.count("select count(*) from tsiswa"), students);
        // Only the permitted edit changes the third student's number, to uji-c. After a refused
        // edit, or when another student was added, it is still UJI-C.
        QCOMPARE(f.scalar("select noinduk from tsiswa where kode = $1", {third.student}).toString(),
                 editing && refused.isEmpty() ? noinduk : QString("UJI-C"));
    }

    // Two clerks on two connections save the same number or barcode: both
    // pass the check before saving (a third session holds their inserts
    // back until both have checked); the server lets exactly one through.
    void twoClerksAtOnceOneWins_data()
    {
        QTest::addColumn<QString>("same");
        QTest::addColumn<QString>("message");
        QTest::newRow("barcode") << "barcode" << "Barcode sudah dipakai siswa lain";
        QTest::newRow("student number") << "noinduk" << "No. Induk sudah dipakai siswa lain";
    }

    void twoClerksAtOnceOneWins()
    {
        QFETCH(QString, same);
        QFETCH(QString, message);
        StudentFixture f;
        // Each clerk needs a connection of its own to have a transaction of its own, and the
        // gate's lock must belong to neither of them.
        Connection gate(f.db.params()), first(f.db.params()), second(f.db.params());
        StudentEntry a = newStudent("RACE-1", "RACE-BC-1"), b = newStudent("RACE-2", "RACE-BC-2");
        // Only the column under test is shared. In the barcode row both entries carry RACE-BC-1
        // while their numbers stay RACE-1 and RACE-2, so just one rule can be broken.
        b.studentChanges[same] = a.studentChanges.value(same);

        // An optional, so that the transaction can be ended by reset() in mid-test instead of at
        // the end of the scope.
        std::optional<Transaction> held(std::in_place, gate);
        // Share mode lets other sessions read the table but makes their inserts wait. A stronger
        // access exclusive lock would stop the clerks at their check already, and the race would
        // not happen.
        gate.exec("lock table tsiswa in share mode");
        SavedStudent saved[2];
        std::optional<DbError> failed[2];
        // Runs in both threads. Each writes only to its own index, and the arrays are read after
        // the joins, so no mutex is needed. The exception is kept for later because one that
        // leaves a thread's function ends the program.
        auto clerk = [&](int i, Connection &db, const StudentEntry &e) {
            try {
                saved[i] = storeOf(f, db).save(e);
            } catch (const DbError &error) {
                failed[i] = error;
            }
        };
        std::thread one(clerk, 0, std::ref(first), a), two(clerk, 1, std::ref(second), b);
        QDeadlineTimer deadline(10000);
        bool bothWaiting = false;
        while (!bothWaiting && !deadline.hasExpired()) {
            // Two ungranted locks on tsiswa mean that both inserts are waiting. pg_locks covers
            // the whole server and table oids are unique only within a database, hence the filter
            // on the current one.
            bothWaiting = f.count("select count(*) from pg_locks where not granted and relation = 'tsiswa'::regclass "
                                  "and database = (select oid from pg_database where datname = current_database())") == 2;
            QThread::msleep(20);
        }
        held.reset();   // both have checked and now insert
        one.join();
        two.join();
        // Checked only after the joins: a failing QVERIFY returns at once, and destroying a thread
        // that is still joinable terminates the program.
        QVERIFY(bothWaiting);

        QCOMPARE(int(failed[0].has_value()) + int(failed[1].has_value()), 1);
        const int loser = failed[0] ? 0 : 1;
        // The loser passed the check before saving, so its error comes as an exception from the
        // server, and the text does not name the other student as a refusal does.
        QCOMPARE(userError(*failed[loser]).text, message);
        QVERIFY(saved[1 - loser].refused.isEmpty());
        QCOMPARE(f.count("select count(*) from tsiswa where noinduk like 'RACE-%'"), 1);
        QCOMPARE(f.count("select count(*) from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                         "where s.noinduk like 'RACE-%'"), 1);
    }

    void removesPlacementAndStudentTogether()
    {
        StudentFixture f;
        const SavedStudent s = storeOf(f).save(newStudent("UJI600", "BC-600"));
        QVERIFY(storeOf(f).remove(s.placement, s.student));
        QCOMPARE(f.count("select count(*) from tsiswa where kode = $1", {s.student}), 0);
        QCOMPARE(f.count("select count(*) from tperiode where kode = $1", {s.placement}), 0);

        // A placement still referred to: the server refuses, nothing goes.
        const SavedStudent t = storeOf(f).save(newStudent("UJI601", "BC-601"));
        // This row refers to the placement, which is what makes the server reject the removal.
        Connection::instance().exec("insert into tpotongan (kodeperiode, besar) values ($1, 1000)", {t.placement});
        QVERIFY_THROWS_EXCEPTION(DbError, storeOf(f).remove(t.placement, t.student));
        QCOMPARE(f.count("select count(*) from tsiswa where kode = $1", {t.student}), 1);
    }

    void anotherSchoolsRowsAreNotTouched()
    {
        StudentFixture f;
        const qint64 student = studentKey("2627001");
        const qint64 placement = f.periode("2627001");
        // Same year and real keys; only the school differs, so nothing else can explain the
        // refusals below.
        StudentStore foreign(Connection::instance(), f.addSchool("LAIN"), f.context.session().year);

        StudentEntry e;
        e.student = student;
        e.placement = placement;
        e.studentChanges = {{"nama", "Bukan Milik"}};
        QVERIFY(!foreign.save(e).refused.isEmpty());
        QVERIFY(foreign.load(student, placement).isEmpty());
        QVERIFY(!foreign.setActive(placement, false));
        QVERIFY(!foreign.remove(placement, student));

        QCOMPARE(f.scalar("select nama from tsiswa where kode = $1", {student}).toString(), QString("Ahmad Pratama"));
        QVERIFY(f.scalar("select isaktif from tperiode where kode = $1", {placement}).toBool());
        // The same call through the school's own store succeeds, which shows that the key was
        // valid and the school made the difference.
        QVERIFY(storeOf(f).setActive(placement, false));
        QVERIFY(!f.scalar("select isaktif from tperiode where kode = $1", {placement}).toBool());
    }
};

QTEST_MAIN(TestStudentStore)
#include "test_studentstore.moc"
