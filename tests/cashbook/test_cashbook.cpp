// The cash-book windows on the demo school: the menu opens them; the school
// cash book of a day lists the view's rows and prints the footers' totals;
// the treasurer's book prints its balance and its lists the names of who
// entered the rows; payment rows are refused by the cash-in list; an entry
// goes in through its dialog; a deposit goes up to what is left and no
// further.
#include "childnamed.h"
#include "heldcommit.h"
#include "testcontext.h"
#include "testdb.h"
#include "../reports/reportfixture.h"

#include "app/menu.h"
#include "app/menuwindows.h"
#include "cashbook/cashbookstore.h"
#include "cashbook/cashentrydialog.h"
#include "cashbook/ubukukas.h"
#include "cashbook/ubukukasbendahara.h"
#include "cashbook/ukasmasuk.h"
#include "cashbook/ukasmasukbendahara.h"
#include "cashbook/uinputkasmasukbendahara.h"
#include "cashbook/usetorbendahara.h"
#include "cashbook/umjenispembukuan.h"
#include "cashbook/umuraianpembukuan.h"
#include "data/columnwidths.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/daterange.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/modal.h"
#include "kit/moneyedit.h"
#include "kit/report/report.h"
#include "kit/report/reportformat.h"
#include "kit/unresolvedsaves.h"
#include "kit/windowregistry.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Drives the cash-book windows on a loaded demo database and compares what they show, print and
// report with what SQL reads back. Apart from the menu check, the tests build a Fixture, which
// logs in to the demo school, answers messages and hands modal dialogs to a callback the test sets
// before the call that opens one. Lists load in the background, so a test waits on the loader
// before it reads rows. The late-save tests hold the server's COMMIT, let a save run into its
// deadline, then release it and watch how dialog, list or window catches up.
RowSet query(const QString &sql, const QVariantList &params = {})
{
    return Connection::instance().query(sql, params);
}

// Holds the database, the session and the dialog callback of one test. The modal runner keeps a
// pointer to this object, so it must stay where it was built. db is declared first and therefore
// outlives context when the members are destroyed.
struct Fixture {
    TestDb db;
    TestContext context;
    std::function<int(QDialog *)> drive;

    Fixture()
    {
        // The demo data goes in first: the column widths are read through the connection and the
        // school is chosen by its code, so both come after it.
        db.loadDemo();
        ColumnWidths::load(Connection::instance());
        context.useSchool(QStringLiteral("DEMO"), QStringLiteral("2026/2027"));
        // No message waits for a user: a confirmation gets "Yes", other kinds get an empty answer.
        // A test that expects no question must therefore look at the recorded messages, since an
        // unwanted question would simply be agreed to.
        Messages::setResponder([](const Messages::Shown &s) {
            return s.kind == Messages::Kind::Confirmation ? QStringLiteral("Yes") : QString();
        });
        // Replaces the blocking dialog loop. The dialog is only shown, drive works on it in the
        // same call, and what drive returns counts as the dialog's result. Without a drive the
        // dialog ends as rejected, so an unexpected one cannot hang the run.
        setModalRunner([this](QDialog *d) {
            d->show();
            return drive ? drive(d) : int(QDialog::Rejected);
        });
    }
    ~Fixture()
    {
        // The runner and the responder are global and the runner captured this object; left in
        // place, the next dialog would call into a destroyed Fixture.
        setModalRunner({});
        Messages::clearResponder();
    }
    qint64 school() { return context.session().school; }

    // The cashier holding the most of one payment type, logged in: the
    // user, the type and what is held.
    RowSet cashierHolding()
    {
        // The columns are read by position: 0 is the user, 1 the payment type, 2 the balance.
        // Sorting by balance in descending order leaves the largest holding as the one row.
        const RowSet held =
            query("select kodeuser, kodejenispembayaran, saldo from qrsaldoakansetor "
                  "where kodesekolah = $1 and kodethnpelajaran = $2 order by saldo desc limit 1",
                  {school(), context.session().year});
        // A side effect the callers rely on: the session now belongs to this cashier, so the call
        // has to come before the deposit window is opened or a store is made from the session.
        context.session().user = held.value(0, 0).toLongLong();
        return held;
    }

