// PDF export read back with pdftotext and pdfinfo; saving laid-out pages.
#include "kit/messages.h"
#include "kit/report/pdfexport.h"
#include "kit/report/report.h"
#include "kit/report/reportpainter.h"
#include "reportfixture.h"
#include "testdb.h"

#include <QFontInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportFixture;

namespace {

// The presence of this environment variable marks the child process that runWithOnlyDejaVu starts.
// Without it the child would take the parent's branch in rollReceiptIsOneTallPage and start yet
// another child.
const char kOnlyDejaVu[] = "ZQV_TEST_ONLY_DEJAVU";

// Runs one test function of this program again in a child process whose
// fontconfig sees only the folder of DejaVu Sans, the one sans font of a bare
// Debian.
void runWithOnlyDejaVu(const QString &function)
{
    // fc-match prints the file of the closest font it finds, which is a different font when DejaVu
    // Sans is missing. The file name is therefore checked below. If fc-match itself cannot run,
    // the output is empty and the same check skips.
    QProcess match;
    match.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"),
                                              QStringLiteral("DejaVu Sans")});
    match.waitForFinished(30000);
    const QFileInfo font(QString::fromLocal8Bit(match.readAllStandardOutput()));
    if (!font.fileName().startsWith(QLatin1String("DejaVuSans")))
        QSKIP("DejaVu Sans is not installed");
    // Holds both the generated fonts.conf and the child's font cache. The folder is deleted when
    // this function returns, so the child has to finish before that.
    QTemporaryDir dir;
    QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>\n")
                   .arg(font.absolutePath(), dir.path()).toUtf8());
    // Closing flushes the text to disk before the child's fontconfig reads it.
    conf.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), conf.fileName());
    env.insert(QString::fromLatin1(kOnlyDejaVu), QStringLiteral("1"));
    env.insert(QStringLiteral("ZQV_TEST_FONTS"), QStringLiteral("dejavu"));
    child.setProcessEnvironment(env);
    // Merges both output streams so that the failure message below carries what the child wrote to
    // either of them.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Qt Test accepts "function:row" as an argument, so the caller can pass a single data row and
    // the child runs nothing else but the setup and cleanup functions.
    child.start(QCoreApplication::applicationFilePath(), {function});
    QVERIFY(child.waitForFinished(120000));
    // A Qt Test program exits with the number of failed tests, so 0 means none failed. A crash is
    // told apart by exitStatus, which is why both are checked.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAll().constData());
}

} // namespace

class TestReportPdf : public QObject {
    Q_OBJECT
private:
    // Shared by all test functions of one run and deleted with the test object. Data rows that
    // write the same file name here find the file of the row before. A child process has its own
    // folder.
    QTemporaryDir m_dir;

    // Loads the list template and attaches the three datasets under the names used throughout
    // these tests. Row n of payments() is "Siswa n" with an amount of n thousand, so 3 rows total
    // 6.000 and 100 rows total 5.050.000; the expected figures in the tests rest on this.
    void bindList(Report &report, int rows)
    {
        QVERIFY(report.load(templatePath("payments_list.json")));
        report.setDataset("frxidentitas", identity(&report));
        report.setDataset("frxDBDataset1", payments(rows, &report));
        report.setDataset("frxpetugas", user(&report, "frxpetugas"));
    }

private slots:
    void initTestCase()
    {
        initTestProgram();
        QVERIFY(m_dir.isValid());
    }
    // Qt Test calls this after each test function and each data row. The responders capture local
    // variables of a test by reference, so none may stay installed once the test has returned, and
    // the tests that count shown messages rely on starting from an empty list.
    void cleanup()
    {
        Messages::clearResponder();
        Messages::clearShown();
    }

