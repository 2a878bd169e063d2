// The list grid and the lookup box over real datasets: formats, record
// numbers, footer sums, grouped titles, column widths within the grid, row
// colours, the find dialog and the current-row link with the dataset.
#include "childnamed.h"
#include "testdb.h"

#include "data/dataset.h"
#include "kit/dbgrideh.h"
#include "kit/gridfinddialog.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QtTest>

namespace {

// Three rows picked so that each format has a plain value and an edge case: the third row has no
// memo and no date, the second has a zero discount and a false tick. The footers over them come to
// 400000 for tagihan, 35000 for potongan and 1234572 for jumlah. kode is in the result but has no
// column in the grid; tests use it to identify a row. The order by keeps row indexes 0 to 2 fixed.
const QString kRows = QStringLiteral(
    "select * from (values "
    " (11::bigint, 'Ani Lestari', 'cicilan pertama'::text, 150000::float8, 25000::float8, "
    "  1234567::float8, date '2024-07-15', true),"
    " (12, 'Budi', 'baris dua', 200000, 0, 5, date '2024-12-01', false),"
    " (13, 'Citra', null, 50000, 10000, 0, null, true)"
    ") as t(kode, nama, ket, tagihan, potongan, jumlah, tgl, lunas) order by kode");

// The grid's width in a tab of the main window on a 1366x768 laptop and on
// a 1600x1000 screen.
constexpr int kLaptopGrid = 1085;
constexpr int kScreenGrid = 1319;

// The expected text for an amount, built with the default locale's own currency symbol and no
// decimals. Because the expectation comes from the same locale the grid may use, a wrong locale
// could make both sides wrong alike; recordNumbersTicksAndLook therefore checks separately that
// the text starts with "Rp".
QString rupiah(double v)
{
    return QLocale().toCurrencyString(v, QString(), 0);
}

// Members are destroyed in reverse order, so the grid goes first, then the source it reads from,
// then the dataset under both. Keep this order when adding members. The constructor runs a query,
// so the tests declare their TestDb before the fixture.
struct GridFixture {
    Dataset ds{QStringLiteral("UniQuery1")};
    DataSource src{&ds, QStringLiteral("UniDataSource1")};
    DBGridEh grid;

    // The columns are in place before the source is set, and the query runs last, so the rows
    // reach the grid through the source just as they do on a later open. The grid is shown without
    // waiting for the window to be exposed; a test that needs exact layout or painting has to
    // process events itself.
    GridFixture()
    {
        grid.setObjectName(QStringLiteral("DBGridEh1"));
        grid.addColumn({"nama", "Nama", 120});
        grid.addColumn({"ket", "Keterangan", 120, GridFormat::Memo});
        // The part of a title before the bar names a group and the part after it the column. The
        // next column has the same "Besar", so the two sit under one group title. The last value,
        // true, asks for a sum in the footer.
        grid.addColumn({"tagihan", "Besar|Tagihan", 110, GridFormat::Currency, true});
        grid.addColumn({"potongan", "Besar|Potongan", 110, GridFormat::Currency, true});
        grid.addColumn({"jumlah", "Jumlah", 90, GridFormat::Number, true});
        grid.addColumn({"tgl", "Tanggal", 90, GridFormat::Date});
        grid.addColumn({"lunas", "Lunas", 50, GridFormat::Bool});
        grid.setDataSource(&src);
        ds.open(Connection::instance(), kRows);
        grid.resize(800, 300);
        grid.show();
    }
};

} // namespace

// A grid of these columns on a dataset of the test's database, shown at
// width (its own size when 0); rows are loaded after it is shown, as a list
// loads when its window opens.
struct ShownGrid {
    // The database comes first so that it is made before the dataset and the grid and outlives
    // both of them on the way out.
    TestDb db;
    Dataset ds;
    DataSource src{&ds};
    DBGridEh grid;
    // A width or rowLines of 0 leaves the grid's own size or its default row height alone. Row
    // lines are set before the source, so the rows that a test opens later arrive in a grid of the
    // final row height. The height is 300 whenever a width is given.
    explicit ShownGrid(const QList<GridColumn> &columns, int width = 0, int rowLines = 0)
    {
        grid.setColumns(columns);
        if (rowLines > 0)
            grid.setRowLines(rowLines);
        grid.setDataSource(&src);
        if (width > 0)
            grid.resize(width, 300);
        grid.show();
        // The result is stored and not checked here because a QVERIFY in a constructor would
        // return from the constructor alone and let the test run on. Each test that uses this
        // struct checks shown before it measures anything.
        shown = QTest::qWaitForWindowExposed(&grid);
    }
    // Though declared below the constructor, this is set to false before the constructor's body
    // runs, so it does not overwrite the result stored there.
    bool shown = false;
};

