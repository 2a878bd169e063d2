// Long texts on the built-in templates: a student's name of the column's
// full length and a cash-book description of several lines wrap in their
// cells, their row grows by the extra lines only, every word prints in
// order, and no other text is printed on them. Read back from the PDF with
// pdftotext -bbox, and from the laid-out pages.
#include "kit/report/report.h"
#include "kit/report/reportpainter.h"
#include "reportfixture.h"
#include "testdb.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportFixture;

namespace {

// As long as the name column (75 characters).
const QString kLongName =
    QStringLiteral("Raden Ayu Kusumawardhani Anindyaswari Prameswari Hadiningrat Wicaksonowatie");
// 120 characters: two lines and more in every cash book's column.
const QString kLongNote = QStringLiteral("Pembelian alat tulis, tinta printer dan kertas HVS F4 untuk ujian "
                                         "akhir semester genap tahun 2026/2027 Oleh Budi Hidayat");

constexpr double kMm = 0.01;   // laid-out positions agree to this
constexpr double kPt = 0.5;    // positions read from a PDF agree to this

bool overlaps(const QRectF &a, const QRectF &b, double by)
{
    const QRectF i = a.intersected(b);
    return i.width() > by && i.height() > by;
}

// What the text needs fits its box.
bool whole(const PreparedItem &i)
{
    return ReportPainter::textHeight(i, i.rect.width()) <= i.rect.height() + kMm;
}

// The texts laid out with their top at top (the cells of one row).
QVector<const PreparedItem *> rowAt(const PreparedPage &page, double top)
{
    QVector<const PreparedItem *> out;
    for (const PreparedItem &i : page.items)
        if (i.kind == PreparedItem::Text && qAbs(i.rect.top() - top) < kMm)
            out.append(&i);
    return out;
}

QString texts(const QVector<const PreparedItem *> &items)
{
    QStringList out;
    for (const PreparedItem *i : items)
        out.append(i->text);
    return out.join(QLatin1String(" | "));
}

// The fields a template reads from one dataset, in the order first read.
QStringList fieldsRead(const QString &path, const QString &datasetName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList fields;
    const QRegularExpression ref(QRegularExpression::escape(datasetName) + QStringLiteral("\\.(\\w+)"));
    for (auto m = ref.globalMatch(text); m.hasNext();) {
        const QString field = m.next().captured(1);
        if (!fields.contains(field))
            fields.append(field);
    }
    return fields;
}

// Two students with the long name, under the fields a list printout reads:
// a date for tgl..., an amount for a month, an instalment or a balance, a
// short text for the rest. The second row's number is N0008.
Dataset *studentRows(const QString &path, QObject *parent)
{
    static const QStringList amounts = {
        QStringLiteral("dibayar"), QStringLiteral("totalbayar"), QStringLiteral("tunggakan"), QStringLiteral("saldo"),
        QStringLiteral("januari"), QStringLiteral("februari"), QStringLiteral("maret"), QStringLiteral("april"),
        QStringLiteral("mei"), QStringLiteral("juni"), QStringLiteral("juli"), QStringLiteral("agustus"),
        QStringLiteral("september"), QStringLiteral("oktober"), QStringLiteral("november"), QStringLiteral("desember")};
    const QStringList fields = fieldsRead(path, QStringLiteral("frxDBDataset1"));
    QList<Column> columns;
    QList<QVariantList> rows(2);
    for (const QString &field : fields) {
        const bool amount = amounts.contains(field) || field.startsWith(QLatin1String("angsuran"));
        const bool date = field.startsWith(QLatin1String("tgl"));
        columns.append({field, amount ? QMetaType::Double : date ? QMetaType::QDate : QMetaType::QString});
        for (int i = 0; i < 2; ++i)
            rows[i].append(amount ? QVariant(150000.0 * (i + 1))
                           : date ? QVariant(QDate(2010, 3, 14))
                           : field == QLatin1String("nama") ? QVariant(kLongName)
                           : field == QLatin1String("noinduk") ? QVariant(QStringLiteral("N000%1").arg(7 + i))
                           : field == QLatin1String("skelas") ? QVariant(QStringLiteral("XI TKJ 1"))
                                                                : QVariant(QStringLiteral("Isi %1").arg(field)));
    }
    return dataset(QStringLiteral("frxDBDataset1"), columns, rows, parent);
}

// The one-row datasets of a list printout's heading (type, class, month, item).
void setHeadings(Report &report)
{
    report.setDataset("frxDBjenis", dataset(QStringLiteral("frxDBjenis"), {{"jenispembayaran", QMetaType::QString}},
                                            {{QStringLiteral("SPP")}}, &report));
    report.setDataset("frxDBkelas", dataset(QStringLiteral("frxDBkelas"), {{"skelas", QMetaType::QString}},
                                            {{QStringLiteral("XI TKJ 1")}}, &report));
    report.setDataset("frxDBbulan", dataset(QStringLiteral("frxDBbulan"), {{"bulan", QMetaType::QString}},
                                            {{QStringLiteral("Desember")}}, &report));
    for (const char *item : {"frxDBuraian", "frxuraian"})
        report.setDataset(item, dataset(QString::fromLatin1(item), {{"uraianpembayaran", QMetaType::QString}},
                                        {{QStringLiteral("Seragam")}}, &report));
}

} // namespace

