// Machines starting together make one default administrator, also on a
// server whose default isolation is repeatable read (the store names its
// level), and a school that has users gets none.
#include "testdb.h"

#include "app/defaultadmin.h"
#include "data/connection.h"

#include <QtConcurrent>
#include <QtTest>

class TestDefaultAdmin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void oneAccountWhateverTheDefaultIsolation_data()
    {
        QTest::addColumn<QString>("isolation");
        QTest::newRow("read committed") << "read committed";
        QTest::newRow("repeatable read") << "repeatable read";
    }
    void oneAccountWhateverTheDefaultIsolation()
    {
        QFETCH(QString, isolation);
        TestDb db;
        auto &c = Connection::instance();
        db.ownerExec(QStringLiteral("alter database %1 set default_transaction_isolation = '%2'")
                         .arg(db.name(), isolation));
        const QVariant foundation =
            c.query("insert into tmyayasan (yayasan) values ('Yayasan') returning kode").scalar();
        const qint64 school = c.query("insert into tmsekolah (kodeyayasan, sekolah, idproduct) "
                                      "values ($1, 'Baru', 'BARU') returning kode", {foundation})
                                  .scalar().toLongLong();
        // Eight machines at once, each on its own session.
        QList<QFuture<bool>> starts;
        for (int i = 0; i < 8; ++i)
            starts << QtConcurrent::run([params = db.params(), school] {
                Connection mine(params);
                return ensureDefaultAdministrator(mine, school, QStringLiteral("$argon2id$x"));
            });
        int made = 0;
        for (auto &f : starts)
            made += f.result() ? 1 : 0;
        QCOMPARE(made, 1);
        QCOMPARE(c.query("select count(*) from tuser where kodesekolah = $1", {school}).scalar().toInt(), 1);
        QVERIFY(!ensureDefaultAdministrator(c, school, QStringLiteral("$argon2id$y")));
    }
};

QTEST_MAIN(TestDefaultAdmin)
#include "test_defaultadmin.moc"
