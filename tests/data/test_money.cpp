// Whole Rupiah: rounding at the database edge, id_ID formatting, and splits
// that always add up to the amount.
#include "testdb.h"

#include "data/money.h"

#include <QtTest>

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void fromServer_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("rupiah");
        QTest::newRow("whole") << QVariant(1250000.0) << qint64(1250000);
        QTest::newRow("float noise below") << QVariant(99999.99999999) << qint64(100000);
        QTest::newRow("float noise above") << QVariant(100000.0000001) << qint64(100000);
        QTest::newRow("half away from zero") << QVariant(2.5) << qint64(3);
        QTest::newRow("negative half") << QVariant(-2.5) << qint64(-3);
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::Double)) << qint64(0);
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << qint64(0);
        QTest::newRow("beyond doubles' exact range stays put")
            << QVariant(9007199254740992.0) << qint64(9007199254740992LL);
    }
    void fromServer()
    {
        QFETCH(QVariant, stored);
        QFETCH(qint64, rupiah);
        QCOMPARE(Money::fromVariant(stored).rupiah(), rupiah);
    }

    void formats()
    {
        QCOMPARE(Money::rupiah(1250000).format(), QStringLiteral("1.250.000"));
        QCOMPARE(Money::rupiah(0).format(), QStringLiteral("0"));
        QCOMPARE(Money::rupiah(-75000).format(), QStringLiteral("-75.000"));
        QCOMPARE(Money::rupiah(150000).formatRp(), QStringLiteral("Rp. 150.000"));
    }

    void splits_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<int>("parts");
        QTest::addColumn<QList<qint64>>("shares");
        QTest::newRow("100000 in three") << qint64(100000) << 3 << QList<qint64>{33333, 33333, 33334};
        QTest::newRow("even") << qint64(90000) << 3 << QList<qint64>{30000, 30000, 30000};
        QTest::newRow("less than parts") << qint64(2) << 3 << QList<qint64>{0, 0, 2};
        QTest::newRow("one part") << qint64(7) << 1 << QList<qint64>{7};
        QTest::newRow("no parts") << qint64(7) << 0 << QList<qint64>{};
        QTest::newRow("negative") << qint64(-100) << 3 << QList<qint64>{-33, -33, -34};
    }
    void splits()
    {
        QFETCH(qint64, amount);
        QFETCH(int, parts);
        QFETCH(QList<qint64>, shares);
        QList<qint64> got;
        Money total;
        for (const Money &m : Money::rupiah(amount).split(parts)) {
            got << m.rupiah();
            total += m;
        }
        QCOMPARE(got, shares);
        if (parts > 0)
            QCOMPARE(total, Money::rupiah(amount));
    }

    void arithmeticAndOrder()
    {
        const Money a = Money::rupiah(150000), b = Money::rupiah(50000);
        QCOMPARE((a + b).rupiah(), 200000);
        QCOMPARE((a - b * 3).rupiah(), 0);
        QVERIFY(b < a && a > b && a != b);
        QVERIFY((a - b * 3).isZero());
        QCOMPARE(a.toVariant().toDouble(), 150000.0);
    }
};

QTEST_MAIN(TestMoney)
#include "test_money.moc"
