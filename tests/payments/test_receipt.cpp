// The payment receipt: the roll printout and the WhatsApp text.
#include "../reports/reportfixture.h"
#include "kit/report/report.h"
#include "payments/desk/receipttext.h"
#include "testdb.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ReportFixture;

// Checks the payment receipt in its two forms. The printout test feeds hand-made rows to the
// report template, exports a PDF and reads back its page data and text. The message test fills a
// ReceiptMessage from table rows and compares the generated text with a complete expected string.
// Both use the same two payments, 1,250,000 and 250,000, so both must arrive at 1,500,000. The
// tests share no state beyond the one-time program setup.
class TestReceipt : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once, before the first test function.
    void initTestCase() { initTestProgram(); }

    // Two lines of one receipt; the page must stay one roll page 75 mm wide.
    void printoutIsOneRollPage()
    {
        Report report;
        QVERIFY(report.load(QStringLiteral(":/reports/payments/kwitansi.json")));
        report.setDataset("frxidentitas", identity(&report));
        report.setDataset("frxusr", user(&report));
        report.setDataset("frxDBsiswa", student(&report));
        const QString nota = QStringLiteral("2020724000701");
        // Each row lists its values in the order of the column declarations above it. No total is
        // supplied here, so the 1.500.000 checked below has to come from the report itself.
        report.setDataset("frxDBDataset1",
                          dataset(QStringLiteral("frxDBDataset1"),
                                  {{"tgl", QMetaType::QDate}, {"nota", QMetaType::QString},
                                   {"ket1", QMetaType::QString}, {"debet", QMetaType::Double},
                                   {"kode", QMetaType::LongLong}, {"melalui", QMetaType::QString}},
                                  {{QDate(2024, 7, 2), nota, QStringLiteral("SPP Juli 2024"), 1250000.0,
                                    qint64(1), QStringLiteral("Transfer Bank")},
                                   {QDate(2024, 7, 2), nota, QStringLiteral("Uang Gedung"), 250000.0,
                                    qint64(2), QStringLiteral("Transfer Bank")}},
                                  &report));
        // The directory and the PDF are deleted when this goes out of scope, also when a failed
        // check returns early.
        QTemporaryDir dir;
        const QString pdf = dir.filePath("kwitansi.pdf");
        QString error;
        QVERIFY2(report.exportPdf(pdf, &error), qPrintable(error));
        // Read after the export, so that warnings raised while rendering count too.
        QVERIFY2(report.warnings().isEmpty(), qPrintable(report.warnings().join(", ")));

        const QString info = pdfInfo(pdf);
        // The newline after the 1 keeps page counts such as 10 or 12 from matching.
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        // 75 mm wide; 85 header + 2 x 10 lines + 39 footer + 10 margins = 154 mm high, in whole points
        QVERIFY2(info.contains("Page size:       213 x 437 pts"), qPrintable(info));

        const QString text = pdfText(pdf, 1);
        QVERIFY(text.contains("SMK BAKTI MULIA"));
        QVERIFY(text.contains("BUKTI PEMBAYARAN"));
        QVERIFY(text.contains(nota));
        QVERIFY(text.contains(QRegularExpression("Nama\\s+:\\s+Ayu Lestari")));
        QVERIFY(text.contains(QRegularExpression("Tanggal\\s+:\\s+02/07/2024")));
        QVERIFY(text.contains("Transfer Bank"));
        QVERIFY2(text.contains(QRegularExpression("\\b1\\s+SPP Juli 2024\\s+1.250.000")), qPrintable(text));
        QVERIFY(text.contains(QRegularExpression("\\b2\\s+Uang Gedung\\s+250.000")));
        QVERIFY(text.contains(QRegularExpression("Total\\s+1.500.000")));
        QVERIFY(text.contains("Yogyakarta, 02 Juli 2024"));
        QVERIFY(text.contains(QRegularExpression("Petugas\\s+Budi Santoso")));
    }

    // Qt Test pairs this with whatsAppText by the _data suffix and runs that test once per row.
    // Column names and types must match the QFETCH calls there.
    void whatsAppText_data()
    {
        QTest::addColumn<QList<ReceiptMessageLine>>("lines");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("expected");
        const QString head = QStringLiteral(
            "*SMK BAKTI MULIA*\n"
            "\n"
            "Transaksi Pembayaran Ananda :\n"
            "*No. Induk : N0007*\n"
            "*Nama      : Ayu Lestari*\n"
            "*Kelas     : X TKJ 1*\n"
            "\n"
            "Dengan Rincian Sebagai Berikut :\n");
        const QString tail = QStringLiteral(
            "\n"
            "Telah Kami Terima\n"
            "\n"
            "Yogyakarta, 05 Agustus 2024\n"
            "Hormat Kami,\n"
            "\n"
            "*_Bagian Keuangan_*\n"
            "\n"
            "Info Lebih Lanjut, Hubungi : SMK BAKTI MULIANo. Telp 0274-555123");
        QTest::newRow("two lines")
            << QList<ReceiptMessageLine>{{QStringLiteral("SPP Juli 2024"), Money::rupiah(1250000)},
                                         {QStringLiteral("Uang Gedung"), Money::rupiah(250000)}}
            << qint64(1500000)
            << head + QStringLiteral("SPP Juli 2024 Sebesar Rp. 1.250.000\n"
                                     "Uang Gedung Sebesar Rp. 250.000\n"
                                     "\n"
                                     "Dengan Total : Rp. 1.500.000\n") + tail;
        // Without payments the blank line before the total stays, and the total reads 0.
        QTest::newRow("no lines") << QList<ReceiptMessageLine>{} << qint64(0)
                                  << head + QStringLiteral("\nDengan Total : Rp. 0\n") + tail;
    }
    void whatsAppText()
    {
        QFETCH(QList<ReceiptMessageLine>, lines);
        QFETCH(qint64, total);
        QFETCH(QString, expected);
        ReceiptMessage m;
        m.sekolah = QStringLiteral("SMK BAKTI MULIA");
        m.kota = QStringLiteral("Yogyakarta");
        m.telp = QStringLiteral("0274-555123");
        m.noinduk = QStringLiteral("N0007");
        m.nama = QStringLiteral("Ayu Lestari");
        m.skelas = QStringLiteral("X TKJ 1");
        m.lines = lines;
        m.total = Money::rupiah(total);
        // A fixed date keeps the expected "05 Agustus 2024" independent of the day the test runs.
        m.today = QDate(2024, 8, 5);
        const QString text = receiptWhatsAppText(m);
        QCOMPARE(text, expected);
        // Head, total block and tail make 19 lines, and each payment adds one: 21 for two
        // payments, 19 for none.
        QCOMPARE(text.count(QLatin1Char('\n')) + 1, 19 + int(lines.size()));
    }
};

QTEST_MAIN(TestReceipt)
#include "test_receipt.moc"
