// What the user reads when the server refuses a statement: an Indonesian
// sentence chosen by SQLSTATE, with the server's own text as the detail; a
// lost connection is told as such and the next statement reconnects.
#include "testdb.h"

#include "data/connection.h"
#include "data/dberror.h"

#include <QtTest>

// The refusal rows run on the shared Connection::instance(), while the two connection tests use
// local Connection objects.
class TestDbError : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    // Each row gives a statement the server must refuse, the exact sentence expected, and a
    // fragment the server's own detail must contain.
    void refusalsInIndonesian_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detailHas");
        // The subselect picks a class that tskelas still refers to. With no such row it yields
        // null, the delete matches nothing, and the test ends at QFAIL.
        QTest::newRow("row in use")
            << "delete from tmkelas where kode = (select kodekelas from tskelas where kode > 1 limit 1)"
            << "Data tidak bisa dihapus: masih dipakai di setting kelas" << "foreign key";
        // Also a foreign key violation, but from the referring side, so the sentence must differ
        // from the one for a delete.
        QTest::newRow("reference gone")
            << "insert into tskelas (kodesekolah, kodekelas) values (2, 999999)"
            << "Data tidak bisa disimpan: data yang dipilih sudah tidak ada" << "foreign key";
        // The copied number gains a leading space and upper case, so the duplicate key shows that
        // uniqueness ignores both.
        QTest::newRow("student number taken")
            << "insert into tsiswa (kodesekolah, noinduk) "
               "select kodesekolah, ' ' || upper(noinduk) from tsiswa where noinduk <> '' limit 1"
            << "No. Induk sudah dipakai siswa lain" << "duplicate key";
        // 76 letters is one more than the column holds, and the 75 in the sentence matches the
        // type named in the detail.
        QTest::newRow("too long")
            << "update tsiswa set nama = repeat('x', 76) where kode = (select min(kode) from tsiswa)"
            << "Isian terlalu panjang (paling banyak 75 huruf)" << "character varying(75)";
        QTest::newRow("anything else")
            << "select * from tabel_tidak_ada" << "Terjadi kesalahan pada database" << "tabel_tidak_ada";
    }
    void refusalsInIndonesian()
    {
        QFETCH(QString, statement);
        QFETCH(QString, text);
        QFETCH(QString, detailHas);
        TestDb db;
        db.loadDemo();
        try {
            Connection::instance().exec(statement);
            QFAIL("the server accepted it");
        } catch (const DbError &e) {
            const UserError shown = userError(e);
            QCOMPARE(shown.text, text);
            QVERIFY2(shown.detail.contains(detailHas), qPrintable(shown.detail));
        }
    }

    void lostConnectionThenReconnect()
    {
        TestDb db;
        Connection mine(db.params()), other(db.params());
        const QVariant pid = mine.query("select pg_backend_pid()").scalar();
        // Ended under a statement (a session ended while idle is found
        // before the next statement is sent, and opened anew).
        try {
            // The session ends itself: it sleeps 0.3 s, then terminates its own pid, so the link
            // drops while exec still waits for the answer.
            mine.exec("select pg_sleep(0.3), pg_terminate_backend($1::int)", {pid});
            QFAIL("the statement went through a closed session");
        } catch (const DbError &e) {
            QVERIFY(e.isConnectionLost());
            QCOMPARE(userError(e).text, QStringLiteral("Koneksi ke server terputus"));
        }
        // Nothing reopens the session here, so an answer of 7 shows that the same object
        // reconnected by itself.
        QCOMPARE(mine.query("select 7").scalar().toInt(), 7);
    }

    void unreachableServer()
    {
        ConnectionParams p = TestDb::clusterParams();
        p.host = QStringLiteral("127.0.0.1");
        p.port = QStringLiteral("1");
        // Constructed outside the try: the connection attempt, and so the DbError, is expected
        // only at the first query.
        Connection c(p);
        try {
            c.query("select 1");
            QFAIL("connected to nothing");
        } catch (const DbError &e) {
            QVERIFY(e.isConnectionLost());
            QCOMPARE(userError(e).text, QStringLiteral("Koneksi ke server terputus"));
        }
    }
};

QTEST_MAIN(TestDbError)
#include "test_dberror.moc"
