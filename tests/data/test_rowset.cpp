// Results read by name: a misspelt column is a fault in the program and says
// so at once, instead of reading as null (which money would take for 0).
#include "testdb.h"

#include "data/connection.h"
#include "data/rowset.h"

#include <QtTest>
#include <type_traits>

static_assert(std::is_base_of_v<std::logic_error, UnknownColumn>
              && !std::is_base_of_v<DbError, UnknownColumn>);

class TestRowSet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void readsByName()
    {
        TestDb db;
        Connection &c = Connection::instance();
        db.ownerExec("create table paid (nis text, jumlah numeric)");
        const RowSet two = c.query("select 'A1'::text as nis, 25000::numeric as jumlah");
        const RowSet none = c.query("select nis, jumlah from paid");
        Batch insert;
        const Batch::Handle inserted = insert.add({"insert into paid values ($1, $2)", {"A1", 5}});
        c.batch(insert);
        const RowSet written = inserted.rows();

        QCOMPARE(two.value(0, "nis").toString(), "A1");
        QCOMPARE(two.value(0, "JUMLAH").toLongLong(), 25000);   // names match as the server folds them
        QVERIFY(two.value(1, "jumlah").isNull());                  // a row that is not there
        QVERIFY(none.value(0, "jumlah").isNull());

        // A result with columns: a name it does not have throws, rows or none.
        QVERIFY_THROWS_EXCEPTION(UnknownColumn, two.value(0, "jumlh"));
        QVERIFY_THROWS_EXCEPTION(UnknownColumn, none.value(0, "nama"));

        // No columns (a write without RETURNING, a failed or skipped read): null as before.
        QCOMPARE(written.affected, 1);
        QVERIFY(written.value(0, "jumlah").isNull());
        QVERIFY(RowSet().value(0, "jumlah").isNull());
    }
};

QTEST_MAIN(TestRowSet)
#include "test_rowset.moc"