class TestLongTexts : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString exported(Report &report)
    {
        const QString pdf = m_dir.filePath(QStringLiteral("%1-%2.pdf")
                                               .arg(QString::fromLatin1(QTest::currentTestFunction()),
                                                    QString::fromLatin1(QTest::currentDataTag()))
                                               .replace(QLatin1Char(' '), QLatin1Char('-')));
        QString error;
        if (!report.exportPdf(pdf, &error))
            qFatal("%s", qPrintable(error));
        if (!qEnvironmentVariableIsEmpty("ZQV_SCREENSHOT_DIR"))
            QFile::copy(pdf, qEnvironmentVariable("ZQV_SCREENSHOT_DIR") + "/" + QFileInfo(pdf).fileName());
        return pdf;
    }

private slots:
    void initTestCase()
    {
        initTestProgram();
        QVERIFY(m_dir.isValid());
        QCOMPARE(kLongName.size(), 75);
        QCOMPARE(kLongNote.size(), 120);
    }

    // The student's name wraps in its cell; the cells of its row grow with
    // it and what lies below moves down by as much.
    void longNameWrapsInItsCell_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("height");   // of the name's box in the template
        QTest::addColumn<QString>("below");   // the first text under the name's row
        QTest::newRow("payment receipt") << ":/reports/payments/kwitansi.json" << 6.0 << "Kelas";
        QTest::newRow("payment report") << ":/reports/payments/laporanpembayaran.json" << 7.0 << "2";
        QTest::newRow("bill letter") << ":/reports/payments/tagihanpersiswa.json" << 6.0 << "Kelas";
        QTest::newRow("savings receipt") << ":/reports/savings/kwitansitabungan.json" << 6.0 << "Kelas";
        QTest::newRow("savings report") << ":/reports/savings/laporantabungan.json" << 10.0 << "2";
        // The class lists: the second student's number is under the first's name.
        QTest::newRow("monthly recap") << ":/reports/payments/rekapbulanan.json" << 6.0 << "N0008";
        QTest::newRow("installment recap") << ":/reports/payments/rekapangsuran.json" << 6.0 << "N0008";
        QTest::newRow("per-item recap") << ":/reports/payments/rekapperitem.json" << 6.0 << "N0008";
        QTest::newRow("monthly arrears") << ":/reports/payments/tunggakanbulanan.json" << 6.0 << "N0008";
        QTest::newRow("installment arrears") << ":/reports/payments/tunggakanangsuran.json" << 6.0 << "N0008";
        QTest::newRow("per-item arrears") << ":/reports/payments/tunggakanperitem.json" << 6.0 << "N0008";
        QTest::newRow("student list") << ":/reports/records/daftarsiswa.json" << 9.0 << "N0008";
        QTest::newRow("balance recap") << ":/reports/savings/rekapsaldo.json" << 6.0 << "N0008";
    }
    void longNameWrapsInItsCell()
    {
        QFETCH(QString, path);
        QFETCH(double, height);
        QFETCH(QString, below);
        Report report;
        QVERIFY(report.load(path));
        report.setToday(QDate(2026, 12, 17));
        report.setDataset("frxidentitas", identity(&report));
        report.setDataset("frxusr", user(&report));
        report.setDataset("frxpetugas", user(&report, "frxpetugas"));
        report.setDataset("frxDBDataset2", user(&report, "frxDBDataset2"));
        report.setDataset("frxDBsiswa", dataset(QStringLiteral("frxDBsiswa"),
                                                {{"noinduk", QMetaType::QString}, {"nama", QMetaType::QString},
                                                 {"skelas", QMetaType::QString}},
                                                {{QStringLiteral("N0007"), kLongName, QStringLiteral("XI TKJ 1")}},
                                                &report));
        // Two lines of the same student: in the lists the second row's name
        // is under the first.
        QList<QVariantList> rows;
        for (int i = 1; i <= 2; ++i)
            rows.append({QDate(2026, 12, 17), QStringLiteral("221226170000%1").arg(i), QStringLiteral("N0007"),
                         kLongName, QStringLiteral("XI TKJ 1"), QStringLiteral("SPP Desember"),
                         QStringLiteral("SPP Desember 2026"), QStringLiteral("Tunai"), 150000.0 * i, 0.0,
                         150000.0 * i, 150000.0 * i});
        if (below == QLatin1String("N0008")) {
            setHeadings(report);
            report.setDataset("frxDBDataset1", studentRows(path, &report));
        } else
            report.setDataset("frxDBDataset1", receiptLines(rows, &report));
        // Exporting lays the pages out anew: the pages read below are the PDF's.
        const QString pdf = exported(report);
        QVERIFY2(report.warnings().isEmpty(), qPrintable(report.warnings().join(", ")));
        const PreparedPage &page = report.prepared().pages.first();

        const PreparedItem *name = page.findText(kLongName);
        QVERIFY(name);
        const double needed = ReportPainter::textHeight(*name, name->rect.width());
        QVERIFY2(needed > height, "the name fits one line here: nothing to wrap");
        QVERIFY2(qAbs(name->rect.height() - needed) < kMm, qPrintable(QString::number(name->rect.height())));
        const auto row = rowAt(page, name->rect.top());
        QVERIFY(row.size() >= 3);
        for (const PreparedItem *cell : row)
            QVERIFY2(qAbs(cell->rect.height() - name->rect.height()) < kMm, qPrintable(texts(row)));
        const PreparedItem *next = page.findText(below);
        QVERIFY(next);
        QVERIFY2(qAbs(next->rect.top() - name->rect.bottom()) < kMm,
                 qPrintable(QStringLiteral("%1 at %2, the name ends at %3")
                                .arg(below).arg(next->rect.top()).arg(name->rect.bottom())));
        for (const PreparedItem &i : page.items)
            if (i.kind == PreparedItem::Text && !i.text.isEmpty()) {
                QVERIFY2(&i == name || !overlaps(i.rect, name->rect, kMm), qPrintable(i.text));
                QVERIFY2(whole(i), qPrintable(i.text));
            }

        const QString fault = printedFault(pdfWords(pdf, 1), kLongName, name->rect);
        QVERIFY2(fault.isEmpty(), qPrintable(fault + "\n" + pdfText(pdf, 1)));
    }

    // A long description in a cash book's row: the row grows with it, its
    // figures stay whole, on one line, in their columns and level with each
    // other, the row's frames follow the grown height, and the next row
    // begins below it.
    void longCashBookRowGrows_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("note");     // the description
        QTest::addColumn<bool>("wraps");       // to more lines than the row holds
        QTest::addColumn<int>("amounts");      // amount columns
        QTest::newRow("Buku Kas") << ":/reports/cashbook/bukukas.json" << kLongNote << true << 2;
        QTest::newRow("Buku Kas Masuk") << ":/reports/cashbook/kasmasuk.json" << kLongNote << true << 1;
        QTest::newRow("Buku Kas Keluar") << ":/reports/cashbook/kaskeluar.json" << kLongNote << true << 1;
        QTest::newRow("Kas Masuk Bendahara") << ":/reports/cashbook/kasmasukbendahara.json" << kLongNote << true
                                             << 1;
        QTest::newRow("Kas Keluar Bendahara") << ":/reports/cashbook/kaskeluarbendahara.json" << kLongNote
                                              << true << 1;
        // Its 10 mm row holds two lines of 83 mm: it grows only for more.
        QTest::newRow("Buku Kas Bendahara") << ":/reports/cashbook/bukukasbendahara.json" << kLongNote << false
                                            << 2;
        QTest::newRow("Buku Kas Bendahara, twice as long")
            << ":/reports/cashbook/bukukasbendahara.json" << kLongNote + QStringLiteral(" dan ") + kLongNote << true
            << 2;
    }
    void longCashBookRowGrows()
    {
        QFETCH(QString, path);
        QFETCH(QString, note);
        QFETCH(bool, wraps);
        QFETCH(int, amounts);
        Report report;
        QVERIFY(report.load(path));
        report.setToday(QDate(2026, 12, 17));
        report.setDataset("frxidentitas", identity(&report));
        // The views give the description as ket (treasurer) or ket3 (school).
        const QStringList notes = {QStringLiteral("Iuran komite Juli"), note, QStringLiteral("Honor pembina pramuka")};
        QList<QVariantList> rows;
        for (int i = 0; i < 3; ++i)
            rows.append({QDate(2026, 7, 1 + i), QStringLiteral("KM26070%1").arg(i + 1), notes[i], notes[i],
                         500000.0 * (i + 1) + 250000.0 * (i == 1), 200000.0 + 550000.0 * (i == 1),
                         QStringLiteral("admin")});
        report.setDataset("frxDBDataset1",
                          dataset(QStringLiteral("frxDBDataset1"),
                                  {{"tgl", QMetaType::QDate}, {"nota", QMetaType::QString},
                                   {"ket", QMetaType::QString}, {"ket3", QMetaType::QString},
                                   {"debet", QMetaType::Double}, {"kredit", QMetaType::Double},
                                   {"namauser", QMetaType::QString}},
                                  rows, &report));
        // Exporting lays the pages out anew: the pages read below are the PDF's.
        const QString pdf = exported(report);
        QVERIFY2(report.warnings().isEmpty(), qPrintable(report.warnings().join(", ")));
        const PreparedPage &page = report.prepared().pages.first();

        const PreparedItem *first = page.findText(QStringLiteral("1"));
        const PreparedItem *long_ = page.findText(note);
        const PreparedItem *third = page.findText(QStringLiteral("3"));
        QVERIFY(first && long_ && third);
        QVERIFY(whole(*long_));
        const auto row1 = rowAt(page, first->rect.top());
        const auto row2 = rowAt(page, long_->rect.top());
        const double grown = long_->rect.height();
        const double needed = ReportPainter::textHeight(*long_, long_->rect.width());
        QCOMPARE(needed > first->rect.height(), wraps);
        QVERIFY2(qAbs(grown - std::max(needed, first->rect.height())) < kMm, qPrintable(QString::number(grown)));
        QCOMPARE(row2.size(), row1.size());
        int figures = 0;
        for (int c = 0; c < row2.size(); ++c) {
            const PreparedItem &cell = *row2[c];
            QVERIFY2(qAbs(cell.rect.height() - grown) < kMm, qPrintable(texts(row2)));
            QCOMPARE(cell.rect.left(), row1[c]->rect.left());
            QCOMPARE(cell.rect.width(), row1[c]->rect.width());
            QCOMPARE(cell.frame, row1[c]->frame);
            QVERIFY2(whole(cell), qPrintable(cell.text));
            if (cell.align & Qt::AlignRight) {
                ++figures;
                QCOMPARE(cell.align, Qt::AlignRight | Qt::AlignVCenter);
                // one line, as wide as it needs
                QVERIFY2(ReportPainter::textHeight(cell, cell.rect.width()) < first->rect.height(),
                         qPrintable(cell.text));
            }
        }
        QCOMPARE(figures, amounts);
        QVERIFY2(qAbs(third->rect.top() - long_->rect.bottom()) < kMm,
                 qPrintable(QStringLiteral("row 3 at %1, row 2 ends at %2")
                                .arg(third->rect.top()).arg(long_->rect.bottom())));

        const QList<PdfWord> words = pdfWords(pdf, 1);
        const QString fault = printedFault(words, note, long_->rect);
        QVERIFY2(fault.isEmpty(), qPrintable(fault + "\n" + pdfText(pdf, 1)));

        const double left = long_->rect.left() - 200, width = 400;   // whole rows
        const QList<PdfWord> inRow2 = wordsIn(words, toPoints(QRectF(left, long_->rect.top(), width, grown)));
        const QList<PdfWord> inRow3 =
            wordsIn(words, toPoints(QRectF(left, third->rect.top(), width, third->rect.height())));
        QVERIFY(!inRow3.isEmpty());
        double row2Bottom = 0;
        for (const PdfWord &w : inRow2)
            row2Bottom = std::max(row2Bottom, w.box.bottom());
        for (const PdfWord &w : inRow3)
            QVERIFY2(w.box.top() > row2Bottom - kPt,
                     qPrintable(QStringLiteral("\"%1\" of row 3 at %2, row 2 ends at %3")
                                    .arg(w.text).arg(w.box.top()).arg(row2Bottom)));
        // The figures and the row's number share one line, in the middle of
        // the row, and end where the figures of the row above end.
        const QList<PdfWord> number = wordsIn(words, toPoints(row2.first()->rect));
        QCOMPARE(number.size(), 1);
        QCOMPARE(number.first().text, QStringLiteral("2"));
        for (int c = 0; c < row2.size(); ++c) {
            if (!(row2[c]->align & Qt::AlignRight))
                continue;
            const QList<PdfWord> figure = wordsIn(words, toPoints(row2[c]->rect));
            const QList<PdfWord> above = wordsIn(words, toPoints(row1[c]->rect));
            QVERIFY(!figure.isEmpty() && !above.isEmpty());
            for (const PdfWord &w : figure)
                QVERIFY2(qAbs(w.box.center().y() - number.first().box.center().y()) < kPt, qPrintable(w.text));
            QCOMPARE(joined(figure), row2[c]->text);
            QVERIFY2(qAbs(figure.last().box.right() - above.last().box.right()) < kPt, qPrintable(row2[c]->text));
        }
    }
};

QTEST_MAIN(TestLongTexts)
#include "test_longtexts.moc"