    void listPagesHoldTheirText()
    {
        Report report;
        bindList(report, 100);
        const QString pdf = m_dir.filePath("list.pdf");
        QString error;
        QVERIFY2(report.exportPdf(pdf, &error), qPrintable(error));

        const QString info = pdfInfo(pdf);
        // The newline in the pattern ends the number, so that 30 pages would not pass as 3.
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+3\\n")), qPrintable(info));
        QVERIFY(info.contains(QRegularExpression("PDF version:\\s+1.6")));
        // The page is 210 x 330 mm. At 72 points per 25.4 mm that gives 595.3 x 935.4, which
        // pdfinfo prints in whole points.
        QVERIFY2(info.contains("Page size:       595 x 935 pts"), qPrintable(info));
        QVERIFY(info.contains(QRegularExpression("Title:\\s+LAPORAN PEMBAYARAN")));

        const QString p1 = pdfText(pdf, 1), p2 = pdfText(pdf, 2), p3 = pdfText(pdf, 3);
        // The letterhead has to repeat on each page, while the report title checked after this
        // loop belongs to the first page alone.
        for (const QString &page : {p1, p2, p3}) {
            QVERIFY(page.contains("YAYASAN PENDIDIKAN NUSANTARA"));
            QVERIFY(page.contains("SMK BAKTI MULIA"));
            QVERIFY(page.contains("Jl. Kenanga No. 12, Sleman"));
        }
        QVERIFY(p1.contains("LAPORAN PEMBAYARAN"));
        QVERIFY(p1.contains("Sebesar (Rp."));
        QVERIFY(!p2.contains("LAPORAN PEMBAYARAN"));
        QVERIFY(!p3.contains("LAPORAN PEMBAYARAN"));
        // The page breaks are pinned by row number: rows 1 to 37 on page 1, 38 to 77 on page 2 and
        // 78 to 100 on page 3. A change of row height, margin or header height moves these limits.
        QVERIFY(p1.contains(QRegularExpression("\\b37\\s+\\d\\d/\\d\\d/\\d\\d\\s+20107240037\\s+N0037\\s+Siswa 37")));
        QVERIFY(!p1.contains("Siswa 38 "));
        QVERIFY(p2.contains(QRegularExpression("\\b38\\s+\\S+\\s+20107240038")));
        QVERIFY(p2.contains("Siswa 77 "));
        QVERIFY(p3.contains(QRegularExpression("\\b100\\s+\\S+\\s+20107240100\\s+N0100\\s+Siswa 100\\s+X TKJ 1\\s+SPP Juli 100\\s+100.000")));
        // The sum of 1 to 100 is 5050, times one thousand. The total is printed once, after the
        // last row, so the first two pages must not have it.
        QVERIFY(p3.contains(QRegularExpression("Total :\\s+5.050.000")));
        QVERIFY(!p1.contains("Total :") && !p2.contains("Total :"));
        QVERIFY(p3.contains("Budi Santoso"));
    }

    // Laid out with the fonts installed here, and with DejaVu Sans standing in
    // for Arial: its wider letters must not push a label onto a second line.
    void rollReceiptIsOneTallPage_data()
    {
        QTest::addColumn<bool>("onlyDejaVu");
        QTest::newRow("installed fonts") << false;
        QTest::newRow("DejaVu Sans only") << true;
    }
    void rollReceiptIsOneTallPage()
    {
        QFETCH(bool, onlyDejaVu);
        // The parent process ends here for this row and leaves the checks to the child. The child
        // has the variable set, passes this condition and runs the body below with the restricted
        // fonts.
        if (onlyDejaVu && !qEnvironmentVariableIsSet(kOnlyDejaVu)) {
            runWithOnlyDejaVu(QStringLiteral("rollReceiptIsOneTallPage:DejaVu Sans only"));
            return;
        }
        // Proves that the restricted font configuration took effect in the child. Otherwise the
        // row could pass with another font and say nothing about the wide letters.
        if (onlyDejaVu)
            QCOMPARE(QFontInfo(ReportFont().toQFont()).family(), QStringLiteral("DejaVu Sans"));
        Report report;
        QVERIFY(report.load(templatePath("receipt.json")));
        report.setDataset("frxidentitas", identity(&report));
        report.setDataset("frxusr", user(&report));
        report.setDataset("frxDBsiswa", student(&report));
        report.setDataset("frxDBDataset1", payments(60, &report));
        const QString pdf = m_dir.filePath("receipt.pdf");
        QVERIFY(report.exportPdf(pdf));
        const QString info = pdfInfo(pdf);
        // Sixty payment lines still make one page, because the page height follows the content.
        // The width of 75 mm is 212.6 points and the height of 734 mm is 2080.6, hence the rounded
        // figures below.
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        // 75 x 734 mm, in whole points
        QVERIFY2(info.contains("Page size:       213 x 2081 pts"), qPrintable(info));
        const QString text = pdfText(pdf, 1);
        QVERIFY(text.contains("BUKTI PEMBAYARAN"));
        QVERIFY(text.contains(QRegularExpression("No. Induk\\s+:\\s+N0007")));
        QVERIFY(text.contains(QRegularExpression("Tanggal\\s+:\\s+02/07/2024")));
        QVERIFY(text.contains(QRegularExpression("\\b60\\s+SPP Juli 60\\s+60.000")));
        // The sum of 1 to 60 is 1830, times one thousand.
        QVERIFY(text.contains(QRegularExpression("Total\\s+1.830.000")));
        QVERIFY(text.contains("Yogyakarta, 05 Juli 2024"));
    }

