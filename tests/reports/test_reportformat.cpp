// Display formats and text expressions under id_ID.
#include "kit/report/reportexpression.h"
#include "kit/report/reportformat.h"
#include "testdb.h"

#include <QtTest>

namespace {

// A context with one row of named values and a fixed scope for SUM.
class RowContext : public ReportExpression::Context {
public:
    // Each hash is one row, keyed by field name; a key that is absent reads as an invalid
    // QVariant.
    QList<QVariantHash> rows;
    // Index of the row that field() reads. It stays at 0 in these tests except while sum() walks
    // the rows.
    int row = 0;
    // QList::value() and QHash::value() return defaults, so a row out of range or an unknown field
    // gives an invalid QVariant, the same answer as for a dataset other than "ds".
    QVariant field(const QString &dataset, const QString &field) const override
    {
        return dataset == QLatin1String("ds") ? rows.value(row).value(field) : QVariant();
    }
    QVariant line() const override { return 4; }
    // A fixed day keeps the "today" case's expected "17 Agustus 2024" independent of the clock.
    QDate today() const override { return QDate(2024, 8, 17); }
    // Evaluates the whole expression once per row and adds the results, so a difference is taken
    // row by row: ds.debet - ds.kredit gives (2000 - 500) + (3000 - 1000) = 3500.
    QVariant sum(const ReportExpression &e) const override
    {
        // The override has to be const, yet field() finds its row through the member. The cast is
        // well defined because expressions() creates its context as a non-const object.
        auto *self = const_cast<RowContext *>(this);
        const int saved = row;
        double total = 0;
        for (int r = 0; r < rows.size(); ++r) {
            self->row = r;
            total += e.evaluate(*this).toDouble();
        }
        // Puts the cursor back so that a field read after a SUM still comes from the row that was
        // current before it.
        self->row = saved;
        return total;
    }
};

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row
// added there, so a new case needs just a new row.
class TestReportFormat : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void formats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        const QVariant million = 1250000.0;
        QTest::newRow("number") << million << "%2.0n" << "1.250.000";
        QTest::newRow("currency") << million << "%2.0m" << "Rp1.250.000";
        QTest::newRow("plain") << million << "" << "1250000";
        QTest::newRow("integer column") << QVariant(qint64(1250000)) << "%2.0n" << "1.250.000";
        QTest::newRow("zero number") << QVariant(0.0) << "%2.0n" << "0";
        QTest::newRow("zero currency") << QVariant(0.0) << "%2.0m" << "Rp0";
        QTest::newRow("zero plain") << QVariant(0.0) << "" << "0";
        QTest::newRow("negative number") << QVariant(-1250000.0) << "%2.0n" << "-1.250.000";
        QTest::newRow("negative currency") << QVariant(-1250000.0) << "%2.0m" << "Rp-1.250.000";
        QTest::newRow("negative plain") << QVariant(-1250000.0) << "" << "-1250000";
        // With no decimals the value is rounded, not cut off: 1249999.6 becomes 1250000, where
        // truncation would print 1.249.999.
        QTest::newRow("rounded") << QVariant(1249999.6) << "%2.0n" << "1.250.000";
        QTest::newRow("fraction plain") << QVariant(1250000.5) << "" << "1250000,5";
        QTest::newRow("two decimals") << QVariant(1234.567) << "%2.2n" << "1.234,57";
        QTest::newRow("slash date") << QVariant(QDate(2024, 7, 5)) << "dd/mm/yyyy" << "05/07/2024";
        QTest::newRow("long date July") << QVariant(QDate(2024, 7, 5)) << "dd mmmm yyyy" << "05 Juli 2024";
        QTest::newRow("long date August") << QVariant(QDate(2024, 8, 17)) << "dd mmmm yyyy" << "17 Agustus 2024";
        QTest::newRow("short date") << QVariant(QDate(2024, 7, 5)) << "" << "05/07/24";
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 7, 5), QTime(13, 45)))
                                       << "dd/mm/yyyy hh:nn" << "05/07/2024 13:45";
        // A typed null is not zero: it prints nothing, while 0.0 under the same format prints "0".
        QTest::newRow("null number") << QVariant(QMetaType(QMetaType::Double)) << "%2.0n" << "";
        QTest::newRow("null text") << QVariant(QMetaType(QMetaType::QString)) << "" << "";
        QTest::newRow("text ignores number format") << QVariant(QStringLiteral("Yogyakarta")) << "%2.0n" << "Yogyakarta";
        QTest::newRow("text ignores date format") << QVariant(QStringLiteral("Yogyakarta")) << "dd mmmm yyyy" << "Yogyakarta";
        QTest::newRow("number ignores date format") << QVariant(5.0) << "dd/mm/yyyy" << "5";
    }
    void formats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(ReportFormat::apply(value, format), expected);
    }

    void delphiDateFormats_data()
    {
        QTest::addColumn<QString>("delphi");
        QTest::addColumn<QString>("qt");
        QTest::newRow("long") << "dd mmmm yyyy" << "dd MMMM yyyy";
        QTest::newRow("slash") << "dd/mm/yyyy" << "dd/MM/yyyy";
        // mm means minutes when it follows hours and months otherwise, which is why this row keeps
        // mm while the rows above turn it into MM.
        QTest::newRow("minutes after hours") << "hh:mm" << "hh:mm";
        QTest::newRow("n minutes") << "d/m/yy hh:nn" << "d/M/yy hh:mm";
        QTest::newRow("quoted") << "dd 'of' mmmm" << "dd 'of' MMMM";
    }
    void delphiDateFormats()
    {
        QFETCH(QString, delphi);
        QFETCH(QString, qt);
        QCOMPARE(ReportFormat::qtDateFormat(delphi), qt);
    }

    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("literal") << "Total : " << "" << "Total : ";
        QTest::newRow("field") << "Kota [ds.kota]." << "" << "Kota Sleman.";
        QTest::newRow("quoted field") << "[<ds.\"kota\">]" << "" << "Sleman";
        QTest::newRow("arithmetic") << "[1 + 2 * 3]" << "" << "7";
        QTest::newRow("difference") << "[ds.debet - ds.kredit]" << "%2.0n" << "1.500";
        // ds.kosong is an empty value and counts as 0 inside arithmetic, so 2000 - 0 prints 2.000;
        // the next row shows that the same field on its own prints nothing.
        QTest::newRow("missing operand is zero") << "[ds.debet - ds.kosong]" << "%2.0n" << "2.000";
        QTest::newRow("missing field prints empty") << "<[ds.kosong]>" << "" << "<>";
        QTest::newRow("line") << "[Line]." << "" << "4.";
        // The format reaches the date but leaves the text from ds.kota as it is.
        QTest::newRow("today") << "[ds.kota], [Date]" << "dd mmmm yyyy" << "Sleman, 17 Agustus 2024";
        QTest::newRow("sum") << "[SUM(ds.debet)]" << "%2.0n" << "5.000";
        QTest::newRow("balance") << "Saldo : [SUM(ds.debet - ds.kredit)]" << "%2.0m" << "Saldo : Rp3.500";
    }
    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        RowContext ctx;
        ctx.rows = {{{"kota", "Sleman"}, {"debet", 2000.0}, {"kredit", 500.0}, {"kosong", QVariant()}},
                    {{"kota", "Bantul"}, {"debet", 3000.0}, {"kredit", 1000.0}}};
        QString error;
        // The error is checked before rendering, so a text that fails to parse is reported with
        // the parser's message and not as a mismatch of output.
        const ReportText t = ReportText::parse(text, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(t.render(ctx, format), expected);
    }

    void badExpressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("unclosed bracket") << "Total [SUM(ds.debet)";
        QTest::newRow("unknown name") << "[Halaman]";
        QTest::newRow("dangling operator") << "[ds.debet -]";
        // Here the square bracket is closed and the call's parenthesis is not, the reverse of the
        // first row.
        QTest::newRow("unclosed call") << "[SUM(ds.debet]";
    }
    void badExpressions()
    {
        QFETCH(QString, text);
        QString error;
        ReportText::parse(text, &error);
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestReportFormat)
#include "test_reportformat.moc"