    // Returns a list window that has finished loading. T must offer dates, loader and FormShow, as
    // the list windows here do.
    template <typename T>
    std::unique_ptr<T> open(const QDate &from, const QDate &to)
    {
        auto w = std::make_unique<T>(context);
        // The range is set before FormShow, so the load waited for below covers the wanted days.
        w->dates->cxDateEdit1->setDate(from);
        w->dates->cxDateEdit2->setDate(to);
        w->show();
        w->FormShow();
        // Ends the program instead of using QVERIFY, which leaves by a plain return and so does
        // not fit a function that returns a value.
        if (!w->loader->wait())
            qFatal("list load did not end");
        return w;
    }

    // The window's report as PDF text, page 1.
    static QString printed(ListWindow &w)
    {
        // The directory and the PDF vanish when this function returns, so the text is extracted
        // before that and only the string leaves.
        QTemporaryDir dir;
        const QString pdf = dir.filePath("out.pdf");
        QString error;
        if (!w.report->exportPdf(pdf, &error))
            qFatal("%s", qPrintable(error));
        return ReportFixture::pdfText(pdf, 1);
    }
};

// Formats a number the way the reports do, so that expected and printed text can be compared
// literally. The default suits the printed column totals; callers pass "%2.0m" for the grid's
// footer and the treasurer's balance.
QString amount(double value, const char *format = "%2.0n")
{
    return ReportFormat::apply(value, QString::fromLatin1(format));
}

// Keeps the dataset's row order, so comparing the result with a sorted query checks the order of
// the rows as well as their presence.
QList<qint64> keys(const Dataset *rows)
{
    QList<qint64> out;
    for (int i = 0; i < rows->recordCount(); ++i)
        out << rows->valueAt(i, QStringLiteral("kode")).toLongLong();
    return out;
}

// What the user reads once a save whose COMMIT answer was lost turns out stored.
QString storedLate(const QString &subject)
{
    return subject + QStringLiteral(": koneksi ke server sempat terputus saat menyimpan; data tersimpan.");
}

// Keeps the event loop running until no save is unresolved, for at most 20 seconds; false means
// the time ran out. The loop has to run, as a plain sleep would keep timers and queued signals
// from being handled.
bool outcomeTold()
{
    return QTest::qWaitFor([] { return !UnresolvedSaves::instance().isWaiting(); }, 20000);
}

// The demo day with both hand entries and payments in the cash book.
QDate busyDay(qint64 school)
{
    // Each bool_or asks whether a day has at least one row of that sort. A day with payments alone
    // passes the first and fails the second, so it drops out; of the days that remain the latest
    // is taken.
    return query("select tgl from qrpembukuan where kodesekolah = $1 group by tgl "
                 "having bool_or(ispembayaran) and bool_or(not ispembayaran) order by tgl desc limit 1",
                 {school})
        .scalar()
        .toDate();
}

// The school's first bookkeeping type and item of the year.
RowSet firstItem(Fixture &f)
{
    // Sorting by both columns makes the choice repeatable. Column 0 is the type for the first
    // lookup box of the entry dialog, column 1 the item for the second.
    return query("select kodejenispembayaran, kodeuraianpembayaran from qruraianlook "
                 "where kodesekolah = $1 and kodethnpelajaran = $2 order by 1, 2 limit 1",
                 {f.school(), f.context.session().year});
}

} // namespace