// A slot whose name ends in _data supplies the rows for the slot of the same name, which QtTest
// then calls once per row. The tests share no datasets or grids: each builds its own, so they can
// be run one at a time. Widths are compared with font metrics taken from the widgets, which keeps
// the checks valid when the font's real widths differ between machines.
class TestGrid : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this once before the other tests. The responder gives an empty answer to the
    // messages it is handed, so a test does not have to wait for someone to press a button.
    void initTestCase()
    {
        initTestProgram();
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
    }

    // Rows count from 0 in the order of kode, so row 2 is Citra, whose memo and date are null.
    // Both nulls are expected as empty text, not as a zero or a placeholder.
    void cellsShowFormattedValues_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << 0 << "nama" << "Ani Lestari";
        QTest::newRow("memo as its text") << 0 << "ket" << "cicilan pertama";
        QTest::newRow("null memo") << 2 << "ket" << "";
        QTest::newRow("currency") << 0 << "tagihan" << rupiah(150000);
        QTest::newRow("number with separators") << 0 << "jumlah" << "1.234.567";
        // 1 December tells day and month apart: month first would give 12/01/2024. The other date
        // in the data, 15 July, could not be misread in this way.
        QTest::newRow("date") << 1 << "tgl" << "01/12/2024";
        QTest::newRow("null date") << 2 << "tgl" << "";
        // The state of a tick is read through the check state role, which
        // recordNumbersTicksAndLook tests. Text here as well would put a word such as true beside
        // the box.
        QTest::newRow("tick has no text") << 0 << "lunas" << "";
    }
    void cellsShowFormattedValues()
    {
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        TestDb db;
        GridFixture f;
        QCOMPARE(f.grid.cellText(row, field), expected);
    }

    // Columns that hide repeats show a student's number, name and class once
    // over his lines: again for the next student, even of the same name, and
    // where any of them changes; the rows keep every value.
    void repeatsHiddenUntilTheyChange()
    {
        TestDb db;
        Dataset ds;
        DataSource src{&ds};
        DBGridEh grid;
        // Designated initializers are used because hideRepeats comes after members that these
        // columns leave at their defaults. The last column does not hide repeats and serves as the
        // control: its text has to appear on every line.
        grid.setColumns({{.field = "noinduk", .title = "No. Induk", .hideRepeats = true},
                         {.field = "nama", .title = "Nama", .hideRepeats = true},
                         {.field = "skelas", .title = "Kelas", .format = GridFormat::Memo, .hideRepeats = true},
                         {"ket", "Keterangan", 120}});
        grid.setDataSource(&src);
        ds.open(Connection::instance(),
                "select * from (values (1, 'U001', 'Ani', 'X-1'::text, 'Juli'), (2, 'U001', 'Ani', 'X-1', 'Juli'), "
                " (3, 'U002', 'Ani', 'X-1', 'Agustus'), (4, 'U002', 'Ani', 'X-1', 'September'), "
                " (5, 'U003', 'Budi', 'X-1', 'Juli'), (6, 'U003', 'Budi', 'X-2', 'Agustus')) "
                "as t(kode, noinduk, nama, skelas, ket) order by kode");
        // A dash marks a cell shown empty. The third line is the telling one: U002 has the same
        // name and class as U001, yet both are shown again because the number changed. The last
        // line is the opposite case: only the class changed, from X-1 to X-2, so number and name
        // stay hidden.
        const QStringList expected{"U001 Ani X-1 Juli", "- - - Juli", "U002 Ani X-1 Agustus", "- - - September",
                                   "U003 Budi X-1 Juli", "- - X-2 Agustus"};
        QStringList shown;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList cells;
            for (const char *field : {"noinduk", "nama", "skelas", "ket"})
                cells << (grid.cellText(r, field).isEmpty() ? QStringLiteral("-") : grid.cellText(r, field));
            shown << cells.join(' ');
        }
        QCOMPARE(shown, expected);
        // The second line shows no name in the grid, but the dataset still has it. Hiding is done
        // in the display, so sums, searches and saves that read the dataset are not affected.
        QCOMPARE(ds.valueAt(1, "nama").toString(), QStringLiteral("Ani"));
    }

    void recordNumbersTicksAndLook()
    {
        TestDb db;
        GridFixture f;
        QVERIFY(rupiah(150000).startsWith(QLatin1String("Rp")));
        const QAbstractItemModel *m = f.grid.model();
        QCOMPARE(m->rowCount(), 3);
        // The vertical header counts from 1 while model rows count from 0.
        for (int r = 0; r < 3; ++r)
            QCOMPARE(m->headerData(r, Qt::Vertical).toString(), QString::number(r + 1));
        const int tick = f.grid.columnOf("lunas");
        // Rows 0 and 1 hold true and false in lunas. The column was added without the editable
        // flag, so the state can be read but the cell must not offer itself for ticking;
        // editableTickReportsWithoutChangingTheRow covers the other case.
        QCOMPARE(m->index(0, tick).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(m->index(1, tick).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!(m->flags(m->index(0, tick)) & Qt::ItemIsUserCheckable));
        QCOMPARE(f.grid.editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(f.grid.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(f.grid.font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(f.grid.font().pixelSize(), 13);
        // Two text lines per row by default, three when asked.
        const int two = f.grid.rowHeight(0);
        QVERIFY(two >= 2 * f.grid.fontMetrics().lineSpacing());
        f.grid.setRowLines(3);
        QVERIFY(f.grid.rowHeight(0) >= 3 * f.grid.fontMetrics().lineSpacing());
        // The upper limit matters as much as the lower one: adding three lines to the two already
        // there would make five and still pass the check above.
        QVERIFY(f.grid.rowHeight(0) < 4 * f.grid.fontMetrics().lineSpacing());
    }

    void alternateRowsAreLightGreen()
    {
        TestDb db;
        GridFixture f;
        // The current row is painted as selected, so the selection is put on row 0, which is not
        // sampled. Rows 1 and 2 then show their own background.
        f.ds.setCurrentRow(0);
        QCoreApplication::processEvents();
        const QImage img = f.grid.viewport()->grab().toImage();
        // The sample is taken 3 pixels in from the cell's corner, near the edge, to keep clear of
        // the text. The positions are relative to the viewport, and so is the grabbed image, so
        // they can be used as pixel coordinates directly.
        const int x = f.grid.columnViewportPosition(0) + 3;
        auto rowColour = [&](int row) {
            return QColor(img.pixel(x, f.grid.rowViewportPosition(row) + 3));
        };
        // Rows count from 0 here, so the coloured ones are the second, the fourth and so on; row
        // 2, the third, must not have the colour.
        QCOMPARE(rowColour(1), QColor(174, 240, 186));
        QVERIFY(rowColour(2) != QColor(174, 240, 186));
    }

    void footerSumsFollowTheDataset()
    {
        TestDb db;
        GridFixture f;
        QVERIFY(f.grid.hasFooter());
        // 150000 + 200000 + 50000 for tagihan and 25000 + 0 + 10000 for potongan. A column without
        // the footer flag, such as nama, gives an empty text, not a zero.
        QCOMPARE(f.grid.footerText("tagihan"), rupiah(400000));
        QCOMPARE(f.grid.footerText("potongan"), rupiah(35000));
        QCOMPARE(f.grid.footerText("jumlah"), QStringLiteral("1.234.572"));
        QCOMPARE(f.grid.footerText("nama"), QString());

        // The second query returns a single row and leaves out ket, tgl and lunas, which still
        // have columns in the grid. The sums must be worked out afresh from the new rows and not
        // added to the old ones.
        f.ds.open(Connection::instance(),
                  QStringLiteral("select 1::bigint as kode, 'X' as nama, 1000::float8 as tagihan, "
                                 "0::float8 as potongan, 2500::float8 as jumlah"));
        QCOMPARE(f.grid.footerText("tagihan"), rupiah(1000));
        QCOMPARE(f.grid.footerText("jumlah"), QStringLiteral("2.500"));

        // Switching the source off empties the grid and blanks its footers, although the dataset
        // keeps its row. Switching it on again brings the row back without another query.
        f.src.setEnabled(false);
        QCOMPARE(f.grid.model()->rowCount(), 0);
        QCOMPARE(f.grid.footerText("tagihan"), QString());
        f.src.setEnabled(true);
        QCOMPARE(f.grid.model()->rowCount(), 1);

        // Amounts with a fraction (a share worked out by the server): the
        // footer adds up the whole Rupiah the cells show, as Money does,
        // not the fractions a double would carry into it.
        f.ds.open(Connection::instance(),
                  QStringLiteral("select g::bigint as kode, 'X' as nama, 1000.5::float8 as tagihan, "
                                 "100.4::float8 as potongan, 0::float8 as jumlah "
                                 "from generate_series(1, 10) g"));
        // 1000.5 shows as 1001, so ten rows must add up to 10010; adding the raw values would give
        // 10005. For potongan, 100.4 shows as 100 and the sum is 1000, where the raw values would
        // give 1004. The two columns cover rounding up and rounding down.
        QCOMPARE(f.grid.model()->index(0, f.grid.columnOf("tagihan")).data().toString(),
                 rupiah(1001));
        QCOMPARE(f.grid.footerText("tagihan"), rupiah(10010));
        QCOMPARE(f.grid.footerText("potongan"), rupiah(1000));
    }

    void footerLeavesTheLastRowVisible()
    {
        TestDb db;
        GridFixture f;
        f.ds.open(Connection::instance(),
                  QStringLiteral("select g::bigint as kode, 'n' || g as nama, null::text as ket, "
                                 "1::float8 as tagihan, 0::float8 as potongan, 0::float8 as jumlah, "
                                 "null::date as tgl, false as lunas from generate_series(1, 60) g"));
        // The declared columns take 690 pixels and sixty rows are far taller than 300, so neither
        // direction fits. The footer then has to share the bottom of the grid with the horizontal
        // scroll bar, which is where it could cover a row or the bar.
        f.grid.resize(400, 300);          // both scroll bars shown
        f.grid.scrollToBottom();
        QCoreApplication::processEvents();
        const QRect last = f.grid.visualRect(f.grid.model()->index(59, 0));
        QVERIFY(last.isValid());
        // The footer takes its room from the viewport, so a last row that ends inside the viewport
        // cannot lie under it.
        QVERIFY(last.bottom() <= f.grid.viewport()->height());
        const QRect viewport = f.grid.viewport()->geometry();
        const QWidget *footer = f.grid.findChild<QWidget *>("footer");
        QVERIFY(footer && footer->isVisible());
        QVERIFY(!footer->geometry().intersects(viewport));
        // Qt's scroll area keeps its scroll bar inside a container widget. The bar's own geometry
        // is relative to that container, so the container is used here: its geometry is in the
        // grid's coordinates, as the viewport's is.
        const QWidget *hbar = f.grid.horizontalScrollBar()->parentWidget();
        QVERIFY(hbar->isVisible());
        QVERIFY(!footer->geometry().intersects(hbar->geometry()));
        // QRect::bottom() is the last row of pixels inside the rectangle, so one more is the first
        // row below it. The footer must start right there, with no gap and no overlap.
        QCOMPARE(footer->geometry().top(), viewport.bottom() + 1);
    }

    void groupedTitlesShareOneGroup()
    {
        TestDb db;
        GridFixture f;
        // Six of the seven titles would give no group or the same one: only the titles with a bar
        // count, and neighbours with the same first part are joined. Both column indexes are
        // inclusive, so the last one is potongan itself, not the column after it.
        const QList<TitleGroup> groups = f.grid.titleGroups();
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups[0].title, QStringLiteral("Besar"));
        QCOMPARE(groups[0].firstColumn, f.grid.columnOf("tagihan"));
        QCOMPARE(groups[0].lastColumn, f.grid.columnOf("potongan"));
        const QAbstractItemModel *m = f.grid.model();
        QCOMPARE(m->headerData(f.grid.columnOf("tagihan"), Qt::Horizontal).toString(),
                 QStringLiteral("Tagihan"));
        // The title band holds two levels.
        DBGridEh plain;
        // A grid with one plain title gives the height of a single level to compare with. It is
        // not shown, since a size hint can be asked for without a window.
        plain.addColumn({"nama", "Nama", 120});
        QVERIFY(f.grid.horizontalHeader()->sizeHint().height()
                >= 2 * plain.horizontalHeader()->sizeHint().height());
    }

    // Titles are never cut, whatever width a window declares or the user
    // drags, and the columns fill the grid's width.
    void titlesFitAndTheColumnsFill()
    {
        // No dataset is attached, so titles and declared widths alone decide the layout. Several
        // columns are declared too narrow for their titles on purpose, such as 56 for "Jenis
        // Kelamin" and 30 for the amounts and months.
        DBGridEh grid;
        grid.addColumn({"noinduk", "No. Induk", 113});
        grid.addColumn({"jeniskel", "Jenis Kelamin", 56});
        grid.addColumn({"tagihan", "Besar|Tagihan", 30, GridFormat::Currency});
        grid.addColumn({"potongan", "Besar|Potongan", 30, GridFormat::Currency});
        grid.addColumn({"bulan1", "Tunggakan Bulan Berjalan|Jul", 30});
        grid.addColumn({"bulan2", "Tunggakan Bulan Berjalan|Agu", 30});
        grid.addColumn({"nohp", "Wali|No. HP", 100});
        grid.resize(1000, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView *header = grid.horizontalHeader();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // The header's font is read on each call and not stored, so the check after
        // setFontPixelSize measures with the new size. The style's header margin is added on both
        // sides of the text.
        auto needs = [&](const QString &title) {
            return QFontMetrics(header->font()).horizontalAdvance(title) + 2 * margin;
        };
        // Returns an empty text when all titles fit, or else the first one that does not with its
        // actual and needed width. Comparing that with an empty text makes a failure print the
        // column and the numbers, which a bare true or false would not.
        auto titlesFit = [&] {
            for (int c = 0; c < grid.columns().size(); ++c) {
                const QString sub = grid.columns()[c].subTitle();
                if (grid.columnWidth(c) < needs(sub))
                    return QStringLiteral("%1: %2 < %3").arg(sub).arg(grid.columnWidth(c)).arg(needs(sub));
            }
            // A group title may spread over all its columns, so their widths are added before
            // comparing. "Tunggakan Bulan Berjalan" has to fit over the two month columns
            // together, not over each of them.
            for (const TitleGroup &g : grid.titleGroups()) {
                int width = 0;
                for (int c = g.firstColumn; c <= g.lastColumn; ++c)
                    width += grid.columnWidth(c);
                if (width < needs(g.title))
                    return QStringLiteral("%1: %2 < %3").arg(g.title).arg(width).arg(needs(g.title));
            }
            return QString();
        };
        QCOMPARE(titlesFit(), QString());
        // Besar, Tunggakan Bulan Berjalan and Wali. The last has one column only and still counts
        // as a group.
        QVERIFY(grid.titleGroups().size() == 3);

        // The widest declared text column takes what is left, not the last one.
        const int last = grid.columnOf("nohp");
        // The right edge of the last column must meet the right edge of the viewport exactly: less
        // leaves an empty strip, more would need scrolling. The spare width shows up in noinduk,
        // whose 113 is the largest declared width here.
        QCOMPARE(grid.columnViewportPosition(last) + grid.columnWidth(last), grid.viewport()->width());
        QCOMPARE(grid.columnWidth(last), 100);   // wide enough as declared
        QVERIFY(grid.columnWidth(grid.columnOf("noinduk")) > 113);
        // The picture is for looking at and is saved only when the variable names a directory; no
        // check depends on it. The other tests that save one work the same way.
        if (!qEnvironmentVariableIsEmpty("ZQV_SCREENSHOT_DIR"))
            grid.grab().save(qEnvironmentVariable("ZQV_SCREENSHOT_DIR") + "/grid.png");

        // Dragged narrower than its title.
        header->resizeSection(grid.columnOf("jeniskel"), 10);
        // 10 and 5 pixels are far below what these titles need, so the grid has to push the
        // sections back. Here the sections are resized without a mouse press, unlike in
        // valuesAndFootersShowWhole.
        header->resizeSection(grid.columnOf("bulan1"), 5);
        QCOMPARE(titlesFit(), QString());

        // A bigger font widens the titles.
        grid.setFontPixelSize(20);
        QCOMPARE(titlesFit(), QString());

        // Narrower than its titles: text gives way down to them, and the
        // grid scrolls.
        grid.resize(300, 300);
        QCoreApplication::processEvents();
        // At 300 pixels the titles alone need more than the grid has. A scroll range above 0 shows
        // that the grid scrolls in that case and does not cut titles to fit.
        QVERIFY(grid.horizontalScrollBar()->maximum() > 0);
        QCOMPARE(titlesFit(), QString());
        grid.resize(1600, 300);
        QCoreApplication::processEvents();
        // Growing again must take up the new width as well, even after columns were dragged and
        // squeezed.
        QCOMPARE(grid.columnViewportPosition(last) + grid.columnWidth(last), grid.viewport()->width());
    }

    // Loaded values widen their columns (text up to a cap, with a tooltip
    // beyond it), a footer holds its sum, a date shows whole, a column
    // never gets narrower than declared, and one the user resized keeps its
    // width.
    void valuesAndFootersShowWhole()
    {
        TestDb db;
        Dataset ds(QStringLiteral("UniQuery1"));
        DataSource src(&ds, QStringLiteral("UniDataSource1"));
        DBGridEh grid;
        // The declared widths are too small for the values on purpose, 30 to 60 pixels, except for
        // ket. That makes the loaded values and the sums the reason for any wider column. At 1600
        // pixels there is room enough for all of them.
        grid.addColumn({"nama", "Nama", 40});
        grid.addColumn({"tgl", "Tgl", 30, GridFormat::Date});
        grid.addColumn({"besar", "Besar", 40, GridFormat::Currency, true});
        grid.addColumn({"jumlah", "Jml", 40, GridFormat::Number, true});
        grid.addColumn({"ket", "Ket", 150, GridFormat::Memo});
        grid.addColumn({"via", "Via", 60});
        grid.setDataSource(&src);
        grid.resize(1600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QString longText = QString(QStringLiteral("Seragam dan Buku Paket ")).repeated(8);
        // Both amounts in the first row are 999999999998 and the second row adds 1, so each footer
        // shows 999999999999, twelve digits. The 184 characters of longText go in as a bound
        // parameter and land in the second row's ket, beside a single X in the first.
        ds.open(Connection::instance(), QStringLiteral(
            "select * from (values"
            " ('Seragam dan Buku Paket Kelas VII', date '2026-12-17', 999999999998::float8,"
            "  999999999998::float8, 'X', 'Transfer Bank'),"
            " ('Ani', date '2026-02-07', 1, 1, $1, 'Tunai')) as t(nama, tgl, besar, jumlah, ket, via)"),
            {longText});
        QCoreApplication::processEvents();

        // Qt's item views leave this margin on each side of a cell's text, so a text is whole only
        // if its width plus twice the margin fits in the column.
        const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
        const QFontMetrics cell(grid.font());
        auto fits = [&](int row, const QString &field) {
            const int c = grid.columnOf(field);
            const QString text = grid.cellText(row, field);
            return cell.horizontalAdvance(text) + 2 * margin <= grid.columnWidth(c);
        };
        for (const char *field : {"nama", "tgl", "besar", "jumlah", "via"})
            for (int row = 0; row < 2; ++row)
                QVERIFY2(fits(row, field), qPrintable(grid.cellText(row, field)));
        QCOMPARE(grid.cellText(0, "tgl"), QStringLiteral("17/12/2026"));

        const QWidget *footer = grid.findChild<QWidget *>("footer");
        QCOMPARE(grid.footerText("besar"), rupiah(999999999999.0));
        QCOMPARE(grid.footerText("jumlah"), QStringLiteral("999.999.999.999"));
        for (const char *field : {"besar", "jumlah"})
            QVERIFY(QFontMetrics(footer->font()).horizontalAdvance(grid.footerText(field)) + 7
                    <= grid.columnWidth(grid.columnOf(field)));

        // A value too long for the width left: the tooltip has it all.
        const int ket = grid.columnOf("ket");
        // The column must have grown at least to the cap, and the text must still be wider than
        // the column. Without the second condition the tooltip check below would be looking at a
        // text that was not cut.
        QVERIFY(grid.columnWidth(ket) >= DBGridEh::kMaxFitWidth);
        QVERIFY(cell.horizontalAdvance(longText) > grid.columnWidth(ket));
        const QRect longCell = grid.visualRect(grid.model()->index(1, ket));
        // The event goes to the viewport, not the grid, because that is where an item view
        // receives its tooltip events. Its local position picks the cell and the global one places
        // the tooltip.
        QHelpEvent tip(QEvent::ToolTip, longCell.center(),
                       grid.viewport()->mapToGlobal(longCell.center()));
        QCoreApplication::sendEvent(grid.viewport(), &tip);
        QTRY_COMPARE(QToolTip::text(), longText);

        // Short values: the declared width holds (the spare goes to "Ket"), a
        // date shows whole even without rows, a footer holds the sum it shows.
        ds.open(Connection::instance(),
                QStringLiteral("select 'A' as nama, null::date as tgl, 1::float8 as besar, "
                               "1::float8 as jumlah, 'k' as ket, 'v' as via where false"));
        // "where false" gives a result with columns but no rows. The wide values from the first
        // load are gone, so via returns to its declared 60 and ket takes the spare. The date
        // column must hold a full date even with none loaded.
        QCOMPARE(grid.columnWidth(grid.columnOf("via")), 60);
        QVERIFY(grid.columnWidth(ket) > 150);
        QVERIFY(cell.horizontalAdvance(QStringLiteral("28/12/2026")) + 2 * margin
                <= grid.columnWidth(grid.columnOf("tgl")));
        // A sum over no rows is shown as zero Rupiah. It is blank only when the source is switched
        // off, as footerSumsFollowTheDataset checks.
        QCOMPARE(grid.footerText("besar"), rupiah(0));
        QVERIFY(QFontMetrics(footer->font()).horizontalAdvance(grid.footerText("besar")) + 7
                <= grid.columnWidth(grid.columnOf("besar")));

        // The user's width stays over loads; never narrower than declared.
        QHeaderView *header = grid.horizontalHeader();
        const int nama = grid.columnOf("nama");
        // The resizes happen between a press and a release on the header, as they do in a real
        // drag. Resizing a section from code sends the same signal, so the pressed button is what
        // marks these widths as the user's.
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        header->resizeSection(nama, 90);
        header->resizeSection(ket, 10);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        // Dragged to 10, ket comes back to its declared 150, while nama at 90 is above its
        // declared 40 and is accepted.
        QCOMPARE(grid.columnWidth(ket), 150);
        ds.open(Connection::instance(),
                QStringLiteral("select 'Seragam dan Buku Paket Kelas VII' as nama"));
        // The first load widened nama for this very text. After the drag the same text must leave
        // it at 90, even though it no longer fits.
        QCOMPARE(grid.columnWidth(nama), 90);
        if (!qEnvironmentVariableIsEmpty("ZQV_SCREENSHOT_DIR"))
            grid.grab().save(qEnvironmentVariable("ZQV_SCREENSHOT_DIR") + "/grid-values.png");
    }

    // A long name or "Keterangan" beside amounts in a window of fixed width:
    // every column stays inside the view, amounts and footer sums whole; the
    // width left goes to the widest declared text column, not to the last.
    void amountsStayInViewBesideLongText_data()
    {
        QTest::addColumn<QList<GridColumn>>("columns");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("stretch");   // takes the width left; "" when none is left

        // The SQL quotes are part of this text and of ket below, because arg() pastes them into
        // the statement as literals and they are not bound as parameters. A value used this way
        // must not contain a single quote.
        const QString name75 = QStringLiteral(
            "'Muhammad Rizky Pratama Adiwangsa Kusumanegara Wijayakusuma Setiabudi Putra'");
        const QString ket = QStringLiteral(
            "'Pembayaran listrik, air dan internet gedung sekolah bulan Desember 2026 beserta denda "
            "keterlambatan dari bulan sebelumnya'");
        const QList<GridColumn> picker{{"noinduk", "No. Induk", 113},
                                       {"nama", "Nama", 198},
                                       {"skelas", "Kelas", 100, GridFormat::Memo}};
        const QList<GridColumn> dues{{"uraian", "Uraian Pembayaran", 120},
                                     {"besar", "Besar|Tagihan", 80, GridFormat::Currency},
                                     {"potongan", "Besar|Potongan", 80, GridFormat::Currency},
                                     {"totalbayar", "Besar|Total Bayar", 80, GridFormat::Currency, true},
                                     {"tunggakan", "Besar|Tunggakan", 80, GridFormat::Currency, true}};
        const QList<GridColumn> book{{"tgl", "Tanggal", 109, GridFormat::Date},
                                     {"nota", "No. Referensi", 133, GridFormat::Memo},
                                     {"ket", "Keterangan", 363, GridFormat::Memo},
                                     {"debet", "Debet", 96, GridFormat::Currency, true},
                                     {"kredit", "Kredit", 97, GridFormat::Currency, true},
                                     {"namauser", "Petugas", 100}};
        // The second row carries the twelve-digit kredit and the first the twelve-digit debet, so
        // both amount columns need their full width at once. The sums are 888888888889 and
        // 999999999999. %1 is the first row's ket, short or long depending on the case.
        const QString bookRows = QStringLiteral(
            "select * from (values (date '2026-12-17', '61352026121700901', %1, 888888888888::float8, "
            "0::float8, 'admin'), (date '2026-12-17', '61352026121700902', 'Kas', 1, 999999999999, "
            "'admin')) as t(tgl, nota, ket, debet, kredit, namauser)");

        QTest::newRow("picker, 75-character name") << picker
            << QStringLiteral("select '2627001' as noinduk, %1 as nama, 'XII IPA 2' as skelas").arg(name75)
            << 560 << QString();
        QTest::newRow("per-item dues, 12-digit fee") << dues
            << QStringLiteral("select 'Seragam Batik Lengan Panjang dan Celana Kain Abu' as uraian, "
                              "888888888888::float8 as besar, 0::float8 as potongan, "
                              "888888888888::float8 as totalbayar, 888888888888::float8 as tunggakan")
            << 700 << QString();
        QTest::newRow("cash book, long Keterangan") << book << bookRows.arg(ket) << 1300
                                                    << QStringLiteral("ket");
        QTest::newRow("cash book, short values") << book << bookRows.arg(QStringLiteral("'Kas'")) << 1300
                                                 << QStringLiteral("ket");
        // The six columns are declared at 898 pixels in all, so at 760 some have to go below their
        // declared width. The amounts must still be whole, so it is text that gives way.
        QTest::newRow("cash book, narrower than declared") << book << bookRows.arg(ket) << 760
                                                           << QString();
    }
    void amountsStayInViewBesideLongText()
    {
        QFETCH(QList<GridColumn>, columns);
        QFETCH(QString, rows);
        QFETCH(int, width);
        QFETCH(QString, stretch);
        ShownGrid shown(columns, width);
        QVERIFY(shown.shown);
        DBGridEh &grid = shown.grid;
        Dataset &ds = shown.ds;
        ds.open(Connection::instance(), rows);
        QCoreApplication::processEvents();

        const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
        const QFontMetrics cell(grid.font());
        const QFontMetrics footer(grid.findChild<QWidget *>("footer")->font());
        // A maximum of 0 means there is nothing to scroll, so all columns fit in the view
        // together. The loop below then names the column at fault if one sticks out.
        QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);
        for (int c = 0; c < columns.size(); ++c) {
            const GridColumn &col = columns[c];
            const int left = grid.columnViewportPosition(c);
            QVERIFY2(left >= 0 && left + grid.columnWidth(c) <= grid.viewport()->width(),
                     qPrintable(QStringLiteral("%1 at %2 + %3 beyond %4").arg(col.title).arg(left)
                                    .arg(grid.columnWidth(c)).arg(grid.viewport()->width())));
            // Only amounts have to be whole here. Text columns may be cut, and the last loop
            // checks that a cut text can still be read in its tooltip.
            if (col.format != GridFormat::Currency)
                continue;
            for (int r = 0; r < ds.recordCount(); ++r) {
                const QString text = grid.cellText(r, col.field);
                QVERIFY2(cell.horizontalAdvance(text) + 2 * margin <= grid.columnWidth(c), qPrintable(text));
            }
            if (col.footerSum)
                QVERIFY(footer.horizontalAdvance(grid.footerText(col.field)) + 7 <= grid.columnWidth(c));
        }
        // The columns reach the grid's right edge, the spare in the stretch column.
        const int last = columns.size() - 1;
        QCOMPARE(grid.columnViewportPosition(last) + grid.columnWidth(last), grid.viewport()->width());
        if (!stretch.isEmpty()) {
            const QString lastText = grid.cellText(0, columns[last].field);
            // The last column may be as wide as declared or as its text needs, with 8 pixels to
            // spare. Anything more would mean that it took width meant for the stretch column,
            // which in turn must be wider than declared.
            QVERIFY(grid.columnWidth(last) <= qMax(columns[last].width, cell.horizontalAdvance(lastText) + 2 * margin + 8));
            QVERIFY(grid.columnWidth(grid.columnOf(stretch)) > columns[grid.columnOf(stretch)].width);
        }
        // A text cut short shows whole as a tooltip.
        for (int c = 0; c < columns.size(); ++c) {
            const QString text = grid.cellText(0, columns[c].field);
            // Only cells of the first row that are really cut go on to the tooltip check. Which
            // ones those are depends on the case and the font, so they are measured here and not
            // listed in the data.
            if (columns[c].format == GridFormat::Currency || text.isEmpty()
                || cell.horizontalAdvance(text) + 2 * margin <= grid.columnWidth(c))
                continue;
            const QRect cut = grid.visualRect(grid.model()->index(0, c));
            QHelpEvent tip(QEvent::ToolTip, cut.center(), grid.viewport()->mapToGlobal(cut.center()));
            QCoreApplication::sendEvent(grid.viewport(), &tip);
            QTRY_COMPARE(QToolTip::text(), text);
        }
    }

    // A group wider than the grid keeps its title over the part in view, as
    // loaded and scrolled to its end.
    void groupTitleStaysInView()
    {
        TestDb db;
        Dataset ds;
        DataSource src(&ds);
        DBGridEh grid;
        QList<GridColumn> columns{{"noinduk", "No. Induk", 90}, {"nama", "Nama", 220},
                                  {"skelas", "Kelas", 100, GridFormat::Memo}};
        QStringList fields;
        // Twelve columns of 90 under the title "Angsuran" make 1080 pixels by declaration, more
        // than the 900 of the whole grid. The group therefore cannot be in view as a whole at any
        // scroll position.
        for (int i = 1; i <= 12; ++i) {
            columns.append({QStringLiteral("angsuran%1").arg(i), QStringLiteral("Angsuran|%1").arg(i), 90,
                            GridFormat::Currency, true});
            fields << QStringLiteral("1000000::float8 as angsuran%1").arg(i);
        }
        grid.setColumns(columns);
        grid.setDataSource(&src);
        grid.resize(900, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        ds.open(Connection::instance(),
                QStringLiteral("select '2627001' as noinduk, 'Muhammad Rizky Pratama Adiwangsa Kusumanegara "
                               "Wijayakusuma Setiabudi Putra' as nama, 'X IPA 1' as skelas, %1")
                    .arg(fields.join(", ")));
        QCoreApplication::processEvents();
        QVERIFY(grid.horizontalScrollBar()->maximum() > 0);
        QHeaderView *header = grid.horizontalHeader();
        // Dark pixels (the title's text) in the group's band, where it is in view.
        auto titleShown = [&] {
            const QImage band = header->viewport()->grab().toImage();
            // Once the grid is scrolled to its end, the group's first column starts left of the
            // view and its position is negative. The search then begins at pixel 0, so that the
            // image is not read outside its bounds.
            const int first = qMax(0, header->sectionViewportPosition(grid.columnOf("angsuran1")));
            for (int x = first; x < header->viewport()->width(); ++x)
                for (int y = 0; y < header->height() / 2; ++y)
                    if (QColor(band.pixel(x, y)).lightness() < 100)
                        return true;
            return false;
        };
        QVERIFY(titleShown());
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QVERIFY(titleShown());
    }

    // In the room of a tab at the clerks' screen sizes: a summed column holds
    // its footer as shown (13 and 14 digits with their "Rp"), a column wider
    // than its values and title gives way before any value is cut, and when
    // values must be cut, names and addresses go before numbers and phones.
    void fitKeepsFiguresWhole_data()
    {
        QTest::addColumn<QList<GridColumn>>("columns");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("whole");      // every cell and the footer whole
        QTest::addColumn<QStringList>("cut");        // some cell cut short
        QTest::addColumn<QStringList>("narrowed");   // narrower than declared

        // Declared at 740 pixels, this list has room to spare at both sizes. Each row has
        // 1399180058802 in totalbayar, and three of them add up to 4197540176406, a 13-digit
        // footer. The footer is therefore wider than 110 pixels have to offer for certain fonts,
        // and the column must follow it.
        const QList<GridColumn> arrears{{"noinduk", "No. Induk", 90},
                                        {"nama", "Nama", 220},
                                        {"skelas", "Kelas", 100, GridFormat::Memo},
                                        {"totalbayar", "Besar|Tagihan", 110, GridFormat::Currency, true},
                                        {"dibayar", "Besar|Dibayar", 110, GridFormat::Currency, true},
                                        {"tunggakan", "Besar|Tunggakan", 110, GridFormat::Currency, true}};
        const QString arrearsRows = QStringLiteral(
            "select '26270' || g as noinduk, 'Siswa Nomor ' || g || ' Putri Lestari Wulandari' as nama, "
            "'X IPA 1' as skelas, 1399180058802::float8 as totalbayar, 3333333::float8 as dibayar, "
            "1399176725469::float8 as tunggakan from generate_series(1, 3) g");
        // Three times 9794254061618 is 29382762184854, so the footer has 14 digits although each
        // cell has 13. A column fitted to its cells alone would be too narrow for the sum.
        const QList<GridColumn> bills{{"noinduk", "No. Induk", 90},
                                      {"nama", "Nama", 200},
                                      {"skelas", "Kelas", 90, GridFormat::Memo},
                                      {"ket", "Ketarangan", 380, GridFormat::Memo},
                                      {"tunggakan", "Tagihan", 120, GridFormat::Currency, true}};
        const QString billRows = QStringLiteral(
            "select '26270' || g as noinduk, 'Siswa Nomor ' || g as nama, 'X IPA 1' as skelas, "
            "'SPP Juli, SPP Agustus, Uang Gedung' as ket, 9794254061618::float8 as tunggakan "
            "from generate_series(1, 3) g");
        // The declared widths add up to 1219, more than the laptop's 1085 and less than the
        // screen's 1319. The names and addresses are longer than their columns, while numbers,
        // dates and phones are shorter, so there is width to move from one to the other.
        const QList<GridColumn> students{{"noinduk", "No. Induk", 113},
                                         {"nisn", "NISN", 127},
                                         {"nama", "Nama", 198},
                                         {"tmp_lhr", "TTL|Tempat", 100},
                                         {"tgl_lhr", "TTL|Tanggal", 100, GridFormat::Date},
                                         {"alamat", "Alamat", 189, GridFormat::Memo},
                                         {"jeniskel", "Jenis Kelamin", 56},
                                         {"skelas", "Kelas", 100, GridFormat::Memo},
                                         {"wali", "Wali|Nama", 136},
                                         {"nohp_wali", "Wali|No. HP", 100}};
        const QString studentRows = QStringLiteral(
            "select '262700' || g as noinduk, '006123456' || g as nisn, "
            "'Raden Ayu Kusumawardhani Anindyaswari Prameswari ' || g as nama, 'Surabaya' as tmp_lhr, "
            "date '2010-03-14' as tgl_lhr, 'Jl. Raya Darmo Permai III No. 45 RT 02 RW 05 Surabaya' as alamat, "
            "'Perempuan' as jeniskel, 'X IPA 1' as skelas, 'Bambang Sutrisno Wibowo' as wali, "
            "'08123118512' || g as nohp_wali from generate_series(1, 3) g");
        const QStringList sums{"totalbayar", "dibayar", "tunggakan"};
        // The columns a clerk reads digit by digit. They must stay whole in all three student
        // cases, even at 900 pixels, where wali is cut and narrowed as well.
        const QStringList codes{"noinduk", "nisn", "tgl_lhr", "nohp_wali"};

        QTest::newRow("13-digit class total, laptop") << arrears << arrearsRows << kLaptopGrid << sums
                                                      << QStringList() << QStringList();
        QTest::newRow("13-digit class total, screen") << arrears << arrearsRows << kScreenGrid << sums
                                                      << QStringList() << QStringList();
        QTest::newRow("14-digit bill total, laptop") << bills << billRows << kLaptopGrid
                                                     << QStringList{"tunggakan"} << QStringList() << QStringList();
        QTest::newRow("student list, laptop") << students << studentRows << kLaptopGrid << codes
                                              << QStringList{"nama", "alamat", "wali"}
                                              << QStringList{"noinduk", "nisn", "tmp_lhr", "nama", "alamat"};
        // Here the declared widths would fit, yet noinduk, nisn and tmp_lhr are still expected
        // below theirs: the room their short values do not need goes to the long names and
        // addresses.
        QTest::newRow("student list, screen") << students << studentRows << kScreenGrid << codes
                                              << QStringList{"nama", "alamat"}
                                              << QStringList{"noinduk", "nisn", "tmp_lhr"};
        QTest::newRow("student list, really short") << students << studentRows << 900 << codes
                                                    << QStringList{"nama", "alamat", "wali"}
                                                    << QStringList{"noinduk", "nisn", "tmp_lhr", "nama", "alamat",
                                                                   "wali"};
    }
    void fitKeepsFiguresWhole()
    {
        QFETCH(QList<GridColumn>, columns);
        QFETCH(QString, rows);
        QFETCH(int, width);
        QFETCH(QStringList, whole);
        QFETCH(QStringList, cut);
        QFETCH(QStringList, narrowed);
        ShownGrid shown(columns, width);
        QVERIFY(shown.shown);
        DBGridEh &grid = shown.grid;
        Dataset &ds = shown.ds;
        // Loaded after the grid is shown, as a list loads when its window opens.
        ds.open(Connection::instance(), rows);
        QCoreApplication::processEvents();

        QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);
        const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
        const QFontMetrics cell(grid.font());
        const QFontMetrics footer(grid.findChild<QWidget *>("footer")->font());
        // Measures the text on one line, so a cell counts as cut when its text is wider than the
        // column, whatever the row's height.
        auto cellWhole = [&](int row, int c) {
            return cell.horizontalAdvance(grid.cellText(row, columns[c].field)) + 2 * margin
                   <= grid.columnWidth(c);
        };
        for (int c = 0; c < columns.size(); ++c) {
            const GridColumn &col = columns[c];
            const bool amount = col.format == GridFormat::Currency;
            // The cut cells are counted over all rows because the two lists ask for different
            // things: whole allows none at all, while cut is satisfied by one. A column in neither
            // list is free to be either, unless it is an amount.
            int cutCells = 0;
            for (int r = 0; r < ds.recordCount(); ++r)
                if (!cellWhole(r, c))
                    ++cutCells;
            const QString where = QStringLiteral("%1 at %2").arg(col.title).arg(grid.columnWidth(c));
            if (amount || whole.contains(col.field))
                QVERIFY2(cutCells == 0, qPrintable(where));
            if (cut.contains(col.field))
                QVERIFY2(cutCells > 0, qPrintable(where));
            if (col.footerSum) {
                const QString sum = grid.footerText(col.field);
                // An empty footer would have no width and pass the next check without showing
                // anything, so the text is first checked to be an amount.
                QVERIFY2(sum.startsWith(QLatin1String("Rp")), qPrintable(sum));
                QVERIFY2(footer.horizontalAdvance(sum) + 7 <= grid.columnWidth(c), qPrintable(where + " " + sum));
            }
            if (narrowed.contains(col.field))
                QVERIFY2(grid.columnWidth(c) < col.width, qPrintable(where));
        }
        // The name of the data row becomes the file name, with each run of other characters turned
        // into one dash: "14-digit bill total, laptop" is saved as
        // fit-14-digit-bill-total-laptop.png.
        if (!qEnvironmentVariableIsEmpty("ZQV_SCREENSHOT_DIR"))
            grid.grab().save(qEnvironmentVariable("ZQV_SCREENSHOT_DIR") + "/fit-"
                             + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-")
                             + ".png");
    }

    // A summed column follows its sums: wider for a larger total, back to its
    // declared width for a small one.
    void summedColumnFollowsItsTotal()
    {
        ShownGrid shown({{"nama", "Nama", 200}, {"besar", "Tagihan", 110, GridFormat::Currency, true}}, kLaptopGrid);
        QVERIFY(shown.shown);
        DBGridEh &grid = shown.grid;
        Dataset &ds = shown.ds;
        const QFontMetrics footer(grid.findChild<QWidget *>("footer")->font());
        const int besar = grid.columnOf("besar");
        // The order is part of the test: small, 13 digits, 14 digits, then one digit on the same
        // grid. The last load shows that the column shrinks again after the widest sum. All four
        // numbers are even, so the halves in the two rows are whole Rupiah and add up to the
        // number exactly.
        for (const QString &amount : {QStringLiteral("1000"), QStringLiteral("2098765088204"),
                                      QStringLiteral("29382762184856"), QStringLiteral("8")}) {
            ds.open(Connection::instance(),
                    QStringLiteral("select 'Ani' as nama, $1::float8 / 2 as besar "
                                   "union all select 'Budi', $1::float8 / 2"), {amount});
            const QString sum = grid.footerText("besar");
            // Removing everything but digits takes away the currency sign and the separators, so
            // the footer can be compared with the number that was sent to the query.
            QCOMPARE(QString(sum).remove(QRegularExpression("\\D")), amount);
            QVERIFY2(footer.horizontalAdvance(sum) + 7 <= grid.columnWidth(besar), qPrintable(sum));
            // Only 1000 and 8 are shorter than 12 digits. For them the column must be exactly as
            // declared, not merely wide enough.
            if (amount.size() < 12)
                QCOMPARE(grid.columnWidth(besar), 110);
        }
    }

    // A cell whose text has more lines than its row shows, or is wider than
    // its column, shows its text whole as a tooltip; a whole one shows none.
    void cutCellShowsWholeOnHover_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");   // the row's height in lines
        QTest::addColumn<bool>("tip");
        const QString three = QStringLiteral("Baris pertama\nBaris kedua\nBaris ketiga");
        // The same three lines are used with a row of two lines and of three, so the row's height
        // is the only thing that differs between a tooltip and none.
        QTest::newRow("three lines in a two-line row") << three << 2 << true;
        QTest::newRow("three lines in a three-line row") << three << 3 << false;
        QTest::newRow("two lines in a two-line row") << QStringLiteral("Baris pertama\nBaris kedua") << 2 << false;
        // This text has no line break of its own. It is wider than its column, and the row has no
        // second line for it to wrap into.
        QTest::newRow("one line, two wrapped past a one-line row")
            << QStringLiteral("Pembayaran listrik dan air gedung sekolah bulan Desember 2026 beserta denda "
                              "keterlambatan dari bulan sebelumnya dan biaya administrasi bank")
            << 1 << true;
    }
    void cutCellShowsWholeOnHover()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, tip);
        ShownGrid shown({{"tgl", "Tanggal", 109, GridFormat::Date}, {"ket", "Keterangan", 363, GridFormat::Memo}}, 700, lines);
        QVERIFY(shown.shown);
        DBGridEh &grid = shown.grid;
        Dataset &ds = shown.ds;
        ds.open(Connection::instance(), QStringLiteral("select date '2026-12-17' as tgl, $1 as ket"), {text});
        QCoreApplication::processEvents();
        // The tooltip belongs to the whole program, so one left by the previous data row could be
        // taken for this one. It may take a moment to go after hideText, hence the wait.
        QToolTip::hideText();
        QTRY_VERIFY(QToolTip::text().isEmpty());
        const QRect at = grid.visualRect(grid.model()->index(0, grid.columnOf("ket")));
        QHelpEvent hover(QEvent::ToolTip, at.center(), grid.viewport()->mapToGlobal(at.center()));
        QCoreApplication::sendEvent(grid.viewport(), &hover);
        // Checked straight after the event and without a wait: a waiting comparison for the cases
        // without a tooltip would succeed at once in any case, and the text is there as soon as
        // the event is handled.
        QCOMPARE(QToolTip::text(), tip ? text : QString());
        if (!qEnvironmentVariableIsEmpty("ZQV_SCREENSHOT_DIR"))
            grid.grab().save(qEnvironmentVariable("ZQV_SCREENSHOT_DIR") + "/tip-"
                             + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-")
                             + ".png");
    }

    // A footer cut short (its column partly scrolled out of view) shows its
    // sum whole as a tooltip; a whole one shows none.
    void cutFooterShowsWholeOnHover()
    {
        ShownGrid shown({{"tagihan", "Tagihan", 110, GridFormat::Currency, true},
                         {"tunggakan", "Tunggakan", 110, GridFormat::Currency, true}});
        QVERIFY(shown.shown);
        DBGridEh &grid = shown.grid;
        Dataset &ds = shown.ds;
        ds.open(Connection::instance(), QStringLiteral("select 4197540176408::float8 as tagihan, "
                                                       "4197530276408::float8 as tunggakan"));
        // The first column in view, the second partly.
        const int tagihan = grid.columnOf("tagihan"), tunggakan = grid.columnOf("tunggakan");
        // The grid's width less the viewport's is what the frame, the record numbers and a scroll
        // bar take. Adding the first column and half of the second gives a grid that shows exactly
        // that much while it is not scrolled.
        grid.resize(grid.width() - grid.viewport()->width() + grid.columnWidth(tagihan)
                        + grid.columnWidth(tunggakan) / 2, 300);
        QCoreApplication::processEvents();
        QTRY_VERIFY(grid.horizontalScrollBar()->maximum() > 0);
        QCOMPARE(grid.horizontalScrollBar()->value(), 0);
        QWidget *footer = grid.findChild<QWidget *>("footer");
        auto hover = [&](int column) {
            // The column's position is relative to the viewport, but the event goes to the footer,
            // so the offset between the two widgets is added. Ten pixels further in is inside the
            // column, and for the second one still in its visible half.
            const QPoint at(grid.viewport()->x() - footer->x() + grid.columnViewportPosition(column) + 10,
                            footer->height() / 2);
            QHelpEvent event(QEvent::ToolTip, at, footer->mapToGlobal(at));
            QCoreApplication::sendEvent(footer, &event);
        };
        QToolTip::hideText();
        QTRY_VERIFY(QToolTip::text().isEmpty());
        // The whole footer is tried first, while no tooltip is up. In the other order the tooltip
        // of the cut one could still be showing.
        hover(tagihan);
        QCOMPARE(QToolTip::text(), QString());
        hover(tunggakan);
        QCOMPARE(QToolTip::text(), grid.footerText("tunggakan"));
        // Two empty texts would also compare equal above, so the sum is checked to be there.
        QVERIFY(grid.footerText("tunggakan").startsWith(QLatin1String("Rp")));
    }

    // A choice too long for its box shows whole as a tooltip.
    void lookupBoxShowsALongChoiceWhole()
    {
        TestDb db;
        Dataset items;
        DataSource src(&items);
        LookupBox box;
        box.setDataSource(&src, "uraianpembayaran");
        const QString name = QStringLiteral("Seragam Batik Lengan Panjang dan Celana Kain Abu");
        items.open(Connection::instance(),
                   QStringLiteral("select * from (values (1::bigint, $1), (2, 'Buku')) "
                                  "as t(kode, uraianpembayaran) order by kode"),
                   {name});
        // 200 pixels are too few for the long name and plenty for "Buku", so one box covers both
        // cases.
        box.setFixedWidth(200);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto tipAt = [&box] {
            const QPoint at(20, box.height() / 2);
            QHelpEvent tip(QEvent::ToolTip, at, box.mapToGlobal(at));
            QCoreApplication::sendEvent(&box, &tip);
        };
        box.setKeyValue(1);
        tipAt();
        QTRY_COMPARE(QToolTip::text(), name);
        box.setKeyValue(2);   // whole in the box: no tooltip
        tipAt();
        // The long name's tooltip is still up when the second event is sent. The event for a
        // choice that fits has to take it down, which may be delayed, so the test waits for it.
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void findDialogGoesToTheMatchingRow()
    {
        TestDb db;
        GridFixture f;
        // The dialog is opened by its shortcut, as a user would, and is then looked up by name
        // among the grid's children.
        QTest::keyClick(&f.grid, Qt::Key_F, Qt::ControlModifier);
        GridFindDialog *find = f.grid.findChild<GridFindDialog *>("GridFindDialog");
        QVERIFY(find);
        QVERIFY(find->isVisible());
        auto *cbKolom = childNamed<QComboBox>(find, "cbKolom");
        auto *edTeks = childNamed<QLineEdit>(find, "edTeks");
        auto *btnCari = childNamed<QPushButton>(find, "btnCari");
        cbKolom->setCurrentIndex(cbKolom->findData("nama"));
        edTeks->setText("i");        // Ani, Budi, Citra all match
        btnCari->click();
        // The search starts after the current row. Ani in row 0 matches too, but being the current
        // row it is passed over, so the first click goes to Budi. Three clicks visit rows 1, 2 and
        // 0.
        QCOMPARE(f.ds.currentRow(), 1);
        btnCari->click();
        QCOMPARE(f.ds.currentRow(), 2);
        btnCari->click();           // wraps round
        QCOMPARE(f.ds.currentRow(), 0);
        // Capitals must find "Citra", so the search ignores case. The dataset and the grid have to
        // end on the same row.
        edTeks->setText("CITRA");
        btnCari->click();
        QCOMPARE(f.ds.currentRow(), 2);
        QCOMPARE(f.grid.currentIndex().row(), 2);
        edTeks->setText("zzz");
        btnCari->click();
        // A search without a match leaves the current row where it was and says so in the dialog's
        // status label.
        QCOMPARE(f.ds.currentRow(), 2);
        QVERIFY(!childNamed<QLabel>(find, "lbStatus")->text().isEmpty());
    }

    void currentRowFollowsBothWays()
    {
        TestDb db;
        GridFixture f;
        QCOMPARE(f.grid.currentIndex().row(), 0);
        // Selecting a row in the grid moves the dataset, and reads such as asInt then refer to
        // that row: index 1 is kode 12. The other way round, locate moves the dataset and the grid
        // follows with its current cell and its selection.
        f.grid.setCurrentIndex(f.grid.model()->index(1, 0));
        QCOMPARE(f.ds.currentRow(), 1);
        QCOMPARE(f.ds.asInt("kode"), 12);
        f.ds.locate("kode", 13);
        QCOMPARE(f.grid.currentIndex().row(), 2);
        QVERIFY(f.grid.selectionModel()->isRowSelected(2, QModelIndex()));
        // The current row is marked with an icon in the record number column, which the model
        // returns as a header decoration. The mark must move with the row, so the other two are
        // checked to have none.
        auto marked = [&](int row) {
            return !f.grid.model()->headerData(row, Qt::Vertical, Qt::DecorationRole).isNull();
        };
        QVERIFY(marked(2) && !marked(1) && !marked(0));
        f.ds.refresh(Connection::instance());   // a reload starts at the first row
        QCOMPARE(f.grid.currentIndex().row(), 0);
    }

    void editableTickReportsWithoutChangingTheRow()
    {
        TestDb db;
        Dataset ds;
        DataSource src(&ds);
        DBGridEh grid;
        grid.addColumn({"caption_menu", "Menu", 280});
        // The last two values are the footer sum, off, and the editable flag, on. The flag is what
        // makes the cell's tick available to the user.
        grid.addColumn({"isvisible", "Hak Akses", 80, GridFormat::Bool, false, true});
        grid.setRowHeight(30);
        grid.setDataSource(&src);
        ds.open(Connection::instance(), "select 'Master' as caption_menu, false as isvisible");
        QCOMPARE(grid.rowHeight(0), 30);
        QSignalSpy ticked(&grid, &DBGridEh::tickToggled);
        const QModelIndex cell = grid.model()->index(0, 1);
        QVERIFY(grid.model()->flags(cell) & Qt::ItemIsUserCheckable);
        // Setting the check state through the model is what the view does when the user clicks a
        // tick. The signal carries the row, the field and the new state, so the receiver can save
        // the change.
        grid.model()->setData(cell, Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(ticked.size(), 1);
        QCOMPARE(ticked[0][0].toInt(), 0);
        QCOMPARE(ticked[0][1].toString(), QStringLiteral("isvisible"));
        QCOMPARE(ticked[0][2].toBool(), true);
        // The dataset still says false, so until the receiver saves and reloads, the row and the
        // database agree with each other.
        QCOMPARE(ds.asBool("isvisible"), false);   // the window saves
    }

    void lookupBoxFollowsItsSharedDataset()
    {
        TestDb db;
        Dataset shared(QStringLiteral("adoskelas"));
        DataSource ds(&shared, QStringLiteral("dsskelas"));
        LookupBox box;
        box.setDataSource(&ds, "skelas");
        QCOMPARE(box.count(), 0);

        shared.open(Connection::instance(),
                    "select * from (values (0::bigint, '-'), (5, 'X IPA'), (6, 'X IPS')) "
                    "as t(kode, skelas) order by kode");
        QCOMPARE(box.count(), 3);
        // The dataset is on its first row after opening, but the box must not take that for a
        // choice. It stays empty until a key is set or the user picks one.
        QCOMPARE(box.currentIndex(), -1);
        QSignalSpy changed(&box, &LookupBox::keyChanged);
        box.setCurrentIndex(2);            // the user's choice
        QCOMPARE(box.keyValue().toLongLong(), 6);
        QCOMPARE(shared.currentRow(), 2);
        // One choice gives one signal, even though it also moves the shared dataset, whose own
        // change comes back to the box.
        QCOMPARE(changed.size(), 1);
        box.setKeyValue(5);
        QCOMPARE(shared.asInt("kode"), 5);
        QCOMPARE(box.currentText(), QStringLiteral("X IPA"));

        // Another window reloads the shared list with its own filter.
        ds.setEnabled(false);
        // With its source switched off the box offers nothing, but it must remember key 5: the
        // checks after switching on again depend on it.
        QCOMPARE(box.count(), 0);
        shared.open(Connection::instance(),
                    "select * from (values (1::bigint, '-'), (5, 'X IPA'), (7, 'XI IPA')) "
                    "as t(kode, skelas) order by kode");
        ds.setEnabled(true);
        QCOMPARE(box.count(), 3);
        QCOMPARE(box.itemText(2), QStringLiteral("XI IPA"));
        // The key is looked up again in the new rows, by kode and not by position. Had the box
        // kept an index, a reordered list would silently give another class.
        QCOMPARE(box.keyValue().toLongLong(), 5);     // still offered: kept
        QCOMPARE(box.currentText(), QStringLiteral("X IPA"));

        shared.open(Connection::instance(), "select 9::bigint as kode, 'XII' as skelas");
        // The source is on during this load, and kode 5 is not in the result. Keeping the old key
        // would let a window save a class that the list no longer offers.
        QVERIFY(box.keyValue().isNull());             // gone: the box is empty
        QCOMPARE(box.currentIndex(), -1);
        box.setCurrentIndex(0);
        // The box works as usual after being emptied: choosing its one row moves the dataset to
        // kode 9.
        QCOMPARE(shared.asInt("kode"), 9);
    }
};

// Makes the main function with a QApplication, which the widgets need. The moc output is included
// below it because the test class, with its Q_OBJECT, is declared in a source file and not in a
// header.
QTEST_MAIN(TestGrid)
#include "test_grid.moc"
