// Whole Rupiah: rounding at the database edge, id_ID formatting, and splits
// that always add up to the amount.
#include "testdb.h"

#include "data/money.h"

#include <QtTest>
#include <cmath>
#include <limits>

// Checks Money from stored values to typed text. Three of the tests are table-driven: a function
// ending in _data fills rows, and Qt Test runs the function of the same name once per row, which
// fetches the columns by name, so names and types must agree between the two. The others hold
// their few cases inline. No state passes from one test to another, and initTestCase runs before
// them all.
class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void fromServer_data()
    {
        // Held as QVariant rather than double, so that a null and a text can go through the same
        // conversion as the numbers.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("rupiah");
        QTest::newRow("whole") << QVariant(1250000.0) << qint64(1250000);
        QTest::newRow("float noise below") << QVariant(99999.99999999) << qint64(100000);
        QTest::newRow("float noise above") << QVariant(100000.0000001) << qint64(100000);
        // 2.5 tells the rounding rules apart: half to even would give 2. The negative row does the
        // same for floor(x + 0.5), which turns -2.5 into -2 and not -3.
        QTest::newRow("half away from zero") << QVariant(2.5) << qint64(3);
        QTest::newRow("negative half") << QVariant(-2.5) << qint64(-3);
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::Double)) << qint64(0);
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << qint64(0);
        // This is 2^53, where doubles stop holding every whole number, so rounding must not shift
        // it.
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

    // Largest remainder: whole shares, none negative, adding up exactly.
    void splits_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QList<qint64>>("weights");
        QTest::addColumn<QList<qint64>>("shares");
        QTest::newRow("1 over three items") << qint64(1) << QList<qint64>{50000, 25000, 25000}
                                            << QList<qint64>{1, 0, 0};
        // Each share is 2 * 10000 / 40000 = 0.5, so all remainders tie and the two rupiah left
        // over go to the earliest items.
        QTest::newRow("2 over four equal") << qint64(2) << QList<qint64>{10000, 10000, 10000, 10000}
                                           << QList<qint64>{1, 1, 0, 0};
        QTest::newRow("100000 over 50000 and 150000") << qint64(100000) << QList<qint64>{50000, 150000}
                                                      << QList<qint64>{25000, 75000};
        QTest::newRow("100000 over three equal") << qint64(100000) << QList<qint64>{1, 1, 1}
                                                 << QList<qint64>{33334, 33333, 33333};
        QTest::newRow("the whole fee") << qint64(175000) << QList<qint64>{100000, 50000, 25000}
                                       << QList<qint64>{100000, 50000, 25000};
        // The exact shares are 10/7 = 1.43, 20/7 = 2.86 and 40/7 = 5.71. Rounded down they make 1
        // + 2 + 5 = 8, and the missing 2 go to the fractions .86 and .71, giving 1, 3, 6.
        QTest::newRow("largest fraction first") << qint64(10) << QList<qint64>{1, 2, 4}
                                                << QList<qint64>{1, 3, 6};
        QTest::newRow("a zero weight") << qint64(5) << QList<qint64>{0, 3, 0}
                                       << QList<qint64>{0, 5, 0};
        QTest::newRow("nothing to weigh") << qint64(7) << QList<qint64>{0, 0} << QList<qint64>{0, 0};
        QTest::newRow("no weights") << qint64(7) << QList<qint64>{} << QList<qint64>{};
        // Amount times weight is near 10^30 here, far beyond qint64, so the product needs a wider
        // type. The second share is just under 1 and has the larger fraction, so it gets the
        // rupiah left over.
        QTest::newRow("large") << qint64(999999999999999) << QList<qint64>{999999999999999, 1}
                               << QList<qint64>{999999999999998, 1};
    }
    void splits()
    {
        QFETCH(qint64, amount);
        QFETCH(QList<qint64>, weights);
        QFETCH(QList<qint64>, shares);
        QList<Money> w;
        for (qint64 x : weights)
            w << Money::rupiah(x);
        QList<qint64> got;
        Money total;
        for (const Money &m : Money::rupiah(amount).splitByWeight(w)) {
            QVERIFY(m >= Money());
            got << m.rupiah();
            total += m;
        }
        QCOMPARE(got, shares);
        qint64 weighed = 0;
        for (qint64 x : weights)
            weighed += x;
        // With no weights, or only zeros, nothing is handed out, so the sum matches the amount
        // only when there is something to weigh.
        if (weighed > 0)
            QCOMPARE(total, Money::rupiah(amount));
    }

    // What a clerk types or pastes, and what it reads as.
    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("amount");
        // The input doubles as the row's name, so a failure shows the text that caused it.
        const auto ok = [](const char *t, qint64 a) { QTest::newRow(t) << QString::fromUtf8(t) << true << a; };
        const auto no = [](const char *t) { QTest::newRow(t) << QString::fromUtf8(t) << false << qint64(0); };
        ok("150000", 150000);
        ok("150.000", 150000);
        ok("Rp 150.000,00", 150000);
        // The form formatRp() writes, so displayed amounts can be pasted back.
        ok("Rp. 150.000", 150000);
        ok("Rp.150.000,0", 150000);
        ok("rp150000", 150000);
        ok("  1.250.000  ", 1250000);
        ok("", 0);
        ok("   ", 0);
        ok("0", 0);
        ok("-5.000", -5000);
        ok("Rp -5.000", -5000);
        ok("-Rp 5.000", -5000);
        ok("007", 7);
        // Fifteen digits is the longest amount accepted; 10^15 is refused below, with dots and
        // without.
        ok("999.999.999.999.999", 999999999999999);
        no("1e20");
        no("1E+20");
        no("abc");
        no("150.000,50");
        no("2,5");
        // A dot only separates thousands, so exactly three digits must follow it.
        no("1234.5");
        no("1.50.000");
        no(".150");
        no("150.");
        no("150,");
        // One or two zeros may follow the comma, as in 150.000,00, but three are refused.
        no("150,000");
        no("1.000.000.000.000.000");
        no("1000000000000000");
        no("nan");
        no("inf");
        no("--5");
        no("Rp");
        no("- ");
        no("15 000");
        no("$150");
    }
    void parses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, amount);
        const std::optional<Money> got = Money::parse(text);
        QCOMPARE(got.has_value(), valid);
        // A refused text has no amount to read; the 0 in its row is only a filler.
        if (valid)
            QCOMPARE(got->rupiah(), amount);
    }

    void wholeNumberCells()
    {
        QCOMPARE(Money::fromWholeNumber(10000.0)->rupiah(), 10000);
        QCOMPARE(Money::fromWholeNumber(-3.0)->rupiah(), -3);
        // 1e15 is the first whole number past the limit, and 1e20 would not even fit qint64. NaN
        // compares false with everything, so a plain range check can miss it.
        for (double bad : {2.5, 1e20, 1e15, std::nan(""), std::numeric_limits<double>::infinity()})
            QVERIFY2(!Money::fromWholeNumber(bad), qPrintable(QString::number(bad)));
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