class TestCashBook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }
    // Qt Test calls this before each test function and again for each data row, so assertions on
    // the shown messages do not see those of an earlier case.
    void init() { Messages::clearShown(); }

    // Every item of the menu group "Keuangan" opens a window.
    void openedByTheMenu()
    {
        WindowRegistry windows;
        registerAllWindows(windows);
        const QList<MenuGroupDef> groups = menuDefinition();
        const auto finance = std::find_if(groups.begin(), groups.end(), [](const MenuGroupDef &g) {
            return g.caption == QLatin1String("Keuangan");
        });
        QVERIFY(finance != groups.end());
        // The number is pinned on purpose: an item added to or dropped from this menu group has to
        // be matched here.
        QCOMPARE(finance->items.size(), 10);
        // The check stops at the registry: the class name of each item must be known there, but no
        // window is built.
        for (const MenuItemDef &item : finance->items)
            QVERIFY2(windows.contains(item.windowClass), qPrintable(item.windowClass));
    }

    // A bookkeeping type is no payment type.
    void bookkeepingTypeSaved()
    {
        Fixture f;
        Tfmjenispembukuan w(f.context);
        w.show();
        QVERIFY(w.loader->wait());
        w.add();
        w.nameEdit->setText(QStringLiteral("Dana BOS Kinerja"));
        w.save();
        // The four flags are joined with "or", so a single one set to true is enough to fail the
        // second check below.
        const RowSet r = query("select ispembayaran, isbulanan or isangsuran or isperitem or issukarela "
                               "from tmjenispembayaran where jenispembayaran = 'Dana BOS Kinerja'");
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toBool(), false);
        QCOMPARE(r.value(0, 1).toBool(), false);

        // Still booked under in a bookkeeping setting: the message names that setting.
        query("insert into tspembayaran (kodesekolah, kodethnpelajaran, kodejenispembayaran, ispembayaran) "
              "select $1, $2, kode, false from tmjenispembayaran where jenispembayaran = 'Dana BOS Kinerja' "
              "returning kode",
              {f.school(), f.context.session().year});
        w.reload();
        // locate also makes the found row the current one, and that is the row remove() works on.
        // The reload before it is needed because the list was changed behind the window's back by
        // SQL.
        QVERIFY(w.rows->locate(QStringLiteral("jenispembayaran"), QStringLiteral("Dana BOS Kinerja")));
        Messages::clearShown();
        w.remove();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Error),
                 QStringList{"Data tidak bisa dihapus: masih dipakai di setting pembukuan"});
    }

    // A name the school's bookkeeping list holds already (letter case and
    // blanks aside) is refused in the list's own words and stays to be
    // corrected; a payment list's name is free here.
    void duplicateNamedByItsList_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");   // empty: stored
        // The typed name differs from the stored one in both ways at once, by lower case and by a
        // blank at each end; the next row differs by capitals alone.
        QTest::newRow("type taken") << "Tfmjenispembukuan" << "tmjenispembayaran" << " dana bos "
                                    << "Jenis Pembukuan sudah ada";
        QTest::newRow("item taken") << "Tfmuraianpembukuan" << "tmuraianpembayaran" << "BOS REGULER"
                                    << "Uraian Pembukuan sudah ada";
        QTest::newRow("a payment type's name") << "Tfmjenispembukuan" << "tmjenispembayaran" << "SPP" << "";
        QTest::newRow("a payment item's name") << "Tfmuraianpembukuan" << "tmuraianpembayaran" << "Uang Komite"
                                               << "";
    }
    void duplicateNamedByItsList()
    {
        QFETCH(QString, window);
        QFETCH(QString, table);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        Fixture f;
        // Both windows share this base, so the steps below are written once and only the
        // construction depends on the data row.
        std::unique_ptr<BookkeepingNameList> w;
        if (window == QLatin1String("Tfmjenispembukuan"))
            w = std::make_unique<Tfmjenispembukuan>(f.context);
        else
            w = std::make_unique<Tfmuraianpembukuan>(f.context);
        w->show();
        QVERIFY(w->loader->wait());
        // A table name cannot be a bound parameter, so it is put into the text; the names come
        // from the data rows above. The school stays a parameter.
        const QString count = QStringLiteral("select count(*) from %1 where kodesekolah = $1").arg(table);
        const qint64 before = query(count, {f.school()}).scalar().toLongLong();
        w->add();
        w->nameEdit->setText(typed);
        w->save();
        const qint64 after = query(count, {f.school()}).scalar().toLongLong();
        // An empty refusal marks the rows whose name is free: no message of any kind and exactly
        // one more row. The early return keeps them from the checks for a refused name.
        if (refusal.isEmpty()) {
            QVERIFY(Messages::shown().isEmpty());
            QCOMPARE(after, before + 1);
            return;
        }
        QCOMPARE(Messages::shownTexts(Messages::Kind::Error), QStringList{refusal});
        QCOMPARE(after, before);
        QCOMPARE(w->viewState(), MasterDataWindow::ViewState::Editing);
        // The text must come back exactly as typed, so " dana bos " keeps its blanks even though
        // they are ignored in the comparison of names.
        QCOMPARE(w->nameEdit->text(), typed);
    }

    // The day's rows of the view; the printed totals are the footers'.
    void cashBookOfADay()
    {
        Fixture f;
        const QDate day = busyDay(f.school());
        // A day without both sorts of rows would make the comparisons below meaningless, so the
        // test stops here if the demo data has none.
        QVERIFY(day.isValid());
        auto w = f.open<Tfbukukas>(day, day);
        QVERIFY(w->users->recordCount() > 1);
        const RowSet view = query("select kode from qrpembukuan where kodesekolah = $1 and tgl = $2 "
                                  "order by tgl, nota, kode",
                                  {f.school(), day});
        QList<qint64> expected;
        for (const auto &row : view.rows)
            expected << row[0].toLongLong();
        QCOMPARE(keys(w->list), expected);

        const QString text = Fixture::printed(*w);
        QVERIFY2(text.contains("BUKU KAS"), qPrintable(text));
        // The grid's footer and the printed line show the same sum in different formats, "%2.0m"
        // here and "%2.0n" in the pattern below, so each is compared with its own.
        QCOMPARE(w->grid->footerText("debet"), amount(w->list->sum("debet").toDouble(), "%2.0m"));
        // The amounts are escaped because a separator such as a dot would otherwise match any
        // character. The gaps are matched loosely, as the spacing of text taken from a PDF depends
        // on the layout.
        const QRegularExpression totals(QStringLiteral("Total :\\s+%1\\s+%2")
                                            .arg(QRegularExpression::escape(amount(w->list->sum("debet").toDouble())),
                                                 QRegularExpression::escape(amount(w->list->sum("kredit").toDouble()))));
        QVERIFY2(text.contains(totals), qPrintable(text));
    }

    // A description of 120 characters wraps in its printed row, which grows
    // with it: every word prints, in order, and what follows the row prints
    // below it, not on it.
    void longDescriptionPrintsWhole()
    {
        using namespace ReportFixture;
        Fixture f;
        const QDate day = busyDay(f.school());
        const QString note = QStringLiteral("Pembelian alat tulis, tinta printer dan kertas HVS F4 untuk ujian "
                                            "akhir semester genap tahun 2026/2027 Oleh Budi Hidayat");
        // Guards the premise of the test: if the wording is edited, its length must stay at 120
        // characters.
        QCOMPARE(note.size(), 120);
        // The note is written straight to the table before the window opens, so the first load
        // already brings it. The lowest key of the day picks one definite row.
        query("update tpembukuan set ket3 = $1 where kode = (select min(kode) from tpembukuan "
              "where kodesekolah = $2 and tgl = $3)",
              {note, f.school(), day});
        auto w = f.open<Tfbukukas>(day, day);
        QVERIFY(w->list->recordCount() > 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("bukukas.pdf");
        QVERIFY(w->report->exportPdf(pdf));
        const PreparedReport &r = w->report->prepared();
        int pageNo = 0;
        // Finds the page that holds the note. pageNo counts from 0, while the PDF helpers count
        // from 1, hence the pageNo + 1 further down; a note on the first page has pageNo 0 and is
        // read as PDF page 1.
        while (pageNo < r.pageCount() && !r.pages[pageNo].findText(note))
            ++pageNo;
        QVERIFY(pageNo < r.pageCount());
        const PreparedPage &page = r.pages[pageNo];
        const QRectF cell = page.findText(note)->rect;
        QVERIFY2(cell.height() > 6, "the row did not grow");
        const QList<PdfWord> words = pdfWords(pdf, pageNo + 1);
        const QString fault = printedFault(words, note, cell);
        QVERIFY2(fault.isEmpty(), qPrintable(fault + "\n" + pdfText(pdf, pageNo + 1)));

        // Takes the lowest edge of all words in a strip across the page at the height of the cell,
        // so the other columns of the row count too, not just the note.
        double rowBottom = 0;
        for (const PdfWord &w : wordsIn(words, toPoints(QRectF(0, cell.top(), 210, cell.height()))))
            rowBottom = std::max(rowBottom, w.box.bottom());
        int below = 0;
        // Picks the texts whose top lies on the cell's bottom edge, with 0.01 allowed for
        // rounding; these directly follow the grown row. Each of their words must start below the
        // row's lowest word, give or take half a point.
        for (const PreparedItem &i : page.items)
            if (i.kind == PreparedItem::Text && !i.text.isEmpty() && qAbs(i.rect.top() - cell.bottom()) < 0.01)
                for (const PdfWord &w : wordsIn(words, toPoints(i.rect))) {
                    ++below;
                    QVERIFY2(w.box.top() > rowBottom - 0.5, qPrintable(w.text));
                }
        // Without this the loop could pass by finding nothing to compare, for example if the row
        // were the last thing on its page.
        QVERIFY(below > 0);
    }

    // "Saldo :" is what came in less what went out over the printed rows;
    // the lists print who entered each row.
    void treasurerBook()
    {
        Fixture f;
        auto book = f.open<Tfbukukasbendahara>(QDate(2026, 7, 1), QDate(2026, 12, 31));
        // Worked out from the loaded rows rather than by a separate query, so the printed balance
        // is held against the very rows of the window: 500,000 in and 120,000 out would have to
        // print as 380,000.
        const double balance = (book->list->sum("debet") - book->list->sum("kredit")).toDouble();
        QVERIFY(book->list->recordCount() > 3);
        const QString text = Fixture::printed(*book);
        QVERIFY2(text.contains("BUKU KAS BENDAHARA"), qPrintable(text));
        QVERIFY2(
            text.contains(QRegularExpression(
                QStringLiteral("Saldo :\\s+%1").arg(QRegularExpression::escape(amount(balance, "%2.0m"))))),
            qPrintable(text));

        // A single day keeps the list short, since printed() reads only page 1 and the name has to
        // be found there.
        auto in = f.open<Tfkasmasukbendahara>(QDate(2026, 7, 1), QDate(2026, 7, 1));
        const QString name = query("select u.nama from tbukubendahara b join tuser u on u.kode = b.kodeuser "
                                   "where b.kodesekolah = $1 and b.tgl = '2026-07-01' and b.ismasuk",
                                   {f.school()})
                                 .scalar()
                                 .toString();
        // Every string contains the empty string, so without this check a missing name would let
        // the next one pass.
        QVERIFY(!name.isEmpty());
        QVERIFY2(Fixture::printed(*in).contains(name), qPrintable(name));
    }

    // Neither "Edit" nor "Hapus" touches a payment row, and they say so.
    void paymentRowRefused()
    {
        Fixture f;
        const QDate day = busyDay(f.school());
        auto w = f.open<Tfkasmasuk>(day, day);
        // Makes a payment row the current one; both calls below act on the current row.
        QVERIFY(w->list->locate("kept", true));
        int dialogs = 0;
        // Counts dialogs instead of failing inside the callback. Should one open all the same, it
        // is rejected and so writes nothing.
        f.drive = [&](QDialog *) {
            ++dialogs;
            return int(QDialog::Rejected);
        };
        // Number of rows and sum of debet in one string: a deleted row or a changed amount alters
        // it.
        const QString before =
            query("select count(*) || '/' || sum(debet) from qrpembukuan").scalar().toString();
        w->editEntry();
        w->deleteEntry();
        QCOMPARE(dialogs, 0);
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning),
                 QStringList({"Pembayaran Tidak Bisa Diubah", "Kas dari pembayaran tidak bisa dihapus!"}));
        // The Fixture answers "Yes" to questions, so the refusal must come before any question is
        // asked.
        QVERIFY(Messages::shownTexts(Messages::Kind::Confirmation).isEmpty());
        QCOMPARE(query("select count(*) || '/' || sum(debet) from qrpembukuan").scalar().toString(), before);
    }

    // A new entry: type and item required; saved with the number shown.
    void entryThroughItsDialog()
    {
        Fixture f;
        const RowSet typed = firstItem(f);
        QCOMPARE(typed.rowCount(), 1);
        const QDate today = QDate::currentDate();
        // The list covers today alone and the callback leaves the dialog's date as it finds it, so
        // the new row turns up only if the entry is dated today.
        auto w = f.open<Tfkasmasuk>(today, today);
        QString shown;
        // Runs inside addEntry(). The first post lacks the type, the second the item, and only the
        // third is complete; this gives the two warnings in the order checked below.
        f.drive = [&](QDialog *d) {
            auto *dialog = static_cast<CashEntryDialog *>(d);
            dialog->post();
            childNamed<LookupBox>(d, "cxLookupComboBox1")->setKeyValue(typed.value(0, 0));
            dialog->post();
            childNamed<LookupBox>(d, "cxLookupComboBox2")->setKeyValue(typed.value(0, 1));
            childNamed<QPlainTextEdit>(d, "cxDBMemo1")->setPlainText(QStringLiteral("Sumbangan wali murid"));
            childNamed<MoneyEdit>(d, "cxDBCurrencyEdit1")->setValue(Money::rupiah(250000));
            // Read before the last post, so that the number found in the list is compared with the
            // one the user had in view.
            shown = childNamed<QLineEdit>(d, "cxTextEdit1")->text();
            dialog->post();
            return dialog->result();
        };
        w->addEntry();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning),
                 QStringList({"Pilih Jenis Pembayaran", "Pilih Uraian Pembayaran"}));
        // addEntry() returns while the list may still be reading itself again; the new row can be
        // looked for only after that load.
        QVERIFY(w->loader->wait());
        QVERIFY2(w->list->locate("nota", shown), qPrintable(shown));
        QCOMPARE(w->list->asString("ket3"), "Sumbangan wali murid");
        QCOMPARE(w->list->asDouble("debet"), 250000.0);
    }

    // "Keterangan" entered back from "Besar" by Backtab puts the caret at the
    // end of its text, and Tab leaves it again without typing a tab.
    void descriptionFromTheKeyboard()
    {
        Fixture f;
        Tfinputkasmasukbendahara d(f.context.context());
        d.show();
        // Focus moves only within an active window, so the checks on focusWidget() need the
        // activation to have happened.
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto *memo = childNamed<QPlainTextEdit>(&d, "cxDBMemo1");
        memo->setPlainText(QStringLiteral("Sumbangan komite"));
        auto *amount = childNamed<MoneyEdit>(&d, "cxDBCurrencyEdit1");
        amount->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(amount, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), memo);
        QVERIFY(memo->textCursor().atEnd());
        QTest::keyClick(memo, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), amount);
        // A QPlainTextEdit by default takes Tab as a character; unchanged text shows that the key
        // only moved the focus.
        QCOMPARE(memo->toPlainText(), QStringLiteral("Sumbangan komite"));
    }

    // Up to what is left, not a Rupiah more; then nothing is left and the
    // next deposit shows a new number.
    void depositWindow()
    {
        Fixture f;
        // Logs the cashier in before the window opens, as window and store take the user from the
        // session.
        const RowSet held = f.cashierHolding();
        std::unique_ptr<Tfsetorbendahara> w(Tfsetorbendahara::open(f.context));
        // While the window exists, a second open gives back the same one; the unique_ptr therefore
        // stays its only owner.
        QCOMPARE(Tfsetorbendahara::open(f.context), w.get());
        w->show();
        QVERIFY(w->backgroundLoad()->wait());
        auto *sources = childNamed<Dataset>(w.get(), "adokeuangandari");
        auto *targets = childNamed<Dataset>(w.get(), "adokeuanganke");
        auto *referenceEdit = childNamed<QLineEdit>(w.get(), "cxTextEdit1");
        auto *availableEdit = childNamed<MoneyEdit>(w.get(), "cxCurrencyEdit1");
        auto *amountEdit = childNamed<MoneyEdit>(w.get(), "cxCurrencyEdit2");
        QVERIFY(childNamed<QPlainTextEdit>(w.get(), "cxMemo1")->toPlainText().startsWith("Setor Bendahara Tanggal "));
        QVERIFY(sources->recordCount() > 0 && !sources->locate("kode", 0));
        QVERIFY(!targets->locate("kode", 1));
        childNamed<LookupBox>(w.get(), "cxLookupComboBox1")->setKeyValue(held.value(0, 1));
        childNamed<LookupBox>(w.get(), "cxLookupComboBox2")->setKeyValue(targets->valueAt(0, "kode"));
        // Asks the store separately, so the amount on screen is checked against a second reading
        // and not against itself.
        const Money left =
            CashBookStore(Connection::instance(), f.context.session()).available(held.value(0, 1));
        QVERIFY(left > Money());
        QCOMPARE(availableEdit->value(), left);
        const QString firstNumber = referenceEdit->text();

        // With 250,000 left, 250,001 is refused and 250,000 goes through, leaving 0. The single
        // warning expected below belongs to the first try, which shows that the second was
        // accepted.
        amountEdit->setValue(left + Money::rupiah(1));
        w->deposit();
        amountEdit->setValue(left);
        w->deposit();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning),
                 QStringList({"Setor Lebih Besar Dari Saldo"}));
        QCOMPARE(availableEdit->value(), Money());
        QVERIFY(referenceEdit->text() != firstNumber);
        // Exactly one row bears the number first shown, and it has the full amount; the refused
        // try left none under that number.
        QCOMPARE(query("select count(*) from tbukubendahara where nota = $1 and issetor and debet = $2",
                       {firstNumber, left.toVariant()})
                     .scalar()
                     .toInt(),
                 1);
    }

    // An entry whose outcome the server tells only after the deadline: the
    // dialog still open closes as after a post; closed meanwhile, the list
    // reads itself again once the entry is stored, without "Update". The
    // message names the entry by its number.
    void entryStoredLater_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("dialog still open") << false;
        QTest::newRow("dialog closed") << true;
    }
    void entryStoredLater()
    {
        QFETCH(bool, closed);
        Fixture f;
        const RowSet typed = firstItem(f);
        QCOMPARE(typed.rowCount(), 1);
        const QDate today = QDate::currentDate();
        auto w = f.open<Tfkasmasuk>(today, today);
        const int listed = w->list->recordCount();
        // Set up only after the list has loaded and been counted; from here until release() the
        // outcome of a COMMIT stays open.
        HeldCommit held(f.db);
        QString shown;
        bool unknown = false;
        f.drive = [&](QDialog *d) {
            auto *dialog = static_cast<CashEntryDialog *>(d);
            childNamed<LookupBox>(d, "cxLookupComboBox1")->setKeyValue(typed.value(0, 0));
            childNamed<LookupBox>(d, "cxLookupComboBox2")->setKeyValue(typed.value(0, 1));
            childNamed<QPlainTextEdit>(d, "cxDBMemo1")->setPlainText(QStringLiteral("Sumbangan alumni"));
            childNamed<MoneyEdit>(d, "cxDBCurrencyEdit1")->setValue(Money::rupiah(175000));
            shown = childNamed<QLineEdit>(d, "cxTextEdit1")->text();
            dialog->post();
            // Only noted here and verified after addEntry(), because QVERIFY cannot be used in a
            // lambda that returns a value.
            unknown = UnresolvedSaves::instance().isWaiting(Connection::instance());
            // With the dialog still open the answer has to arrive inside the callback, since the
            // dialog is finished once this returns. The event loop run by outcomeTold() is what
            // lets the dialog learn of it and close as accepted.
            if (!closed) {
                held.release();
                outcomeTold();
            }
            return dialog->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        Messages::clearShown();
        w->addEntry();
        QVERIFY(unknown);
        // The dialog has been rejected and the entry is still undecided, so the list must hold its
        // old number of rows. Messages are cleared again so that only the late one is left to
        // compare.
        if (closed) {
            QVERIFY(w->loader->wait());
            QCOMPARE(w->list->recordCount(), listed);
            Messages::clearShown();
            held.release();
            QVERIFY(outcomeTold());
        }
        QVERIFY(w->loader->wait());
        QCOMPARE(w->list->recordCount(), listed + 1);
        QVERIFY2(w->list->locate("nota", shown), qPrintable(shown));
        QCOMPARE(w->list->asString("ket3"), "Sumbangan alumni");
        QCOMPARE(w->list->asDouble("debet"), 175000.0);
        QCOMPARE(Messages::shownTexts(Messages::Kind::Information),
                 QStringList{storedLate(QStringLiteral("Input Kas Masuk, ") + shown)});
    }

    // A deposit whose outcome the server tells only after the deadline: as
    // after a deposit (the amount emptied, "Setor" held, what is left read
    // again) while the window still hands over that type's money; once
    // another type is chosen, only the message tells, naming the number.
    void depositStoredLater_data()
    {
        QTest::addColumn<bool>("otherType");
        QTest::newRow("same type") << false;
        QTest::newRow("another type chosen meanwhile") << true;
    }
    void depositStoredLater()
    {
        QFETCH(bool, otherType);
        Fixture f;
        const RowSet cashier = f.cashierHolding();
        std::unique_ptr<Tfsetorbendahara> w(Tfsetorbendahara::open(f.context));
        w->show();
        QVERIFY(w->backgroundLoad()->wait());
        auto *sources = childNamed<Dataset>(w.get(), "adokeuangandari");
        auto *targets = childNamed<Dataset>(w.get(), "adokeuanganke");
        auto *sourceBox = childNamed<LookupBox>(w.get(), "cxLookupComboBox1");
        auto *availableEdit = childNamed<MoneyEdit>(w.get(), "cxCurrencyEdit1");
        auto *amountEdit = childNamed<MoneyEdit>(w.get(), "cxCurrencyEdit2");
        auto *depositButton = childNamed<QPushButton>(w.get(), "RzBitBtn2");
        const QVariant type = cashier.value(0, 1);
        QVariant another;
        // Takes the first source other than the one deposited; the loop ends as soon as one is
        // found.
        for (int i = 0; i < sources->recordCount() && another.isNull(); ++i)
            if (sources->valueAt(i, "kode").toLongLong() != type.toLongLong())
                another = sources->valueAt(i, "kode");
        QVERIFY(!another.isNull());
        sourceBox->setKeyValue(type);
        childNamed<LookupBox>(w.get(), "cxLookupComboBox2")->setKeyValue(targets->valueAt(0, "kode"));
        const Money left = availableEdit->value();
        // The deposit below is 1,000, so at least that much must be left or it would be refused
        // before any COMMIT.
        QVERIFY(left >= Money::rupiah(1000));
        amountEdit->setValue(Money::rupiah(1000));
        // Read before the click, because the window may move on to a new number once the deposit
        // is settled.
        const QString number = childNamed<QLineEdit>(w.get(), "cxTextEdit1")->text();

        HeldCommit held(f.db);
        depositButton->click();
        QVERIFY(UnresolvedSaves::instance().isWaiting(Connection::instance()));
        // Changes the window while the first deposit is undecided. The 500 typed for the other
        // type is the user's new input, which the late answer must not wipe out.
        if (otherType) {
            sourceBox->setKeyValue(another);
            amountEdit->setValue(Money::rupiah(500));
        }
        // Taken after a possible change of type, so it is the balance of whichever type is now
        // chosen; for the other type it must stay as it is when the answer arrives.
        const Money shownMeanwhile = availableEdit->value();
        Messages::clearShown();
        held.release();
        QVERIFY(outcomeTold());
        QCOMPARE(Messages::shownTexts(Messages::Kind::Information),
                 QStringList{storedLate(QStringLiteral("Setor Bendahara, ") + number)});
        QCOMPARE(query("select count(*) from tbukubendahara where nota = $1 and issetor and debet = 1000", {number})
                     .scalar()
                     .toInt(),
                 1);
        if (otherType) {
            QCOMPARE(amountEdit->value(), Money::rupiah(500));
            QCOMPARE(availableEdit->value(), shownMeanwhile);
            QVERIFY(depositButton->isEnabled());
        } else {
            QVERIFY(amountEdit->text().isEmpty());
            // The balance is read again and lacks just this deposit: 250,000 before gives 249,000
            // now.
            QCOMPARE(availableEdit->value(), left - Money::rupiah(1000));
            QVERIFY(!depositButton->isEnabled());
        }
    }

    // Space on "Setor" deposits and puts the focus in the amount box; a
    // second Space 100 ms later lands there, not on "Keluar": the window
    // stays open and nothing more is written.
    void strayKeyAfterDeposit()
    {
        Fixture f;
        const RowSet held = f.cashierHolding();
        std::unique_ptr<Tfsetorbendahara> w(Tfsetorbendahara::open(f.context));
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(w->backgroundLoad()->wait());
        childNamed<LookupBox>(w.get(), "cxLookupComboBox1")->setKeyValue(held.value(0, 1));
        auto *targets = childNamed<Dataset>(w.get(), "adokeuanganke");
        childNamed<LookupBox>(w.get(), "cxLookupComboBox2")->setKeyValue(targets->valueAt(0, "kode"));
        auto *amountEdit = childNamed<MoneyEdit>(w.get(), "cxCurrencyEdit2");
        auto *depositButton = childNamed<QPushButton>(w.get(), "RzBitBtn2");
        amountEdit->setValue(Money::rupiah(1000));
        // Counts the deposits afresh at each call, so the same lambda serves before and after each
        // key.
        const auto deposits = [] { return query("select count(*) from tbukubendahara where issetor").scalar().toInt(); };
        const int before = deposits();
        depositButton->setFocus();
        QTest::keyClick(depositButton, Qt::Key_Space);
        QCOMPARE(deposits(), before + 1);
        QCOMPARE(QApplication::focusWidget(), amountEdit);
        QTest::qWait(100);
        // Goes to whatever holds the focus, as a real key would; sent to a fixed widget, it could
        // not show where a stray Space ends up.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(w->isVisible());
        QVERIFY(!depositButton->isEnabled());
        QCOMPARE(deposits(), before + 1);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_MAIN(TestCashBook)
#include "test_cashbook.moc"
