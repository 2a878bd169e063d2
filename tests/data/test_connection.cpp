// The shared connection: bound values of every kind arrive unchanged, server
// errors carry the server's message, transactions leave nothing half-written,
// and two threads never mix their statements.
#include "testdb.h"

#include "data/connection.h"
#include "data/dataset.h"

#include <QtConcurrent>
#include <QtTest>

// Runs each check against a database that holds just what that check needs, going through the one
// Connection::instance() that every test here shares. Tables are made with ownerExec, then filled
// and read back through the shared connection. Parameters set on it outlast the test that set
// them, so a test needing a live server constructs its TestDb first.
class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void valuesRoundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("quotes") << QVariant(QStringLiteral("O'Brien \"x\" ''; drop table tsiswa; --"));
        QTest::newRow("backslashes") << QVariant(QStringLiteral("C:\\data\\n\\\\"));
        QTest::newRow("unicode") << QVariant(QStringLiteral("Ṣiti Nur'aini — 100%"));
        // A typed null: typeId() is still QString, so it goes into the text column, while isNull()
        // is true.
        QTest::newRow("null text") << QVariant(QMetaType(QMetaType::QString));
        QTest::newRow("date") << QVariant(QDate(2026, 2, 28));
        QTest::newRow("bool") << QVariant(true);
        // This is 2^53 + 1, which a double cannot hold; a detour through floating point would
        // bring back 9007199254740992.
        QTest::newRow("big key") << QVariant(qint64(9007199254740993LL));
        QTest::newRow("money") << QVariant(1250000.5);
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        // The explicit length is needed because the first byte is zero, where a plain C string
        // would end.
        bytes.append(QByteArray("\0\\x00'", 6));
        QTest::newRow("bytea") << QVariant(bytes);
        // Empty but not null, so the isNull() comparison catches an empty value that comes back as
        // SQL null.
        QTest::newRow("empty bytea") << QVariant(QByteArray(""));
    }
    void valuesRoundTrip()
    {
        QFETCH(QVariant, value);
        TestDb db;
        // The program's account may not make tables, temporary ones neither.
        db.ownerExec("create table v (t text, d date, b boolean, i bigint, f double precision, y bytea)");
        auto &c = Connection::instance();
        QString col;
        // The column follows the variant's own type, so the value read back can be compared with
        // the one sent without conversion.
        switch (value.typeId()) {
        case QMetaType::QDate: col = "d"; break;
        case QMetaType::Bool: col = "b"; break;
        case QMetaType::LongLong: col = "i"; break;
        case QMetaType::Double: col = "f"; break;
        case QMetaType::QByteArray: col = "y"; break;
        default: col = "t";
        }
        c.exec(QStringLiteral("insert into v (%1) values ($1)").arg(col), {value});
        const RowSet rs = c.query(QStringLiteral("select %1 from v").arg(col));
        QCOMPARE(rs.rowCount(), 1);
        const QVariant back = rs.value(0, 0);
        QCOMPARE(back.isNull(), value.isNull());
        // A null is settled by the isNull() check above. It also skips the filter below, since "t
        // = null" is true for no row and the count would be 0.
        if (!value.isNull())
            QCOMPARE(back, value);
        // The value also works as a filter.
        if (!value.isNull() && col != "f")
            QCOMPARE(c.query(QStringLiteral("select count(*) from v where %1 = $1").arg(col), {value})
                         .scalar().toLongLong(), 1);
    }

    void serverErrorCarriesMessage()
    {
        TestDb db;
        try {
            Connection::instance().query("select * from no_such_table");
            QFAIL("expected an error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains("no_such_table"), qPrintable(e.message()));
            // 42P01 is PostgreSQL's code for an undefined table.
            QCOMPARE(e.sqlState(), QStringLiteral("42P01"));
        }
    }

    void unreachableServerFailsFast()
    {
        auto &c = Connection::instance();
        c.setParams({"127.0.0.1", "1", "x", TestDb::programUser(), ""});
        QVERIFY(!c.ping());
        QVERIFY_THROWS_EXCEPTION(DbError, c.query("select 1"));
    }

    void transactionRollsBackOnFailure()
    {
        TestDb db;
        auto &c = Connection::instance();
        db.ownerExec("create table w (k int primary key)");
        try {
            Transaction tx(c);
            c.exec("insert into w values (1)");
            // This throws, so commit() is not reached and tx is destroyed uncommitted while the
            // exception unwinds.
            c.exec("insert into w values (1)");   // duplicate key
            tx.commit();
            QFAIL("expected an error");
        } catch (const DbError &) {
        }
        // Zero shows that the first insert, which had succeeded, was undone as well.
        QCOMPARE(c.query("select count(*) from w").scalar().toLongLong(), 0);
        {
            Transaction tx(c);
            c.exec("insert into w values (2)");
            {
                Transaction inner(c);   // a failed inner step undoes only itself
                c.exec("insert into w values (3)");
            }
            // Commits after inner has left its scope uncommitted: key 3 is gone and key 2 stays,
            // hence "{2}" below.
            tx.commit();
        }
        QCOMPARE(c.query("select array_agg(k)::text from w").scalar().toString(), QStringLiteral("{2}"));
    }

    void twoThreadsGetTheirOwnResults()
    {
        TestDb db;
        // Each worker expects answers only it could get: id 1 wants 6 rows carrying 1, id 2 wants
        // 7 rows carrying 2. A swapped result fails on either test.
        auto work = [](int id) {
            for (int i = 0; i < 200; ++i) {
                const RowSet rs = Connection::instance().query(
                    "select $1::bigint as id, g from generate_series(1, $2::int) g", {id, 5 + id});
                if (rs.rowCount() != 5 + id || rs.value(0, "id").toLongLong() != id)
                    return false;
            }
            return true;
        };
        auto a = QtConcurrent::run(work, 1);
        auto b = QtConcurrent::run(work, 2);
        // result() blocks until its worker has finished.
        QVERIFY(a.result());
        QVERIFY(b.result());
    }
};

QTEST_MAIN(TestConnection)
#include "test_connection.moc"
