// The program's database account (the `user` of settings.ini) may read and
// write rows, and nothing more: whoever reads settings.ini on a school's
// computer cannot change the schema, read the server's files or run programs
// on it.
#include "testdb.h"
#include "tests/payments/monthlyfixture.h"

#include "data/columnwidths.h"
#include "data/connection.h"
#include "data/settings.h"

#include <QtTest>

namespace {

// The test cluster's program account, as scripts/test.sh sets it up.
ConnectionParams programAccount(const TestDb &db)
{
    ConnectionParams p = db.params();
    p.user = ProgramSettings().dbUser;
    return p;
}

} // namespace

class TestPrivileges : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void refusedToTheProgram_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("create a table") << "create table stolen (x int)";
        QTest::newRow("create a temporary table") << "create temp table stolen (x int)";
        QTest::newRow("alter a table") << "alter table tsiswa add column x int";
        QTest::newRow("drop a view") << "drop view qrsekolah";
        QTest::newRow("truncate") << "truncate tmelalui cascade";
        QTest::newRow("copy to a program") << "copy (select 1) to program 'true'";
        QTest::newRow("read a server file") << "select pg_read_file('PG_VERSION')";
        QTest::newRow("create a role") << "create role intruder login superuser";
        QTest::newRow("create a function") << "create function f() returns int language sql as 'select 1'";
    }
    void refusedToTheProgram()
    {
        QFETCH(QString, sql);
        TestDb db;
        Connection app(programAccount(db));
        QCOMPARE(app.query("select rolsuper or rolcreaterole or rolcreatedb or rolbypassrls "
                           "from pg_roles where rolname = current_user").scalar().toBool(), false);
        try {
            app.exec(sql);
            QFAIL("the server let the program's account do it");
        } catch (const DbError &e) {
            QVERIFY2(e.sqlState() == QLatin1String("42501"), qPrintable(e.sqlState() + " " + e.message()));
        }
    }

    // The tests' own sessions log in as that account too, so every test
    // shows what the program can do with no more than it.
    void theTestsRunAsTheProgram()
    {
        TestDb db;
        const RowSet me = Connection::instance().query(
            "select current_user as name, rolsuper from pg_roles where rolname = current_user");
        QCOMPARE(me.value(0, "name").toString(), ProgramSettings().dbUser);
        QCOMPARE(me.value(0, "rolsuper").toBool(), false);
    }

    // What the program does works as that account: the column widths from
    // the catalogue, reading students, writing a receipt.
    void theProgramWorks()
    {
        MonthlyFixture f({50000});
        Connection app(programAccount(f.db));
        QCOMPARE(app.query("select current_user").scalar().toString(), ProgramSettings().dbUser);
        ColumnWidths::load(app);
        QVERIFY(app.query("select count(*) from qrvsiswa where kodesekolah = $1", {f.school})
                    .scalar().toLongLong() > 0);
        const PostedReceipt posted = f.store(app).postMonthly(f.payment({1}, 50000, 0));
        QVERIFY2(posted.refused.isEmpty(), qPrintable(posted.refused));
        QCOMPARE(app.query("select count(*) from tdtransaksi where kodemtransaksi = $1", {posted.receipt})
                     .scalar().toLongLong(), 1);
    }
};

QTEST_MAIN(TestPrivileges)
#include "test_privileges.moc"
