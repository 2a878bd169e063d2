// PDF export read back with pdftotext and pdfinfo; saving laid-out pages.
#include "kit/messages.h"
#include "kit/report/pdfexport.h"
#include "kit/report/report.h"
#include "reportfixture.h"
#include "testdb.h"

#include <QFontInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportFixture;

namespace {

const char kOnlyDejaVu[] = "ZQV_TEST_ONLY_DEJAVU";

// Runs one test function of this program again in a child process whose
// fontconfig sees only the folder of DejaVu Sans, the one sans font of a bare
// Debian.
void runWithOnlyDejaVu(const QString &function)
{
    QProcess match;
    match.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"),
                                              QStringLiteral("DejaVu Sans")});
    match.waitForFinished(30000);
    const QFileInfo font(QString::fromLocal8Bit(match.readAllStandardOutput()));
    if (!font.fileName().startsWith(QLatin1String("DejaVuSans")))
        QSKIP("DejaVu Sans is not installed");
    QTemporaryDir dir;
    QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>\n")
                   .arg(font.absolutePath(), dir.path()).toUtf8());
    conf.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), conf.fileName());
    env.insert(QString::fromLatin1(kOnlyDejaVu), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {function});
    QVERIFY(child.waitForFinished(120000));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAll().constData());
}

} // namespace

class TestReportPdf : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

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
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+3\\n")), qPrintable(info));
        QVERIFY(info.contains(QRegularExpression("PDF version:\\s+1.6")));
        QVERIFY2(info.contains("Page size:       595 x 935 pts"), qPrintable(info));
        QVERIFY(info.contains(QRegularExpression("Title:\\s+LAPORAN PEMBAYARAN")));

        const QString p1 = pdfText(pdf, 1), p2 = pdfText(pdf, 2), p3 = pdfText(pdf, 3);
        for (const QString &page : {p1, p2, p3}) {
            QVERIFY(page.contains("YAYASAN PENDIDIKAN NUSANTARA"));
            QVERIFY(page.contains("SMK BAKTI MULIA"));
            QVERIFY(page.contains("Jl. Kenanga No. 12, Sleman"));
        }
        QVERIFY(p1.contains("LAPORAN PEMBAYARAN"));
        QVERIFY(p1.contains("Sebesar (Rp."));
        QVERIFY(!p2.contains("LAPORAN PEMBAYARAN"));
        QVERIFY(!p3.contains("LAPORAN PEMBAYARAN"));
        QVERIFY(p1.contains(QRegularExpression("\\b37\\s+\\d\\d/\\d\\d/\\d\\d\\s+20107240037\\s+N0037\\s+Siswa 37")));
        QVERIFY(!p1.contains("Siswa 38 "));
        QVERIFY(p2.contains(QRegularExpression("\\b38\\s+\\S+\\s+20107240038")));
        QVERIFY(p2.contains("Siswa 77 "));
        QVERIFY(p3.contains(QRegularExpression("\\b100\\s+\\S+\\s+20107240100\\s+N0100\\s+Siswa 100\\s+X TKJ 1\\s+SPP Juli 100\\s+100.000")));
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
        if (onlyDejaVu && !qEnvironmentVariableIsSet(kOnlyDejaVu)) {
            runWithOnlyDejaVu(QStringLiteral("rollReceiptIsOneTallPage:DejaVu Sans only"));
            return;
        }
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
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        // 75 x 734 mm, in whole points
        QVERIFY2(info.contains("Page size:       213 x 2081 pts"), qPrintable(info));
        const QString text = pdfText(pdf, 1);
        QVERIFY(text.contains("BUKTI PEMBAYARAN"));
        QVERIFY(text.contains(QRegularExpression("No. Induk\\s+:\\s+N0007")));
        QVERIFY(text.contains(QRegularExpression("Tanggal\\s+:\\s+02/07/2024")));
        QVERIFY(text.contains(QRegularExpression("\\b60\\s+SPP Juli 60\\s+60.000")));
        QVERIFY(text.contains(QRegularExpression("Total\\s+1.830.000")));
        QVERIFY(text.contains("Yogyakarta, 05 Juli 2024"));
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
        QFile::remove(path);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old content");
        }
        Messages::setResponder([&](const Messages::Shown &s) {
            if (s.kind == Messages::Kind::SaveFile)
                return m_dir.filePath("exists");   // the suffix is added
            return answer;
        });
        const QString written = frxPDFExport1().execute(report.prepared());
        const auto shown = Messages::shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, Messages::Kind::Confirmation);
        QVERIFY(shown[1].text.contains("exists.pdf"));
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
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
        QCOMPARE(frxPDFExport1().execute(report.prepared()), QString());
        QCOMPARE(Messages::shown().size(), 1);
    }

    void exportFailureIsShown()
    {
        Report report;
        bindList(report, 3);
        QVERIFY(report.prepare());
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
                QCOMPARE(b.image.isNull(), a.image.isNull());
            }
        }
        QVERIFY(!PreparedReport::loadFromFile(templatePath("receipt.json"), &loaded, &error));
        QCOMPARE(error, QStringLiteral("Bukan file laporan"));
    }
};

QTEST_MAIN(TestReportPdf)
#include "test_reportpdf.moc"
