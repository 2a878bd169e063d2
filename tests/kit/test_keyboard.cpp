// The keyboard an office uses, on the kit's pieces: dates typed whole into
// a date box (taken, or refused with a message), Tab leaving a date box,
// Enter pressing a dialog's default button and never another one, Space
// ticking a grid row, Enter on a picker's row, Ctrl+F's find box, filter
// boxes that go back to "all", and a date range that runs backwards.
#include "childnamed.h"
#include "testcontext.h"
#include "testdb.h"

#include "data/dataset.h"
#include "kit/buttons.h"
#include "kit/daterange.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/formdialog.h"
#include "kit/gridfinddialog.h"
#include "kit/listwindow.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/sharedlists.h"
#include "kit/windowcontext.h"
#include "payments/reports/paymentreport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Row positions are what the tests below rely on: ordered by kode, row 0 is Ani (ticked), row 1
// Budi (not ticked), row 2 Citra (not ticked). Changing the order or a tick here changes the
// indexes and states expected in the grid tests, and the count of 3 expected in the date range
// test.
const QString kRows = QStringLiteral(
    "select * from (values (11::bigint, 'Ani', true), (12, 'Budi', false), (13, 'Citra', false)) "
    "as t(kode, nama, pilih) order by kode");

// Three boxes in a row, the date box in the middle; the window is active so
// that Tab moves the application's focus.
struct DateForm {
    // A plain member, while the three boxes are created without a parent: adding them to the
    // layout makes them children of this window, whose destructor then deletes them.
    QWidget window;
    QLineEdit *before = new QLineEdit;
    DateBox *box;
    QLineEdit *after = new QLineEdit;

    // An optional box starts empty, the other kind starts with a date in it; the tests use the
    // flag to get both starting states.
    explicit DateForm(bool optional)
    {
        box = optional ? newOptionalDateEdit(QStringLiteral("cxDBDateEdit1"))
                       : newDateEdit(QStringLiteral("cxDateEdit1"));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        window.show();
        QApplication::setActiveWindow(&window);
        // QVERIFY would merely return from this constructor and let the test go on in a window
        // without focus, so a failure here ends the run instead.
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("window not active");
        // The focus reason is the one a real Tab gives, so the box starts as it would when reached
        // from the box before it.
        box->setFocus(Qt::TabFocusReason);
    }
};

// A dialog with a text box, a picture button, a money "Post" and "Simpan";
// which buttons were pressed.
struct EntryDialog : FormDialog {
    // The widgets take the dialog as parent, which is possible here because the FormDialog base is
    // built before the members; the dialog deletes them.
    QLineEdit *text = new QLineEdit(this);
    QPushButton *photo = newButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Foto"), this);
    QPushButton *post = newButton(QStringLiteral("btnpost"), QStringLiteral("Post"), this);
    QPushButton *save = newButton(QStringLiteral("btnsimpan"), QStringLiteral("Simpan"), this);
    // Captions in the order of the clicks; a button pressed twice is listed twice.
    QStringList pressed;

    explicit EntryDialog(bool withDefault) : FormDialog(nullptr, QStringLiteral("Tfuji"), QStringLiteral("Uji"))
    {
        auto *layout = new QVBoxLayout(this);
        // The element type is spelled out because a QLineEdit pointer and QPushButton pointers
        // give the compiler no common type to deduce.
        for (QWidget *w : std::initializer_list<QWidget *>{text, photo, post, save})
            layout->addWidget(w);
        for (QPushButton *b : {photo, post, save})
            connect(b, &QPushButton::clicked, this, [this, b] { pressed << b->text(); });
        // Without this call no button is the default, and Enter is then expected to press nothing
        // at all.
        if (withDefault)
            setDefaultButton(save);
    }
};

// The order of the members matters: the database stands before the dataset is opened, and
// destruction runs backwards, so the grid goes before its source, the source before the dataset,
// and the database last.
struct GridFixture {
    TestDb db;
    Dataset ds{QStringLiteral("UniQuery1")};
    DataSource src{&ds, QStringLiteral("UniDataSource1")};
    DBGridEh grid;

    explicit GridFixture(bool tickable)
    {
        grid.addColumn({"nama", "Nama", 120});
        // The last flag decides whether Space may toggle this column; with false the column is
        // shown but no tickToggled is expected.
        grid.addColumn({"pilih", "Pilih", 50, GridFormat::Bool, false, tickable});
        grid.setDataSource(&src);
        ds.open(Connection::instance(), kRows);
        grid.resize(400, 200);
        grid.show();
        grid.setFocus();
        // Starts on Budi, in the nama column and not the tick column, so Space has to find the
        // tick column by itself and Down leads to row 2.
        grid.setCurrentIndex(grid.model()->index(1, 0));
    }
};

