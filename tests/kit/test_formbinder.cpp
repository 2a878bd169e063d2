// The form binder writes back only what the user changed: a stored class the
// box cannot offer is kept, an untouched null stays null, a blank date box is
// no date, and text boxes stop at their column's width.
#include "testdb.h"

#include "data/columnwidths.h"
#include "data/dataset.h"
#include "kit/formbinder.h"
#include "kit/lookupbox.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

class TestFormBinder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void changesAreWhatTheUserChanged()
    {
        Dataset classes;
        RowSet rows;
        rows.columns = {{"kode", QMetaType::LongLong}, {"skelas", QMetaType::QString}};
        rows.rows = {{qint64(2), QStringLiteral("X IPA 1")}, {qint64(3), QStringLiteral("X IPA 2")}};
        classes.setRows(rows);
        DataSource source(&classes);
        QLineEdit name;
        QPlainTextEdit address;
        QDateEdit born;
        born.setMinimumDate(QDate(1900, 1, 1));
        born.setSpecialValueText(QStringLiteral(" "));
        LookupBox klass;
        klass.setDataSource(&source, QStringLiteral("skelas"));
        FormBinder binder;
        binder.bind(QStringLiteral("nama"), &name);
        binder.bind(QStringLiteral("alamat"), &address);
        binder.bind(QStringLiteral("tgl_lhr"), &born);
        binder.bind(QStringLiteral("kodeskelas"), &klass);

        // A class the list no longer has, a null address, no birth date.
        binder.fill({{"nama", QStringLiteral("Budi")}, {"alamat", QVariant()},
                     {"tgl_lhr", QVariant()}, {"kodeskelas", qint64(99)}});
        QCOMPARE(name.text(), QStringLiteral("Budi"));
        QVERIFY(binder.changes().isEmpty());
        QVERIFY(binder.values().value("tgl_lhr").isNull());

        name.setText(QStringLiteral("Budi Santoso"));
        born.setDate(QDate(2010, 2, 7));
        const QVariantMap changed = binder.changes();
        QCOMPARE(changed.keys(), (QStringList{"nama", "tgl_lhr"}));
        QCOMPARE(changed.value("tgl_lhr").toDate(), QDate(2010, 2, 7));

        klass.setKeyValue(qint64(3));
        QCOMPARE(binder.changes().value("kodeskelas").toLongLong(), 3);
        born.setDate(born.minimumDate());   // blank again: as shown
        QVERIFY(!binder.changes().contains("tgl_lhr"));

        binder.clear();
        QVERIFY(name.text().isEmpty() && klass.keyValue().isNull());
    }

    void textBoxesStopAtTheColumnWidth()
    {
        TestDb db;
        ColumnWidths::load(Connection::instance());
        QLineEdit name, phone, free;
        FormBinder binder;
        binder.bind(QStringLiteral("nama"), &name);
        binder.bind(QStringLiteral("nohp_wali"), &phone);
        binder.bind(QStringLiteral("alamat"), &free);   // text: no limit
        const int unlimited = free.maxLength();
        binder.limitToColumns(QStringLiteral("tsiswa"));
        QCOMPARE(name.maxLength(), 75);
        QCOMPARE(phone.maxLength(), 30);
        QCOMPARE(free.maxLength(), unlimited);
    }
};

QTEST_MAIN(TestFormBinder)
#include "test_formbinder.moc"