    // A school whose address takes more than one line: the header grows with
    // it, every word of it and the postal code print above the title, each
    // text fits its box (long notes wrap in their cells), and a twelve-digit
    // figure prints whole.
    void longAddressAndTextsPrintWhole_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        // Both addresses end in the postal code, so a text cut off at the end of its box loses
        // that part first and fails the search for the whole address.
        const QString twoLines = QStringLiteral("Jl. Soekarno-Hatta No. 456, Batununggal, Bandung 40121");
        const QString longer = QStringLiteral(
            "Jl. Soekarno-Hatta No. 456, Kelurahan Batununggal, Kecamatan Bandung Kidul, Bandung 40121");
        QTest::newRow("payment receipt") << ":/reports/payments/kwitansi.json" << "BUKTI PEMBAYARAN" << twoLines;
        QTest::newRow("payment receipt, three lines") << ":/reports/payments/kwitansi.json" << "BUKTI PEMBAYARAN"
                                                      << longer;
        QTest::newRow("savings receipt") << ":/reports/savings/kwitansitabungan.json" << "Kwitansi Pembayaran"
                                         << longer;
        QTest::newRow("full letterhead") << ":/reports/savings/laporantabungan.json" << "LAPORAN TABUNGAN SISWA"
                                         << longer;
        QTest::newRow("compact letterhead") << ":/reports/payments/tagihanpersiswa.json" << "TAGIHAN PER SISWA"
                                            << longer;
    }
    void longAddressAndTextsPrintWhole()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(QString, address);
        const QString note = QStringLiteral(
            "Setoran tabungan untuk study tour kelas XI ke Yogyakarta bulan Desember 2026 termasuk konsumsi");
        const double big = 999999999999.0;
        Report report;
        QVERIFY(report.load(path));
        // Fixes the report's date so that the printed text does not depend on the day of the run.
        report.setToday(QDate(2026, 12, 17));
        report.setDataset("frxidentitas", identity(&report, QStringLiteral("YAYASAN PENDIDIKAN NUSANTARA"),
                                                   logoPng(), QStringLiteral("Telp. 022-7301234"), address));
        // The same datasets are bound whichever template the data row has loaded.
        report.setDataset("frxusr", user(&report));
        report.setDataset("frxDBsiswa", student(&report));
        report.setDataset("frxDBDataset2", user(&report, "frxDBDataset2"));
        report.setDataset("frxDBDataset1",
                          receiptLines({{QDate(2026, 12, 17), QStringLiteral("2212261700001"), QStringLiteral("N0007"),
                                        QStringLiteral("Ayu Lestari"), QStringLiteral("XI TKJ 1"), note,
                                        QStringLiteral("Seragam dan Buku Paket Kelas XI Semester Genap"),
                                        QStringLiteral("Tunai"), big, 0.0, big, big}},
                                      &report));
        QVERIFY(report.prepare());
        QVERIFY2(report.warnings().isEmpty(), qPrintable(report.warnings().join(", ")));
        const PreparedPage &page = report.prepared().pages.first();
        // Measures each text again at the width of its own box and compares the result with the
        // height the layout gave it. The 0.01 allows for rounding in the floating-point sums.
        for (const PreparedItem &item : page.items)
            if (item.kind == PreparedItem::Text && !item.text.isEmpty())
                QVERIFY2(ReportPainter::textHeight(item, item.rect.width()) <= item.rect.height() + 0.01,
                         qPrintable(item.text));
        // The address grew past its own box; the rule, if any, is below it.
        const PreparedItem *alamat = nullptr;
        // Looks for the item whose text is the complete address. A shortened text does not match,
        // leaves the pointer null and fails the check below.
        for (const PreparedItem &item : page.items)
            if (item.text == address)
                alamat = &item;
        QVERIFY(alamat && alamat->rect.height() > 6);
        // Takes the lines that start above the address's bottom edge or less than 10 below it, and
        // requires them to start at or below that edge. With the edge at 28, a line at 25 fails,
        // one at 30 passes and one at 40 is not looked at.
        for (const PreparedItem *rule : page.itemsOfKind(PreparedItem::Line))
            if (rule->rect.top() < alamat->rect.bottom() + 10)
                QVERIFY(rule->rect.top() >= alamat->rect.bottom());

        const QString pdf = m_dir.filePath(QStringLiteral("whole-%1.pdf").arg(QTest::currentDataTag()));
        QVERIFY(report.exportPdf(pdf));
        const QString text = pdfText(pdf, 1);
        // Keeps a copy for viewing, since m_dir is deleted at the end of the run. QFile::copy does
        // not overwrite, so a copy from an earlier run stays until it is removed.
        if (!qEnvironmentVariableIsEmpty("ZQV_SCREENSHOT_DIR"))
            QFile::copy(pdf, qEnvironmentVariable("ZQV_SCREENSHOT_DIR") + "/" + QFileInfo(pdf).fileName());
        // pdftotext keeps the line breaks of a wrapped address. simplified() turns each run of
        // white space into one space, so the address can be found as a single string.
        const QString flat = text.simplified();
        QVERIFY2(flat.contains(address), qPrintable(text));
        // Also fails when the title is missing, because indexOf then gives -1.
        QVERIFY2(flat.indexOf(address) < flat.indexOf(title), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("999.999.999.999")), qPrintable(text));
    }

    // The place-and-date line and the bill letter: four-digit years; no gap
    // between the bill's column titles and its first line.
    void dateLinesAndBillColumns()
    {
        Report report;
        QVERIFY(report.load(QStringLiteral(":/reports/savings/laporantabungan.json")));
        report.setToday(QDate(2026, 12, 17));
        report.setDataset("frxidentitas", identity(&report));
        report.setDataset("frxDBDataset2", user(&report, "frxDBDataset2"));
        // Three fields and one row are enough here, since only the date line is checked.
        report.setDataset("frxDBDataset1", dataset(QStringLiteral("frxDBDataset1"),
                                                   {{"skelas", QMetaType::QString}, {"debet", QMetaType::Double},
                                                    {"kredit", QMetaType::Double}},
                                                   {{QStringLiteral("X TKJ 1"), 5000.0, 0.0}}, &report));
        QVERIFY(report.prepare());
        QVERIFY(report.prepared().pages.first().findText(QStringLiteral("Yogyakarta,17/12/2026")));

        Report bill;
        QVERIFY(bill.load(QStringLiteral(":/reports/payments/tagihanpersiswa.json")));
        bill.setDataset("frxidentitas", identity(&bill));
        bill.setDataset("frxDBDataset1", dataset(QStringLiteral("frxDBDataset1"),
                                                 {{"noinduk", QMetaType::QString}, {"ket", QMetaType::QString},
                                                  {"tunggakan", QMetaType::Double}},
                                                 {{QStringLiteral("N1"), QStringLiteral("SPP Juli"), 100.0}}, &bill));
        QVERIFY(bill.prepare());
        const PreparedPage &page = bill.prepared().pages.first();
        const PreparedItem *titles = page.findText(QStringLiteral("Keterangan"));
        const PreparedItem *line = page.findText(QStringLiteral("SPP Juli"));
        QVERIFY(titles && line);
        // The first row has to start exactly where the column titles end; a gap or an overlap both
        // fail.
        QCOMPARE(line->rect.top(), titles->rect.bottom());
    }

    // Export from the preview asks for the file, and before replacing one.
    void exportAsksBeforeReplacing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("yes") << "Yes" << true;
        QTest::newRow("no") << "No" << false;
    }
    void exportAsksBeforeReplacing()
    {
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        Report report;
        bindList(report, 3);
        QVERIFY(report.prepare());
        const QString path = m_dir.filePath("exists.pdf");
        // The second data row would otherwise find the file left by the first.
        QFile::remove(path);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Recognisable content that is not a PDF, so the first bytes tell at the end whether
            // the file was replaced.
            f.write("old content");
        }
        // Answers two questions in turn: the file name first, then whether to replace the existing
        // file.
        Messages::setResponder([&](const Messages::Shown &s) {
            if (s.kind == Messages::Kind::SaveFile)
                return m_dir.filePath("exists");   // the suffix is added
            return answer;
        });
        const QString written = frxPDFExport1().execute(report.prepared());
        const auto shown = Messages::shown();
        // Exactly the two questions were shown, so neither outcome adds a closing message.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, Messages::Kind::Confirmation);
        QVERIFY(shown[1].text.contains("exists.pdf"));
        // execute() returns the path it wrote, with the suffix, or an empty string when the user
        // declined.
        QCOMPARE(written, replaced ? path : QString());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().startsWith("%PDF-1.6"), replaced);
    }

    void exportCancelledWritesNothing()
    {
        Report report;
        bindList(report, 3);
        QVERIFY(report.prepare());
        // An empty answer stands for a cancelled file dialog. The single message counted below is
        // that question, so cancelling leads to no confirmation and no error.
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
        QCOMPARE(frxPDFExport1().execute(report.prepared()), QString());
        QCOMPARE(Messages::shown().size(), 1);
    }

    void exportFailureIsShown()
    {
        Report report;
        bindList(report, 3);
        QVERIFY(report.prepare());
        // The folder does not exist, so the file cannot be created. The error has to reach the
        // user as a message, and the empty result tells the caller that nothing was written.
        Messages::setResponder([&](const Messages::Shown &s) {
            return s.kind == Messages::Kind::SaveFile ? m_dir.filePath("no/such/folder/x.pdf") : QString();
        });
        QCOMPARE(frxPDFExport1().execute(report.prepared()), QString());
        QCOMPARE(Messages::shown().last().kind, Messages::Kind::Error);
    }

    void preparedPagesSurviveAFile()
    {
        Report report;
        bindList(report, 100);
        QVERIFY(report.prepare());
        const QString path = m_dir.filePath("list.zqvr");
        QString error;
        QVERIFY2(report.prepared().saveToFile(path, &error), qPrintable(error));
        PreparedReport loaded;
        QVERIFY2(PreparedReport::loadFromFile(path, &loaded, &error), qPrintable(error));
        const PreparedReport &orig = report.prepared();
        QCOMPARE(loaded.name, orig.name);
        // Checked before the loop, because a failed QCOMPARE leaves the function and so keeps the
        // indexing of loaded.pages in range. The item count below does the same for the inner
        // loop.
        QCOMPARE(loaded.pageCount(), orig.pageCount());
        for (int p = 0; p < orig.pageCount(); ++p) {
            QCOMPARE(loaded.pages[p].size, orig.pages[p].size);
            QCOMPARE(loaded.pages[p].items.size(), orig.pages[p].items.size());
            QCOMPARE(loaded.pages[p].texts(), orig.pages[p].texts());
            for (int i = 0; i < orig.pages[p].items.size(); ++i) {
                const PreparedItem &a = orig.pages[p].items[i], &b = loaded.pages[p].items[i];
                QCOMPARE(b.rect, a.rect);
                QCOMPARE(b.font, a.font);
                QCOMPARE(b.align, a.align);
                QCOMPARE(b.frame, a.frame);
                // Compares only whether an image is present, not its pixels.
                QCOMPARE(b.image.isNull(), a.image.isNull());
            }
        }
        // A template is a readable file but not a saved report, so it has to be refused with a
        // message rather than loaded as an empty one.
        QVERIFY(!PreparedReport::loadFromFile(templatePath("receipt.json"), &loaded, &error));
        QCOMPARE(error, QStringLiteral("Bukan file laporan"));
    }
};

// The generated main() also reads the function and row names from the command line, which
// runWithOnlyDejaVu depends on. The include after it is needed because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_MAIN(TestReportPdf)
#include "test_reportpdf.moc"
