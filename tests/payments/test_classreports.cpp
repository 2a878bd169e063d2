// The arrears and recap windows on the demo school: each lists exactly the
// view's rows of the school, year, type, month or item and class chosen
// (arrears: only what is still owed, by name), and its printout names what
// was listed, even when a box or the shared class list changed since, and
// totals what the grid's footer sums.
#include "testcontext.h"
#include "testdb.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/money.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/report/report.h"
#include "payments/reports/urekapangsuran.h"
#include "payments/reports/urekapbulanan.h"
#include "payments/reports/urekapperitem.h"
#include "payments/reports/utunggakanpembayaranangsuran.h"
#include "payments/reports/utunggakanpembayaranbulanan.h"
#include "payments/reports/utunggakanpembayaranperitem.h"

#include <QApplication>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

using Factory = std::function<ClassReportWindow *(const WindowContext &)>;
// Test table rows can hold only values, so the window class travels as a function that builds it.
// The lambda states the base pointer as its return type, so every instantiation fits Factory. The
// caller owns the new window; listAndPrint puts it in a unique_ptr.
template <typename T> Factory make()
{
    return [](const WindowContext &c) -> ClassReportWindow * { return new T(c); };
}

// Runs pdftotext with "-" as its output, so the text comes back on standard output. "-layout"
// keeps what stands side by side on the page on one text line, which the searches for labels and
// for the totals rely on. If the program cannot start, the text is empty and the first label check
// fails.
QString pdfAllText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Leaves only the digits, so two spellings of one amount compare equal whatever their currency
// sign, spaces or separators: "Rp 1.250" and "1.250" both give "1250". A minus sign is dropped as
// well.
QString digits(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("[^0-9]")));
}

// Waits for the window's background load. The result has to be checked: on false, what the list
// holds proves nothing.
bool waitLoaded(ClassReportWindow *w)
{
    return w->loader->wait();
}

} // namespace

// Lets QVariant carry a Factory, which addColumn and QFETCH need. It stands outside the unnamed
// namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(Factory)

class TestClassReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void listsAndPrintsTheChosenClass_data()
    {
        QTest::addColumn<Factory>("factory");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("type");         // the demo's type of that kind
        QTest::addColumn<QString>("extra");        // kodebulan / kodeuraianpembayaran / none
        QTest::addColumn<QString>("amounts");      // the amount columns, in print order
        QTest::addColumn<bool>("arrears");
        const QString owed = QStringLiteral("totalbayar dibayar tunggakan");
        // The order matters: the totals read from the printout are matched to these names by
        // position, Juli first.
        QString months = QStringLiteral("juli agustus september oktober november desember januari "
                                        "februari maret april mei juni");
        QString installments;
        for (int i = 1; i <= 12; ++i)
            installments += QStringLiteral("angsuran%1 ").arg(i);
        // Without the trim, the space after "angsuran12" would make the later split return an
        // empty thirteenth name, which would break the select list and the count of printed
        // totals.
        installments = installments.trimmed();
        QTest::newRow("arrears monthly") << make<Tftunggakanbulanan>() << "qrtunggakanbulanan" << "SPP"
                                         << "kodebulan" << owed << true;
        QTest::newRow("arrears installment") << make<Tftunggakanangsuran>() << "qrtunggakanangsuran"
                                             << "Uang Gedung" << "" << owed << true;
        QTest::newRow("arrears per item") << make<Tftunggakanperitem>() << "qrtunggakanperitem"
                                          << "Seragam dan Buku" << "kodeuraianpembayaran" << owed << true;
        QTest::newRow("recap monthly") << make<Tfrekapbulanan>() << "qrrekapbulanan" << "SPP" << ""
                                       << months << false;
        QTest::newRow("recap installment") << make<Tfrekapangsuran>() << "qrrekapangsuran" << "Uang Gedung"
                                           << "" << installments << false;
        QTest::newRow("recap per item") << make<Tfrekapperitem>() << "qrrekapperitem" << "Seragam dan Buku"
                                        << "kodeuraianpembayaran" << installments << false;
    }

    void listsAndPrintsTheChosenClass()
    {
        try {
            // The checks leave only the function they stand in, so the body has its own method. An
            // exception, such as one from a query, is caught here and becomes a failure of this
            // row with its text, and the remaining rows still run.
            listAndPrint();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }

    // Changing a box does not reload the list; "Print" with an empty list
    // opens nothing.
    void boxesWaitForUpdate()
    {
        TestDb db;
        db.loadDemo();
        TestContext tc;
        tc.useSchool(QStringLiteral("DEMO"), QStringLiteral("2026/2027"));
        Tftunggakanangsuran w(tc);
        w.show();
        w.FormShow();
        QVERIFY(waitLoaded(&w));
        QCOMPARE(w.typeBox->currentIndex(), 0);
        w.typeBox->setCurrentIndex(w.typeBox->findText(QStringLiteral("Uang Gedung")));
        w.classBox->setCurrentIndex(w.classBox->count() - 1);
        // Runs the event loop for a moment, so that a reload queued by the two box changes would
        // have started before the checks below look for one.
        QTest::qWait(50);
        QVERIFY(!w.isLoading());
        QVERIFY(w.list->isEmpty());
        w.printButton->click();
        // The preview would be a window of its own, so it is looked for by object name among the
        // top-level widgets. One that exists but is hidden is accepted.
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY(top->objectName() != QLatin1String("frxPreview") || !top->isVisible());
    }

private:
    void listAndPrint()
    {
        QFETCH(Factory, factory);
        QFETCH(QString, view);
        QFETCH(QString, type);
        QFETCH(QString, extra);
        QFETCH(QString, amounts);
        QFETCH(bool, arrears);
        // The database, the context and the window are declared in this order because they are
        // destroyed in reverse: the window goes first, while the session and the database it uses
        // still exist.
        TestDb db;
        db.loadDemo();
        TestContext tc;
        tc.useSchool(QStringLiteral("DEMO"), QStringLiteral("2026/2027"));
        const qint64 school = tc.session().school, year = tc.session().year;
        Connection &c = Connection::instance();

        std::unique_ptr<ClassReportWindow> w(factory(tc));
        w->show();
        w->FormShow();
        QVERIFY(waitLoaded(w.get()));
        QVERIFY(w->list->isEmpty());   // nothing until "Update"

        w->typeBox->setCurrentIndex(w->typeBox->findText(type));
        const QVariant typeKey = w->typeBox->keyValue();
        // A null key here means the demo has no type of that name. Going on would compare an empty
        // list with an empty result.
        QVERIFY(!typeKey.isNull());
        QVariant extraKey;
        LookupBox *extraBox = nullptr;
        if (extra == QLatin1String("kodebulan")) {
            extraBox = w->monthBox;
            extraBox->setCurrentIndex(2);   // September
        } else if (extra == QLatin1String("kodeuraianpembayaran")) {
            extraBox = w->itemBox;
            // Only the items the settings give this type in this year.
            const RowSet items = c.query(
                QStringLiteral("select kodeuraianpembayaran from qruraianlook where kodesekolah = $1 "
                               "and kodethnpelajaran = $2 and kodejenispembayaran = $3 order by 1"),
                {school, year, typeKey});
            QCOMPARE(extraBox->count(), items.rowCount());
            QVERIFY(extraBox->count() > 0);
        }
        if (extraBox)
            extraKey = extraBox->keyValue();

        // Arrears: the class with the most students still owing on the
        // choice; recaps: the largest class.
        const QString extraCond = extraBox ? QStringLiteral(" and %1 = $4").arg(extra) : QString();
        // The values stand in the order of the placeholders: $1 school, $2 year, $3 type, then $4
        // for the month or item if the window has such a box. The class is not known yet and is
        // added after the next query.
        QVariantList keys{school, year, typeKey};
        if (extraBox)
            keys << extraKey;
        // The class key as second sort column settles ties, so each run picks the same class. With
        // no matching row the scalar is null, which the check below reports.
        const QVariant classKey =
            arrears ? c.query(QStringLiteral("select kodeskelas from %1 where kodesekolah = $1 "
                                             "and kodethnpelajaran = $2 and kodejenispembayaran = $3%2 "
                                             "and tunggakan > 0 group by kodeskelas "
                                             "order by count(*) desc, kodeskelas limit 1")
                                  .arg(view, extraCond),
                              keys).scalar()
                    : c.query(QStringLiteral("select kodeskelas from tperiode where kodesekolah = $1 "
                                             "and kodethnpelajaran = $2 group by kodeskelas "
                                             "order by count(*) desc, kodeskelas limit 1"),
                              {school, year}).scalar();
        QVERIFY(!classKey.isNull());
        w->classBox->setKeyValue(classKey);
        // The names are read now because the class box is changed before printing; the printout
        // must show these and not the later choice.
        const QString className = w->classBox->currentText();
        const QString typeName = w->typeBox->currentText();
        const QString extraName = extraBox ? extraBox->currentText() : QString();

        w->updateButton->click();
        QVERIFY(waitLoaded(w.get()));

        // The view's rows for exactly these keys.
        const QStringList amountList = amounts.split(QLatin1Char(' '));
        // The class comes last, so it is $5 when there is a month or item and $4 otherwise.
        keys << classKey;
        const QString classPlace = extraBox ? QStringLiteral("$5") : QStringLiteral("$4");
        // Rows are compared by position, so this order has to be the window's own. The student
        // number is column 0, which puts amount a in column a + 1. For qrrekapbulanan no order is
        // added, and the rows are taken as the view returns them.
        const RowSet expected = c.query(
            QStringLiteral("select noinduk, %1 from %2 where kodesekolah = $1 and kodethnpelajaran = $2 "
                           "and kodejenispembayaran = $3%3 and kodeskelas = %4 %5")
                .arg(amountList.join(QStringLiteral(", ")), view, extraCond, classPlace,
                     arrears ? QStringLiteral("and tunggakan > 0 order by nama, kode")
                             : view == QLatin1String("qrrekapbulanan") ? QString()
                                                                        : QStringLiteral("order by nama, kode")),
            keys);
        // With no rows the loop below would check nothing and still pass.
        QVERIFY(expected.rowCount() > 0);
        QCOMPARE(w->list->recordCount(), expected.rowCount());
        for (int r = 0; r < expected.rowCount(); ++r) {
            QCOMPARE(w->list->valueAt(r, QStringLiteral("noinduk")).toString(), expected.value(r, 0).toString());
            for (int a = 0; a < amountList.size(); ++a)
                QCOMPARE(w->list->valueAt(r, amountList[a]).toDouble(), expected.value(r, a + 1).toDouble());
            if (arrears)
                QVERIFY(w->list->valueAt(r, QStringLiteral("tunggakan")).toDouble() > 0);
        }
        // Another class chosen and the shared class list reloaded by another
        // window after "Update": the printout still names what was listed.
        w->classBox->setCurrentIndex(w->classBox->count() - 1 == w->classBox->currentIndex() ? 1
                                                                                           : w->classBox->count() - 1);
        // The box moved to its last entry, or to entry 1 if the last was already chosen: of five
        // classes, choice 2 becomes 4 and choice 4 becomes 1. If the name had not changed, the
        // printout check would prove nothing.
        QVERIFY(w->classBox->currentText() != className);
        tc.lists()->load(Connection::instance(), SharedList::Classes, tc.session());
        tc.lists()->dataset(SharedList::Classes)->setCurrentRow(0);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QString error;
        QVERIFY2(w->report->exportPdf(pdf, &error), qPrintable(error));
        QVERIFY2(w->report->warnings().isEmpty(), qPrintable(w->report->warnings().join(", ")));
        const QString text = pdfAllText(pdf);
        // Looks for the label, a colon with space on both sides, then the value. Both texts are
        // escaped, since a name may contain characters that mean something in a pattern.
        auto labelLine = [&](const QString &label, const QString &value) {
            return text.contains(QRegularExpression(QRegularExpression::escape(label) + QStringLiteral("\\s+:\\s+")
                                                    + QRegularExpression::escape(value)));
        };
        QVERIFY2(labelLine(QStringLiteral("Kelas"), className), qPrintable(text.left(2000)));
        QVERIFY(labelLine(QStringLiteral("Jenis Pembayaran"), typeName));
        if (extraBox)
            QVERIFY(labelLine(extra == QLatin1String("kodebulan") ? QStringLiteral("Bulan")
                                                                  : QStringLiteral("Uraian Pembayaran"),
                              extraName));

        // "Total :" then one sum per amount column, as the grid's footer.
        const QRegularExpressionMatch total =
            QRegularExpression(QStringLiteral("Total :([0-9. ]+)")).match(text);
        QVERIFY2(total.hasMatch(), qPrintable(text.right(1500)));
        // The columns are padded with runs of spaces, so empty parts are skipped: "  1.500.000
        // 500.000   1.000.000" gives three sums, one for each arrears column.
        const QStringList printed = total.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(printed.size(), amountList.size());
        for (int a = 0; a < amountList.size(); ++a) {
            // The list's own sum is the reference for both sides. The printout must match its
            // format exactly, while the footer is compared by digits only, as its money format may
            // differ.
            const Money sum = w->list->sum(amountList[a]);
            QCOMPARE(printed[a], sum.format());
            QCOMPARE(digits(w->grid->footerText(amountList[a])), digits(sum.format()));
        }
    }
};

// Supplies main() with a QApplication, which the windows need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestClassReports)
#include "test_classreports.moc"
