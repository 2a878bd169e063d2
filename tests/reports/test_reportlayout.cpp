// Laying templates out over datasets: page breaks, letterheads, titles,
// line numbers, sums, groups and roll paper.
#include "kit/report/report.h"
#include "reportfixture.h"
#include "testdb.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportFixture;

namespace {
// Tolerance for comparing a bottom edge with the page limit, since positions are sums of doubles
// and can overshoot by a rounding error.
constexpr double kEps = 1e-6;

// The full letterhead's four lines (10 pt, two of them bold, in 5 mm boxes)
// grow with a font of taller lines and push what follows down by as much.
double letterheadGrowth()
{
    return 2 * lineGrowth(boldFont(), 5) + 2 * lineGrowth(ReportFont(), 5);
}

// Counts pages, not occurrences: a text that stands twice on one page adds 1. findText() gives a
// pointer, which is null when the page lacks the text.
int pagesWith(const PreparedReport &r, const QString &text)
{
    int n = 0;
    for (const PreparedPage &p : r.pages)
        n += p.findText(text) ? 1 : 0;
    return n;
}
} // namespace

// The tests share one order of calls: load() a template, bind datasets by the names the template
// uses, prepare(), then read pages and items from prepared(). Rectangles are in millimetres from
// the page's top left corner, margins included, so a first item at the left margin has x = 10 on
// most of these pages.
class TestReportLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    // The page counts follow from 7 mm rows that must end by 320 mm. Before font growth, rows
    // start at 57 on the first page, and (320 - 57) / 7 leaves room for 37; on later pages they
    // start at 38, and (320 - 38) / 7 leaves room for 40. So 100 rows split into 37 + 40 + 23.
    void listFlowsOverPages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("one row") << 1 << 1 << QList<int>{1};
        // 37 rows end at 57 + 37 * 7 = 316, which leaves 4 mm at most. The 9 mm total line does
        // not fit there, so it goes to a second page that has no rows.
        QTest::newRow("first page full, footer moves on") << 37 << 2 << QList<int>{37, 0};
        QTest::newRow("three pages") << 100 << 3 << QList<int>{37, 40, 23};
        // 117 is 37 + 40 + 40, so the third page is full as well and the total moves to a fourth.
        QTest::newRow("footer on a page of its own") << 117 << 4 << QList<int>{37, 40, 40, 0};
    }
    void listFlowsOverPages()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(QList<int>, rowsPerPage);
        Report report;
        QVERIFY2(report.load(templatePath("payments_list.json")), qPrintable(report.errorString()));
        report.setDataset("frxidentitas", identity(&report));
        report.setDataset("frxDBDataset1", payments(rows, &report));
        report.setDataset("frxpetugas", user(&report, "frxpetugas"));
        QVERIFY(report.prepare());
        // No warnings means that the datasets and fields the template asks for were found, so an
        // empty text later on cannot be due to a misspelt binding.
        QCOMPARE(report.warnings(), QStringList());
        const PreparedReport &r = report.prepared();
        QCOMPARE(r.pageCount(), pages);
        const double bold = lineGrowth(boldFont(), 5);

        QStringList lines;
        for (int p = 0; p < r.pageCount(); ++p) {
            const PreparedPage &page = r.pages[p];
            QCOMPARE(page.size, QSizeF(210, 330));
            // The letterhead repeats at the top of every page.
            const PreparedItem *school = page.findText("SMK BAKTI MULIA");
            QVERIFY2(school, qPrintable(QString("page %1").arg(p + 1)));
            // The school name is the second line of the letterhead: it is moved down by the growth
            // of the bold line above it and is itself taller by the same amount.
            QCOMPARE(school->rect, QRectF(34, 17 + bold, 106, 5 + bold));
            QVERIFY(page.findText("YAYASAN PENDIDIKAN NUSANTARA"));
            // No band runs past the bottom margin: a row is never split.
            for (const PreparedItem &i : page.items)
                QVERIFY2(i.rect.bottom() <= 320 + kEps, qPrintable(i.text));
            // 10 and 8 are the left edge and the width of the line number column, as the rectangle
            // of "1" in itemsLandWhereTheTemplatePlacesThem() shows.
            const QStringList pageLines = lineNumbers(page, 10, 8);
            QCOMPARE(pageLines.size(), rowsPerPage[p]);
            // Rows start right under the letterhead on later pages.
            if (p > 0 && !pageLines.isEmpty())
                QCOMPARE(page.findText(pageLines.first())->rect.top(), 38.0 + letterheadGrowth());
            lines += pageLines;
        }
        QStringList expected;
        for (int i = 1; i <= rows; ++i)
            expected.append(QString::number(i));
        // Comparing the numbers gathered from the pages in order catches a row that is lost,
        // repeated or out of place at a page break, and shows that numbering does not restart on a
        // new page.
        QCOMPARE(lines, expected);
        QCOMPARE(pagesWith(r, "LAPORAN PEMBAYARAN"), 1);
        QVERIFY(r.pages.first().findText("LAPORAN PEMBAYARAN"));
        QCOMPARE(pagesWith(r, "Total : "), 1);
        const PreparedPage &last = r.pages.last();
        QVERIFY(last.findText("Total : "));
        // The amounts run 1000, 2000, 3000 and so on, so n rows add up to 1000 * n * (n + 1) / 2.
        // For 37 rows that is 500 * 37 * 38 = 703000.
        const QString total = QLocale().toString(500.0 * rows * (rows + 1), 'f', 0);
        // On failure the message lists the texts of the last page, which shows what was printed
        // instead of the total.
        QVERIFY2(last.findText(total), qPrintable(last.texts().join('|')));
        QVERIFY(last.findText("Budi Santoso"));
        QVERIFY(last.findText("Yogyakarta, " + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)));
    }

    void itemsLandWhereTheTemplatePlacesThem()
    {
        Report report;
        QVERIFY(report.load(templatePath("payments_list.json")));
        report.setDataset("frxidentitas", identity(&report));
        report.setDataset("frxDBDataset1", payments(2, &report));
        report.setDataset("frxpetugas", user(&report, "frxpetugas"));
        QVERIFY(report.prepare());
        const PreparedPage &page = report.prepared().pages.first();
        // Where the fonts' lines are taller than the 10 pt boxes, the
        // letterhead and the title grow and everything under them moves down.
        const double head = letterheadGrowth(), title = lineGrowth(boldFont(), 5), down = head + title;
        QCOMPARE(page.findText("LAPORAN PEMBAYARAN")->rect, QRectF(10, 40 + head, 190, 5 + title));
        // The bands stack without gaps from here: the 8 mm column heads start at 49, the first 7
        // mm row at 49 + 8 = 57, the second at 64 and the total at 57 + 2 * 7 = 71.
        QCOMPARE(page.findText("Sebesar (Rp.)")->rect, QRectF(177, 49 + down, 23, 8));
        QCOMPARE(page.findText("1")->rect, QRectF(10, 57 + down, 8, 7));
        QCOMPARE(page.findText("Siswa 2")->rect, QRectF(80, 64 + down, 39, 7));
        // Amounts are set to the right so that their digits line up; 2.000 is the amount of the
        // second row.
        QCOMPARE(page.findText("2.000")->align, Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(page.findText("Total : ")->rect, QRectF(10, 71 + down, 167, 9));
        QCOMPARE(page.findText("3.000")->rect, QRectF(177, 71 + down, 23, 9));
        QCOMPARE(page.findText("LAPORAN PEMBAYARAN")->font.bold, true);
        QCOMPARE(page.findText("Siswa 2")->frame,
                 Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
        const auto lines = page.itemsOfKind(PreparedItem::Line);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first()->doubleLine);
        // The rule lies under the letterhead and above the title, so it moves by head and not by
        // down.
        QCOMPARE(lines.first()->line(), QLineF(10, 34.3 + head, 200, 34.3 + head));
    }

    // Counterpart of listFlowsOverPages() for a template whose letterhead is printed once: later
    // pages have no letterhead and their rows begin higher up.
    void letterheadOnFirstPageOnly()
    {
        Report report;
        QVERIFY(report.load(templatePath("student_list.json")));
        report.setDataset("frxidentitas", identity(&report));
        report.setDataset("frxDBDataset1", payments(60, &report));
        QVERIFY(report.prepare());
        const PreparedReport &r = report.prepared();
        // 16 rows fit on the first page and two are left for the last, so the two pages between
        // them share rows 17 to 58.
        QCOMPARE(r.pageCount(), 4);
        // 279.4 by 215.9 mm is 11 by 8.5 inches, letter paper on its side.
        QCOMPARE(r.pages.first().size, QSizeF(279.4, 215.9));
        QCOMPARE(pagesWith(r, "SMK BAKTI MULIA"), 1);
        QVERIFY(r.pages.first().findText("SMK BAKTI MULIA"));
        QCOMPARE(pagesWith(r, "DAFTAR SISWA"), 1);
        QCOMPARE(lineNumbers(r.pages[0], 10, 9).size(), 16);
        QCOMPARE(lineNumbers(r.pages[1], 10, 9).first(), QStringLiteral("17"));
        // With no letterhead above it, row 17 starts 10 mm from the top edge of the second page.
        QCOMPARE(r.pages[1].findText("17")->rect.top(), 10.0);
        QCOMPARE(lineNumbers(r.pages[3], 10, 9), QStringList({"59", "60"}));
    }

    // A roll page is one page as long as the receipt: taller than the nominal
    // 297 mm with many lines, and no longer than its content with few.
    void rollReceiptGrowsInsteadOfBreaking_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("townAndDate");
        QTest::newRow("three lines") << 3 << "6.000" << "Yogyakarta, 04 Juli 2024";
        // The sums follow the same series of amounts as in the list: 500 * 3 * 4 = 6000 and 500 *
        // 60 * 61 = 1830000.
        QTest::newRow("sixty lines") << 60 << "1.830.000" << "Yogyakarta, 05 Juli 2024";
    }
    void rollReceiptGrowsInsteadOfBreaking()
    {
        QFETCH(int, lines);
        QFETCH(QString, total);
        QFETCH(QString, townAndDate);
        Report report;
        QVERIFY(report.load(templatePath("receipt.json")));
        report.setDataset("frxidentitas", identity(&report));
        report.setDataset("frxusr", user(&report));
        report.setDataset("frxDBsiswa", student(&report));
        report.setDataset("frxDBDataset1", payments(lines, &report));
        QVERIFY(report.prepare());
        QCOMPARE(report.warnings(), QStringList());
        const PreparedReport &r = report.prepared();
        QCOMPARE(r.pageCount(), 1);
        const PreparedPage &page = r.pages.first();
        // The height adds up as a 5 mm margin, 85 mm above the lines, 10 mm per line, 39 mm below
        // them and another 5 mm margin. Three lines give 164 mm and sixty give 734 mm, one on each
        // side of the nominal 297.
        QCOMPARE(page.size, QSizeF(75, 5 + 85 + lines * 10 + 39 + 5));
        // Sixty numbered lines on the single page show that the paper grew and that no line was
        // dropped to make the content fit.
        QCOMPARE(lineNumbers(page, 5, 7).size(), lines);
        QVERIFY(page.findText("BUKTI PEMBAYARAN")->font.underline);
        QCOMPARE(page.findText("BUKTI PEMBAYARAN")->rect, QRectF(5, 39, 65, 5));
        QCOMPARE(page.findText("Ayu Lestari")->rect, QRectF(22, 57, 48, 6));
        QVERIFY(page.findText("02/07/2024"));      // "Tanggal": the first line's date
        QVERIFY(page.findText(townAndDate));       // the last line's date, long form
        QVERIFY(page.findText(total));
        QVERIFY(page.findText("Budi Santoso"));
        const auto pictures = page.itemsOfKind(PreparedItem::Picture);
        QCOMPARE(pictures.size(), 1);
        // The size of the picture's box is fixed by the template, so this rectangle is the same
        // for both line counts.
        QCOMPARE(pictures.first()->rect, QRectF(5, 6, 65, 19));
    }

    // Each row after the first takes away or spoils one value of the letterhead, so a failure
    // points to the value that was not handled. The last column tells whether a picture is
    // expected in the logo box.
    void letterheadWithMissingValues_data()
    {
        QTest::addColumn<QVariant>("yayasan");
        QTest::addColumn<QVariant>("logo");
        QTest::addColumn<QVariant>("telp");
        QTest::addColumn<bool>("picture");
        const QVariant name = QStringLiteral("YAYASAN PENDIDIKAN NUSANTARA");
        const QVariant phone = QStringLiteral("Telp. 0274-555123");
        QTest::newRow("complete") << name << QVariant(logoPng()) << phone << true;
        QTest::newRow("no logo") << name << QVariant() << phone << false;
        // This value is valid and not empty, but its bytes do not decode to an image; the result
        // has to be the same as with no logo at all.
        QTest::newRow("logo that is no picture") << name << QVariant(QByteArray("not a png")) << phone << false;
        QTest::newRow("no foundation") << QVariant() << QVariant(logoPng()) << phone << true;
        QTest::newRow("no telephone") << name << QVariant(logoPng()) << QVariant() << true;
    }
    void letterheadWithMissingValues()
    {
        QFETCH(QVariant, yayasan);
        QFETCH(QVariant, logo);
        QFETCH(QVariant, telp);
        QFETCH(bool, picture);
        Report report;
        QVERIFY(report.load(templatePath("payments_list.json")));
        report.setDataset("frxidentitas", identity(&report, yayasan, logo, telp));
        report.setDataset("frxDBDataset1", payments(1, &report));
        report.setDataset("frxpetugas", user(&report, "frxpetugas"));
        QVERIFY(report.prepare());
        const PreparedPage &page = report.prepared().pages.first();
        // The picture box is always there; it is empty without a usable logo.
        const auto pictures = page.itemsOfKind(PreparedItem::Picture);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures.first()->rect, QRectF(10, 11, 23, 21));
        // Reads as "has an image equals expected": the box itself was checked just above, and here
        // its content is.
        QCOMPARE(!pictures.first()->image.isNull(), picture);
        // A missing value prints nothing and moves nothing; a line of a font
        // taller than its box moves the lines under it by as much.
        auto textAt = [&](const QRectF &rect) {
            // Searching by place and not by text makes it possible to find a box that is empty.
            // QRectF compares its coordinates fuzzily, so small rounding differences do not hide
            // an item.
            for (const PreparedItem &i : page.items)
                if (i.kind == PreparedItem::Text && i.rect == rect)
                    return i.text;
            // A marker that differs from the empty string, so that a box that is missing or has
            // moved does not pass for one that prints nothing.
            return QStringLiteral("<no item>");
        };
        const double bold = lineGrowth(boldFont(), 5), plain = lineGrowth(ReportFont(), 5);
        // A line grows only if it has a value. Without a foundation name y is 0: its box stays 5
        // mm high and the school name stays at 17, while with a name both change by the bold
        // growth.
        const double y = yayasan.isValid() ? bold : 0, t = telp.isValid() ? plain : 0;
        // An invalid QVariant converts to an empty string, so the same comparison serves for a
        // present and for a missing value.
        QCOMPARE(textAt(QRectF(34, 11, 106, 5 + y)), yayasan.toString());
        QCOMPARE(textAt(QRectF(34, 17 + y, 106, 5 + bold)), QStringLiteral("SMK BAKTI MULIA"));
        QCOMPARE(textAt(QRectF(34, 22 + y + bold, 106, 5 + plain)), QStringLiteral("Jl. Kenanga No. 12, Sleman"));
        // The last line carries the growth of the three lines before it in its position and its
        // own growth, t, in its height.
        QCOMPARE(textAt(QRectF(34, 27 + y + bold + plain, 106, 5 + t)), telp.toString());
        // texts() leaves out empty items even though textAt() finds their boxes among the page's
        // items, so a missing value adds no blank text to the page.
        QVERIFY(!page.texts().contains(QString()));
    }

    // One dataset holds four students with 15 bills each, and every student must come out as a
    // separate letter with its own numbering and its own sum.
    void lettersKeepTogetherAndSumPerStudent()
    {
        QList<QVariantList> rows;
        // The rows of a student stand next to each other, as grouping on a changing value needs.
        // Each student's bills have a different amount, 100000 for the first up to 400000 for the
        // fourth, so a sum that took in another student's rows would be wrong.
        for (int s = 1; s <= 4; ++s)
            for (int l = 1; l <= 15; ++l)
                rows.append({QStringLiteral("N%1").arg(s), QStringLiteral("Siswa %1").arg(s), QStringLiteral("XI"),
                             QStringLiteral("SPP bulan %1").arg(l), double(s * 100000)});
        Report report;
        QVERIFY2(report.load(templatePath("letters.json")), qPrintable(report.errorString()));
        report.setDataset("frxidentitas", identity(&report));
        report.setDataset("frxDBDataset1",
                          dataset("bills", {{"noinduk", QMetaType::QString}, {"nama", QMetaType::QString},
                                            {"skelas", QMetaType::QString}, {"ket", QMetaType::QString},
                                            {"tunggakan", QMetaType::Double}},
                                  rows, &report));
        QVERIFY(report.prepare());
        QCOMPARE(report.warnings(), QStringList());
        const PreparedReport &r = report.prepared();
        // A letter does not fit under the first one, so each starts a page.
        QCOMPARE(r.pageCount(), 4);
        for (int p = 0; p < 4; ++p) {
            const PreparedPage &page = r.pages[p];
            QVERIFY(page.findText("SMK BAKTI MULIA"));
            // Exactly one heading per page: two would mean that letters share a page, none that a
            // letter was continued from the page before.
            QCOMPARE(page.texts().count("TAGIHAN PER SISWA"), 1);
            QVERIFY(page.findText(QStringLiteral("Siswa %1").arg(p + 1)));
            const QStringList lines = lineNumbers(page, 10, 10);
            QCOMPARE(lines.size(), 15);
            QCOMPARE(lines.first(), QStringLiteral("1"));   // numbered within the letter
            // The sum covers this letter alone: on the second page it is 15 * 200000 = 3000000,
            // written as currency without decimals.
            QVERIFY(page.findText(QLocale().toCurrencyString(15.0 * (p + 1) * 100000, QString(), 0)));
            QCOMPARE(page.findText(QStringLiteral("%1").arg((p + 1) * 100000))->align,
                     Qt::AlignRight | Qt::AlignVCenter);   // no format: the plain number
        }
        const PreparedItem *paragraph = r.pages[0].findText(
            "   Demi lancarnya proses penyelenggaraan pendidikan di SMK BAKTI MULIA kepada Bapak/Ibu "
            "dimohon dengan hormat untuk menunaikan kewajiban biaya pendidikan untuk ananda :");
        QVERIFY(paragraph);
        // Tested as a flag because align can hold a vertical alignment next to the justification.
        QVERIFY(paragraph->align & Qt::AlignJustify);
    }

    // A box lower than a line of its font still holds the line whole: it
    // grows to one line and moves what is under it; an empty one moves
    // nothing.
    void boxHoldsOneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a line") << "Jl. Kenanga";
        QTest::newRow("empty") << "";
    }
    void boxHoldsOneLine()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        QFile f(dir.filePath("low.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The quotes are swapped after the text has been put in, so an apostrophe in a test text
        // would turn into a double quote and break the JSON; the texts used here have none.
        f.write(QStringLiteral("{'bands':[{'type':'title','height':10,'items':["
                               "{'text':'%1','y':2,'height':3},{'text':'Telp','y':5,'height':6}]}]}")
                    .arg(text)
                    .replace('\'', '"')
                    .toUtf8());
        // Closing writes the buffered text to disk; load() opens the file by its name and would
        // otherwise risk reading an incomplete template.
        f.close();
        Report report;
        QVERIFY2(report.load(f.fileName()), qPrintable(report.errorString()));
        QVERIFY(report.prepare());
        const PreparedPage &page = report.prepared().pages.first();
        // An empty text keeps the template's 3 mm, so the same two rectangles below can be checked
        // in both cases.
        const double line = text.isEmpty() ? 3 : 3 + lineGrowth(ReportFont(), 3);
        // Makes sure that the font's line really is taller than the 3 mm box. If it were not, the
        // case with text would pass without any growth having taken place.
        QVERIFY(lineGrowth(ReportFont(), 3) > 0.5);
        QCOMPARE(page.items.first().rect, QRectF(10, 12, 190, line));
        // The template puts this item at 5, right where the one above it ends (2 + 3). With the 10
        // mm margin that is 12 + 3 = 15 if nothing grows, and lower by the growth if the text is
        // there.
        QCOMPARE(page.findText("Telp")->rect, QRectF(10, 12 + line, 190, 6));
    }

    // A group kept together is measured as it prints: a header grown by a
    // long name that no longer fits under the group before it starts a new
    // page with its rows, instead of leaving its rows to the next page.
    void keptTogetherAsGrown()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("groups.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(
                    "{'page':{'width':210,'height':330,'margins':10},'bands':["
                    "{'type':'groupHeader','condition':'d.noinduk','keepTogether':true,'height':20,'items':["
                    "{'field':'d.nama','width':30,'height':5,'grow':true}]},"
                    "{'type':'data','dataset':'d','height':10,'items':[{'text':'[d.noinduk]-[Line]'}]},"
                    "{'type':'groupFooter','height':10,'items':[{'text':'Total [d.noinduk]'}]}]}")
                    .replace('\'', '"')
                    .toUtf8());
        f.close();
        const QString longName =
            QStringLiteral("Raden Ayu Kusumawardhani Anindyaswari Prameswari Hadiningrat Wicaksonowatie");
        // The first group takes 40 of the page's 310 mm; the second's bands
        // as the template sizes them take the 270 left, its grown name more.
        QList<QVariantList> rows{{QStringLiteral("N1"), QStringLiteral("Ayu")}};
        // Planned sizes of the second group are 20 + 24 * 10 + 10 = 270, exactly what remains of
        // 310 after the first group's 20 + 10 + 10 = 40. Measured by the template it would just
        // fit, so the growth of the name is what decides the page break.
        for (int i = 0; i < 24; ++i)
            rows.append({QStringLiteral("N2"), longName});
        Report report;
        QVERIFY2(report.load(f.fileName()), qPrintable(report.errorString()));
        report.setDataset("d", dataset("d", {{"noinduk", QMetaType::QString}, {"nama", QMetaType::QString}}, rows,
                                       &report));
        QVERIFY(report.prepare());
        const PreparedReport &r = report.prepared();
        QCOMPARE(r.pageCount(), 2);
        // The first page ends with the total of the first group; nothing of the second, not even
        // its header, may stand here.
        QCOMPARE(r.pages[0].texts(), QStringList({"Ayu", "N1-1", "Total N1"}));
        const QStringList second = r.pages[1].texts();
        QCOMPARE(second.first(), longName);
        // One name, 24 rows and one total: the second group is complete on its page, which has 40
        // mm to spare for the grown header.
        QCOMPARE(second.count(), 1 + 24 + 1);
        QCOMPARE(second.last(), QStringLiteral("Total N2"));
        // Confirms that the name did outgrow its 5 mm box, without which the page break above
        // would prove nothing about growth.
        QVERIFY(r.pages[1].findText(longName)->rect.height() > 5);
    }

    // Names that cannot be resolved are warnings and not errors: prepare() still succeeds. One
    // dataset is left unbound here and another is bound with a single field.
    void missingNamesAreReported()
    {
        Report report;
        QVERIFY(report.load(templatePath("payments_list.json")));
        report.setDataset("frxidentitas", identity(&report));
        report.setDataset("frxDBDataset1",
                          dataset("short", {{"nama", QMetaType::QString}}, {{QStringLiteral("A")}}, &report));
        QVERIFY(report.prepare());
        const QStringList w = report.warnings();
        QVERIFY(w.contains("dataset frxpetugas is not bound"));
        // The warning uses the name under which the dataset was bound, as the template knows it,
        // and not the "short" it was created with.
        QVERIFY(w.contains("dataset frxDBDataset1 has no field debet"));
        QVERIFY(!w.contains("dataset frxDBDataset1 has no field nama"));
        // The missing values print empty; the report is still laid out.
        QCOMPARE(report.prepared().pageCount(), 1);
    }

    // The second column is a part of the expected message, chosen to name the offending key, value
    // or rule, so the rest of the wording can change without touching the cases.
    void templateErrors_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("misspelt key") << "{'bands':[{'type':'data','dataset':'d','heigth':5}]}" << "\"heigth\"";
        QTest::newRow("unknown band") << "{'bands':[{'type':'detail'}]}" << "type is one of";
        QTest::newRow("data without dataset") << "{'bands':[{'type':'data'}]}" << "names its dataset";
        QTest::newRow("missing fragment") << "{'bands':[{'type':'title','items':[{'include':'common/none'}]}]}"
                                       << "no fragment \"common/none\"";
        // The fragment itself exists, as builtInTemplatesLoad() needs no such var; what is refused
        // is a var that the fragment does not declare.
        QTest::newRow("unknown var") << "{'bands':[{'type':'title','items':[{'include':'common/roll_header','vars':{'judul':'X'}}]}]}"
                                     << "no var \"judul\"";
        QTest::newRow("bad format") << "{'bands':[{'type':'title','items':[{'text':'[Line]','format':'%2.0x'}]}]}"
                                    << "unknown format";
        QTest::newRow("bad expression") << "{'bands':[{'type':'title','items':[{'text':'[SUM(]'}]}]}"
                                        << "in [SUM(]";
        QTest::newRow("cell without width") << "{'bands':[{'type':'title','items':[{'type':'cells','cells':[{'text':'A'}]}]}]}"
                                            << "needs its width";
        QTest::newRow("two data bands") << "{'bands':[{'type':'data','dataset':'a'},{'type':'data','dataset':'b'}]}"
                                        << "appears twice";
        // With both a width and a height the line would run diagonally.
        QTest::newRow("slanted line") << "{'bands':[{'type':'title','items':[{'type':'line','width':5,'height':5}]}]}"
                                      << "horizontal";
        // Margins of 10 on both sides use up the whole width of 20, leaving 20 - 2 * 10 = 0 for
        // content.
        QTest::newRow("no room") << "{'page':{'width':20,'margins':10},'bands':[]}" << "no room";
    }
    void templateErrors()
    {
        QFETCH(QString, json);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QFile f(dir.filePath("bad.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(json.replace('\'', '"').toUtf8());   // cases are written with single quotes
        f.close();
        ReportTemplate t;
        QString error;
        // The same file is read twice: here through ReportTemplate, which hands back the message
        // for comparison, and below through Report, which logs a warning.
        QVERIFY(!ReportTemplate::load(f.fileName(), &t, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        Report report;
        // Has to be set up before load(), as it applies to a message still to come. Qt Test also
        // fails the test if the warning never arrives, so this checks that the failure is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("report template:.*"));
        QVERIFY(!report.load(f.fileName()));
        // A report whose template failed to load must refuse the later steps by returning false,
        // so a caller that ignored the result of load() still gets a failure.
        QVERIFY(!report.prepare());
        QVERIFY(!report.ShowReport());
    }

    // Every template and fragment built into the program reads without error.
    void builtInTemplatesLoad()
    {
        QTemporaryDir dir;
        int count = 0;
        // Walks the resource tree with its subdirectories, so a template added there is tested
        // without being listed here.
        for (QDirIterator it(":/reports", {"*.json"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // A file that is not valid JSON gives an empty object here, so it is not taken for a
            // fragment and its error comes from the load below.
            const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
            QString file = path;
            // A fragment is tested by way of a small template that includes it, which sends it
            // through the same lookup and reading as in real use.
            if (o.contains("fragment")) {
                // Includes name a fragment by its path below :/reports/ without the extension:
                // ":/reports/common/roll_header.json" becomes "common/roll_header", chopped(5)
                // taking off ".json".
                const QString name = path.mid(QStringLiteral(":/reports/").size()).chopped(5);
                file = dir.filePath(QStringLiteral("fragment%1.json").arg(count));
                // The file object lives just as long as this block; its destructor closes the
                // file, so the text is written out before load() reads it.
                QFile w(file);
                QVERIFY(w.open(QIODevice::WriteOnly));
                w.write(QStringLiteral("{'bands':[{'type':'title','items':[{'include':'%1'}]}]}").arg(name).replace('\'', '"').toUtf8());
            }
            ReportTemplate t;
            QString error;
            // The message carries the resource path, since for a fragment the file being loaded is
            // a temporary one whose name says little.
            QVERIFY2(ReportTemplate::load(file, &t, &error), qPrintable(path + ": " + error));
            ++count;
        }
        // Without a lower bound the test would pass with nothing checked if the resources were not
        // linked in and the loop never ran.
        QVERIFY(count >= 5);
    }
};

QTEST_MAIN(TestReportLayout)
#include "test_reportlayout.moc"