// A report window with a date range and a print button.
class RangeWindow : public ListWindow {
public:
    explicit RangeWindow(const WindowContext &c) : ListWindow(c, QStringLiteral("Tfuji"), QStringLiteral("Uji"))
    {
        dates = addDateRange();
        grid->setColumns({{QStringLiteral("nama"), QStringLiteral("Nama"), 120}});
        printButton = addPrintButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Print"),
                                     QStringLiteral(":/reports/cashbook/bukukas.json"));
    }
    DateRange *dates;
    QPushButton *printButton;

protected:
    // The query leaves the dates out, so any accepted range gives the same three rows. An empty
    // list therefore comes from the refusal of the range and not from a filter that matched
    // nothing.
    ListQuery listQuery() const override { return {kRows, {}}; }
};

} // namespace

// Qt Test runs a slot once for each row its _data partner adds. The fixtures are locals of the
// slots, so widgets and datasets start fresh each time; the record of shown messages is shared and
// has to be cleared between runs.
class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        // Answers every message from code with an empty reply, so no test waits for a person; the
        // messages are still recorded for the checks.
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
    }
    // Runs before every test and every data row. Without it the warning from "no such day" would
    // still be listed when "too few digits" expects exactly one.
    void init() { Messages::clearShown(); }

    void typedDateIsTakenOrRefused_data()
    {
        QTest::addColumn<bool>("optional");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("taken");   // invalid: refused
        const QDate d(2010, 2, 7);
        QTest::newRow("digits only") << true << "07022010" << d;
        QTest::newRow("with slashes") << true << "07/02/2010" << d;
        QTest::newRow("short day and month") << true << "7/2/2010" << d;
        QTest::newRow("dashes") << true << "07-02-2010" << d;
        QTest::newRow("into a box with a date") << false << "07022010" << d;
        // The invalid QDate sends the row into the refusal branch: the text has the right length,
        // but February has no 31st.
        QTest::newRow("no such day") << true << "31022010" << QDate();
        // Seven digits, one short of the eight that day, month and year need.
        QTest::newRow("too few digits") << false << "0702201" << QDate();
    }

    void typedDateIsTakenOrRefused()
    {
        QFETCH(bool, optional);
        QFETCH(QString, typed);
        QFETCH(QDate, taken);
        DateForm f(optional);
        // An invalid date for the empty box, the starting date for the other; a refused entry has
        // to leave exactly this value.
        const QDate before = f.box->date();
        // Selects the whole text first, so that the typing replaces a date already there instead
        // of mixing with it.
        QTest::keyClick(f.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.box, typed);
        // Tab ends the entry: an accepted date lets the focus go on to the next box, a refused one
        // holds it here.
        QTest::keyClick(f.box, Qt::Key_Tab);
        if (taken.isValid()) {
            QCOMPARE(f.box->date(), taken);
            // However it was typed, the box shows two-digit day and month: "7/2/2010" becomes
            // "07/02/2010". One literal serves since the accepted rows all mean the same day.
            QCOMPARE(f.box->text(), QStringLiteral("07/02/2010"));
            QCOMPARE(QApplication::focusWidget(), f.after);
            QVERIFY(Messages::shown().isEmpty());
        } else {
            // Compares the whole list, so a second warning for the same entry would fail too. The
            // message quotes the text as it was typed.
            QCOMPARE(Messages::shownTexts(Messages::Kind::Warning),
                     QStringList{QStringLiteral("Tanggal \"%1\" tidak dikenal. Ketik tanggal seperti "
                                                "07/02/2010 atau 07022010.").arg(typed)});
            QCOMPARE(f.box->date(), before);
            QVERIFY(f.box->hasFocus());   // still there to be mended
        }
    }

    void enterTakesATypedDate()
    {
        DateForm f(true);
        // No select-all is needed, as the optional box starts empty. Enter must take the date
        // without the focus leaving the box.
        QTest::keyClicks(f.box, "07022010");
        QTest::keyClick(f.box, Qt::Key_Return);
        QCOMPARE(f.box->date(), QDate(2010, 2, 7));
    }

    void tabLeavesADateBox_data()
    {
        QTest::addColumn<bool>("optional");
        QTest::addColumn<bool>("forward");
        QTest::newRow("empty, Tab") << true << true;
        QTest::newRow("empty, Shift+Tab") << true << false;
        QTest::newRow("with a date, Tab") << false << true;
    }

    void tabLeavesADateBox()
    {
        QFETCH(bool, optional);
        QFETCH(bool, forward);
        DateForm f(optional);
        const QDate before = f.box->date();
        // The key goes to whichever widget really holds the focus, as from a keyboard. Qt reports
        // Shift+Tab as Key_Backtab with the Shift modifier, hence the second form.
        if (forward)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), forward ? f.after : f.before);
        QCOMPARE(f.box->date(), before);   // an empty box stays empty
        QVERIFY(Messages::shown().isEmpty());
    }

    void enterPressesOnlyTheDefaultButton_data()
    {
        QTest::addColumn<bool>("withDefault");
        QTest::addColumn<QString>("focus");
        // What a single Enter should press; the test sends two and doubles the list.
        QTest::addColumn<QStringList>("pressed");
        QTest::newRow("in a box") << true << "text" << QStringList{"Simpan"};
        QTest::newRow("on the photo button Tab passed") << true << "photo" << QStringList{"Simpan"};
        QTest::newRow("on Post") << true << "post" << QStringList{"Simpan"};
        QTest::newRow("no default, in a box") << false << "text" << QStringList{};
        QTest::newRow("no default, on Post") << false << "post" << QStringList{};
    }

    void enterPressesOnlyTheDefaultButton()
    {
        QFETCH(bool, withDefault);
        QFETCH(QString, focus);
        QFETCH(QStringList, pressed);
        EntryDialog d(withDefault);
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // The casts give the conditional a common type. Any focus name other than "text" and
        // "photo" ends up on Post.
        QWidget *target = focus == "text" ? static_cast<QWidget *>(d.text)
                        : focus == "photo" ? static_cast<QWidget *>(d.photo) : d.post;
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key_Return);
        // Qt has separate key codes for the main Enter and the one on the keypad, and both must
        // behave alike.
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
        // One entry per key: {"Simpan"} becomes {"Simpan", "Simpan"}, and an empty list stays
        // empty.
        QCOMPARE(d.pressed, pressed + pressed);
        // Qt turns autoDefault on for push buttons inside a dialog, which would let Enter press
        // whichever one has the focus; the kit's buttons must have it off.
        QVERIFY(!d.post->autoDefault() && !d.photo->autoDefault());
    }

    void spaceTicksTheCurrentRow()
    {
        GridFixture f(true);
        QSignalSpy ticks(&f.grid, &DBGridEh::tickToggled);
        QTest::keyClick(&f.grid, Qt::Key_Space);
        QCOMPARE(ticks.size(), 1);
        // The signal carries the row, the field name and the wanted new state, so an unticked row
        // reports true.
        QCOMPARE(ticks.at(0).at(0).toInt(), 1);
        QCOMPARE(ticks.at(0).at(1).toString(), QStringLiteral("pilih"));
        QCOMPARE(ticks.at(0).at(2).toBool(), true);   // Budi was not ticked

        // Now from the tick column itself and on a ticked row, which covers the other direction:
        // true becomes false.
        f.grid.setCurrentIndex(f.grid.model()->index(0, 1));
        QTest::keyClick(&f.grid, Qt::Key_Space);
        QCOMPARE(ticks.size(), 2);
        QCOMPARE(ticks.at(1).at(2).toBool(), false);   // Ani was

        GridFixture plain(false);
        QSignalSpy none(&plain.grid, &DBGridEh::tickToggled);
        QTest::keyClick(&plain.grid, Qt::Key_Space);
        QCOMPARE(none.size(), 0);
    }

    void enterOnARowChoosesIt()
    {
        GridFixture f(false);
        // No row has this number, so it remains if the signal never comes.
        int chosen = -1;
        connect(&f.grid, &DBGridEh::rowEntered, this, [&chosen](int row) { chosen = row; });
        // From row 1 to row 2; Enter must then report that row, and the dataset must have followed
        // the grid.
        QTest::keyClick(&f.grid, Qt::Key_Down);
        QTest::keyClick(&f.grid, Qt::Key_Return);
        QCOMPARE(chosen, 2);
        QCOMPARE(f.ds.currentRow(), 2);
    }

    void findDialogOpensOnItsTextBox()
    {
        GridFixture f(false);
        f.grid.window()->activateWindow();
        QTest::keyClick(&f.grid, Qt::Key_F, Qt::ControlModifier);
        GridFindDialog *find = f.grid.findDialog();
        QVERIFY(find && find->isVisible());
        // Asks the dialog for its own focus child, which does not depend on the dialog being the
        // active window.
        QCOMPARE(find->focusWidget(), childNamed<QLineEdit>(find, "edTeks"));
        // Typed in lower case though the row holds "Citra", so the search must ignore case; it
        // moves the dataset from row 1 to row 2.
        QTest::keyClicks(find->focusWidget(), "citra");
        QTest::keyClick(find->focusWidget(), Qt::Key_Return);
        QCOMPARE(f.ds.currentRow(), 2);
    }

    void filterBoxGoesBackToAll()
    {
        TestDb db;
        Dataset ds(QStringLiteral("adouser"));
        DataSource src(&ds, QStringLiteral("dsuser"));
        // The data already holds a blank row with a null key. allowEmpty must use it as the empty
        // entry and not add another, so the count stays 3 and entries match rows: 1 is Ani (5), 2
        // is Budi (7).
        ds.open(Connection::instance(),
                QStringLiteral("select * from (values (null::bigint, ''), (5::bigint, 'Ani'), (7, 'Budi')) "
                               "as t(kode, nama)"));
        LookupBox filter;
        filter.setDataSource(&src, QStringLiteral("nama"));
        filter.allowEmpty();
        QCOMPARE(filter.count(), 3);   // the empty entry once, then the named rows
        QCOMPARE(filter.itemText(0), QString());
        QVERIFY(filter.keyValue().isNull());

        for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
            // Chosen anew in each pass, so that Backspace also starts from a real choice and not
            // from the box Delete has cleared.
            filter.setCurrentIndex(2);
            QCOMPARE(filter.keyValue(), QVariant(7LL));
            QCOMPARE(ds.currentRow(), 2);
            // Created after Budi was chosen, so it counts only the change made by the key, which
            // must be signalled once.
            QSignalSpy changed(&filter, &LookupBox::keyChanged);
            QTest::keyClick(&filter, key);
            QVERIFY(filter.keyValue().isNull());
            QCOMPARE(filter.currentIndex(), 0);
            QCOMPARE(changed.size(), 1);
        }
        // Setting a key moves both the entry and the dataset's current row, just as choosing from
        // the list does.
        filter.setKeyValue(5LL);
        QCOMPARE(filter.currentIndex(), 1);
        QCOMPARE(ds.currentRow(), 1);
        filter.setCurrentIndex(0);   // the empty entry, chosen from the list
        QVERIFY(filter.keyValue().isNull());

        // Any other box lists its rows only: an entry's position is its row.
        LookupBox other;
        other.setDataSource(&src, QStringLiteral("nama"));
        QCOMPARE(other.count(), 3);
        other.setCurrentIndex(1);
        QCOMPARE(ds.currentRow(), 1);
        // Without allowEmpty, Delete must leave the choice as it is.
        QTest::keyClick(&other, Qt::Key_Delete);
        QCOMPARE(other.currentIndex(), 1);
    }

    // "Laporan Pembayaran": "Petugas" and "Via" chosen go back to all.
    void paymentReportFiltersClear()
    {
        TestDb db;
        db.loadDemo();
        TestContext c;
        c.useSchool(QStringLiteral("DEMO"), QStringLiteral("2026/2027"));
        Tflaporanpembayaran w(c);
        w.show();
        w.FormShow();
        // The boxes are filled by background loads, so their counts mean nothing until these have
        // finished.
        QVERIFY(BackgroundLoad::waitAll(&w));
        for (LookupBox *box : {w.cashierBox, w.channelBox}) {
            // The empty entry and at least one real one; otherwise there would be no index 1 to
            // choose.
            QVERIFY(box->count() >= 2);
            QCOMPARE(box->itemText(0), QString());
            box->setCurrentIndex(1);
            QVERIFY(!box->keyValue().isNull());
            QTest::keyClick(box, Qt::Key_Delete);
            QVERIFY(box->keyValue().isNull());
            // Delete has just emptied the box, so an entry is chosen again to give Backspace
            // something to clear.
            box->setCurrentIndex(1);
            QTest::keyClick(box, Qt::Key_Backspace);
            QVERIFY(box->keyValue().isNull());
        }
    }

    // A date range that runs backwards lists nothing and prints nothing, and says why.
    void backwardsDateRangeIsTold()
    {
        TestDb db;
        TestContext c;
        RangeWindow w(c);
        w.show();
        w.FormShow();
        QVERIFY(w.loader->wait());
        // Three rows under the starting dates; this shows that the later count of 0 is the effect
        // of the reversed range.
        QCOMPARE(w.list->recordCount(), 3);
        QVERIFY(Messages::shown().isEmpty());

        // The start is one day after the end, the smallest range that runs backwards.
        w.dates->cxDateEdit1->setDate(QDate(2026, 12, 18));
        w.dates->cxDateEdit2->setDate(QDate(2026, 12, 17));
        QVERIFY(!w.reload());
        QCOMPARE(w.list->recordCount(), 0);
        // The refused reload emptied the list. It is filled again by hand so that printing must be
        // stopped by the dates and not by a lack of rows.
        w.list->open(Connection::instance(), kRows);   // rows from before the dates were changed
        w.printButton->click();
        // One warning from the reload and one from the print button; setting the dates gives none
        // of its own.
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning),
                 QStringList({"Tanggal awal sesudah tanggal akhir", "Tanggal awal sesudah tanggal akhir"}));
        QVERIFY(!w.findChild<QWidget *>(QStringLiteral("frxPreview")));
    }
};

// Supplies main() with a QApplication. As the Q_OBJECT class lives in a .cpp, its moc output has
// to be included after it, or the program does not link.
QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
