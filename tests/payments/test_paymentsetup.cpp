// The three payment setup windows on the demo school: each lists payment rows
// only; a payment type's kind follows its radio buttons (a new type is
// offered the kind last shown); names already taken are refused; a fee
// setting needs level, type and item and no negative amount, is stored once
// per level, major, type and item, and shows its amount with thousands
// separators, also when the server tells only late that it was stored.
#include "storedlater.h"
#include "testcontext.h"
#include "testdb.h"

#include "app/menu.h"
#include "app/menuwindows.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/windowregistry.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/moneyedit.h"
#include "payments/setup/umjenispembayaran.h"
#include "payments/setup/umuraianpembayaran.h"
#include "payments/setup/uspembayaran.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Returns the statement's single value as a number.
qint64 count(const QString &sql, const QVariantList &params = {})
{
    return Connection::instance().query(sql, params).scalar().toLongLong();
}

// Loads the demo data into a test database and chooses the demo school and year. The order
// matters: the school must exist before it can be chosen, and the context, declared second, is
// destroyed before the database.
struct Fixture {
    TestDb db;
    TestContext context;

    Fixture()
    {
        db.loadDemo();
        context.useSchool(QStringLiteral("DEMO"), QStringLiteral("2026/2027"));
    }
    qint64 school() { return context.session().school; }
    qint64 year() { return context.session().year; }

    // Returns only once the list has loaded, so callers can read rows at once. The window refers
    // to the fixture's context and must not outlive the fixture.
    template <typename T> std::unique_ptr<T> open()
    {
        auto w = std::make_unique<T>(context);
        w->show();
        if (!w->loader->wait())
            qFatal("list load did not end");
        return w;
    }
    // Lets data rows name the window as text. The result is the common base, so tests using it
    // reach only what the windows share; names other than the first two open the fee settings.
    std::unique_ptr<MasterDataWindow> open(const QString &className)
    {
        if (className == QLatin1String("Tfmjenispembayaran"))
            return open<Tfmjenispembayaran>();
        if (className == QLatin1String("Tfmuraianpembayaran"))
            return open<Tfmuraianpembayaran>();
        return open<Tfspembayaran>();
    }
};

// Keeps the order of the rows, so comparing two such lists also compares the sorting.
QList<qint64> keys(const Dataset *rows)
{
    QList<qint64> out;
    for (int i = 0; i < rows->recordCount(); ++i)
        out << rows->valueAt(i, QStringLiteral("kode")).toLongLong();
    return out;
}

// Takes the first column whatever its name; the statement needs an "order by" if the result is to
// be compared with a list.
QList<qint64> keys(const QString &sql, const QVariantList &params)
{
    const RowSet r = Connection::instance().query(sql, params);
    QList<qint64> out;
    for (int i = 0; i < r.rowCount(); ++i)
        out << r.value(i, 0).toLongLong();
    return out;
}

// The caption of the chosen kind, empty when none is.
QString chosenKind(const Tfmjenispembayaran *w)
{
    for (QRadioButton *b : {w->monthlyButton, w->installmentButton, w->perItemButton, w->voluntaryButton})
        if (b->isChecked())
            return b->text();
    return QString();
}

// Clicks instead of setting the checked state, so handlers of a click run as they would for a
// user. A caption that fits no button, such as the empty one, leaves the choice as it was.
void chooseKind(Tfmjenispembayaran *w, const QString &caption)
{
    for (QRadioButton *b : {w->monthlyButton, w->installmentButton, w->perItemButton, w->voluntaryButton})
        if (b->text() == caption)
            b->click();
}

// Chooses the entry with this text; an empty text chooses nothing.
void choose(LookupBox *box, const QString &text)
{
    // Differs from choosing "-", which is an entry of its own with a key.
    if (text.isEmpty()) {
        box->clearChoice();
        return;
    }
    const int at = box->findText(text);
    // A misspelt name in a data row stops the program here; otherwise it would look like a box
    // left blank.
    if (at < 0)
        qFatal("no entry %s", qPrintable(text));
    box->setCurrentIndex(at);
}

// Typed key by key because the box regroups the digits after each one. It is cleared first, or the
// new digits would join the amount already there.
void typeAmount(MoneyEdit *box, const QString &keys)
{
    box->clear();
    QTest::keyClicks(box, keys);
}

} // namespace

// Most tests open a window through Fixture, fill in its boxes, call save() and then compare three
// things: the messages shown, whether the window is still editing, and what the database holds.
// Messages are answered by a responder set once for the whole class and are forgotten before each
// test.
class TestPaymentSetup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        // Confirmations are answered with "Yes" and other messages with an empty answer, so no
        // test waits for a user. Deleting depends on this.
        Messages::setResponder([](const Messages::Shown &s) {
            return s.kind == Messages::Kind::Confirmation ? QStringLiteral("Yes") : QString();
        });
    }
    // Qt Test calls this before each data row as well, so a row sees only the messages it caused.
    void init() { Messages::clearShown(); }

    // The menu's items open these windows.
    void openedByTheMenu()
    {
        WindowRegistry windows;
        registerAllWindows(windows);
        QStringList opened;
        // An item is gathered only if its window class is registered too, as "group: caption
        // class". One missing from either the menu or the registry therefore fails the check
        // below, while additional items do no harm.
        for (const MenuGroupDef &g : menuDefinition())
            for (const MenuItemDef &item : g.items)
                if (item.caption.endsWith(QLatin1String(" Pembayaran")) && windows.contains(item.windowClass))
                    opened << g.caption + ": " + item.caption + " " + item.windowClass;
        for (const char *item : {"Transaksi: Jenis Pembayaran Tfmjenispembayaran",
                                 "Transaksi: Uraian Pembayaran Tfmuraianpembayaran",
                                 "Transaksi: Setting Pembayaran Tfspembayaran",
                                 "Transaksi: Transaksi Pembayaran Tftransaksipembayaran"})
            QVERIFY2(opened.contains(QLatin1String(item)), item);
    }

    // The demo school has bookkeeping types, items and settings too.
    void listsPaymentRowsOnly_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("listed");
        QTest::newRow("types") << "Tfmjenispembayaran"
                               << "select kode from tmjenispembayaran where kodesekolah = $1 "
                                  "and ispembayaran order by kode";
        QTest::newRow("items") << "Tfmuraianpembayaran"
                               << "select kode from tmuraianpembayaran where kodesekolah = $1 "
                                  "and ispembayaran order by kode";
        // Fee settings belong to a school year as well as to a school, hence the second parameter.
        QTest::newRow("fee settings") << "Tfspembayaran"
                                      << "select kode from tspembayaran where kodesekolah = $1 "
                                         "and kodethnpelajaran = $2 and ispembayaran order by kode";
    }
    void listsPaymentRowsOnly()
    {
        QFETCH(QString, window);
        QFETCH(QString, listed);
        Fixture f;
        auto w = f.open(window);
        QCOMPARE(w->viewState(), MasterDataWindow::ViewState::Browsing);
        // PostgreSQL refuses a statement given more parameters than it uses, so the year is passed
        // only where $2 occurs.
        const QList<qint64> expected = keys(listed, listed.contains("$2") ? QVariantList{f.school(), f.year()}
                                                                          : QVariantList{f.school()});
        // With at least two rows the comparison says something about the order too, and an empty
        // list cannot pass.
        QVERIFY(expected.size() > 1);
        QCOMPARE(keys(w->rows), expected);
    }

    // A setting shows the names of its level, major, type and item, and its amount.
    void settingShowsNamesAndAmount()
    {
        Fixture f;
        auto w = f.open<Tfspembayaran>();
        // Reads the expected names straight from the tables, so that the grid is compared with the
        // database and not with itself.
        const RowSet expected = Connection::instance().query(
            "select s.kode, l.kelas, j.jurusan, t.jenispembayaran, u.uraianpembayaran from tspembayaran s "
            "join tmkelas l on l.kode = s.kodekelas join tmjurusan j on j.kode = s.kodejurusan "
            "join tmjenispembayaran t on t.kode = s.kodejenispembayaran "
            "join tmuraianpembayaran u on u.kode = s.kodeuraianpembayaran "
            "where s.kodesekolah = $1 and s.kodethnpelajaran = $2 and s.besar = 1500000 and j.jurusan = 'IPA'",
            {f.school(), f.year()});
        QCOMPARE(expected.rowCount(), 1);
        // Makes the setting the current row; both the cell checks and edit() below work on that
        // row.
        QVERIFY(w->rows->locate(QStringLiteral("kode"), expected.value(0, "kode")));
        const int at = w->rows->currentRow();
        for (const char *field : {"kelas", "jurusan", "jenispembayaran", "uraianpembayaran"})
            QCOMPARE(w->grid->cellText(at, field), expected.value(0, field).toString());
        // Looks only for the grouped digits, as the cell may show more than the number.
        QVERIFY2(w->grid->cellText(at, "besar").contains("1.500.000"), qPrintable(w->grid->cellText(at, "besar")));

        w->edit();
        QCOMPARE(w->amountEdit->text(), QStringLiteral("1.500.000"));
        QCOMPARE(w->typeBox->currentText(), expected.value(0, "jenispembayaran").toString());
    }

    // The shared type and item lists hold the school's payment rows and row 0.
    void sharedListsHoldPaymentRows()
    {
        Fixture f;
        auto w = f.open<Tfspembayaran>();
        const struct {
            SharedList list;
            const char *table;
        } lists[] = {{SharedList::PaymentTypes, "tmjenispembayaran"},
                     {SharedList::PaymentItems, "tmuraianpembayaran"}};
        for (const auto &l : lists) {
            // The table name is put in with arg() because SQL parameters can stand only for
            // values. Row 0 is let in by its key, whatever its school or payment flag.
            const QList<qint64> expected = keys(
                QStringLiteral("select kode from %1 where kode = 0 or (kodesekolah = $1 and ispembayaran) "
                               "order by kode").arg(l.table),
                {f.school()});
            QCOMPARE(keys(f.context.lists()->dataset(l.list)), expected);
        }
        // These two names belong to bookkeeping rows, so the boxes must not offer them.
        QCOMPARE(w->typeBox->findText("Dana BOS"), -1);
        QCOMPARE(w->itemBox->findText("Listrik dan Air"), -1);
    }

    // What the radio buttons show after "Tambah" or "Edit", and what "Simpan"
    // then stores, as the flags isbulanan, isangsuran, isperitem, issukarela.
    void typeKind_data()
    {
        QTest::addColumn<QString>("shownBefore");   // a type shown with "Edit" and left with "Batal"
        QTest::addColumn<QString>("edited");        // the type changed; empty: "Tambah"
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("flags");
        // The flags read in the order named above: "1000" is monthly, "0100" installments, "0010"
        // per item and "0001" voluntary.
        QTest::newRow("new, fresh window") << "" << "" << "Bulanan" << "" << "1000";
        // Viewing the installment type and cancelling is enough to change what the next new type
        // is offered.
        QTest::newRow("new after an installment type") << "Uang Gedung" << "" << "Angsuran" << "" << "0100";
        // A type without a kind clears all four buttons, and a new type added after it is stored
        // without a kind unless one is chosen.
        QTest::newRow("new after a type of no kind") << "Tanpa Jenis" << "" << "" << "" << "0000";
        QTest::newRow("new, kind chosen") << "" << "" << "Bulanan" << "Sukarela" << "0001";
        QTest::newRow("changed, kind kept") << "" << "Uang Gedung" << "Angsuran" << "" << "0100";
        QTest::newRow("changed to another kind") << "" << "Infaq" << "Sukarela" << "Per Item" << "0010";
        QTest::newRow("changed, no kind") << "" << "Tanpa Jenis" << "" << "" << "0000";
    }
    void typeKind()
    {
        QFETCH(QString, shownBefore);
        QFETCH(QString, edited);
        QFETCH(QString, offered);
        QFETCH(QString, chosen);
        QFETCH(QString, flags);
        Fixture f;
        // Names no kind flags, so the type gets the column defaults. It must be inserted before
        // the window opens, or the loaded list would lack it.
        Connection::instance().exec("insert into tmjenispembayaran (kodesekolah, jenispembayaran) "
                                    "values ($1, 'Tanpa Jenis')", {f.school()});
        auto w = f.open<Tfmjenispembayaran>();
        if (!shownBefore.isEmpty()) {
            QVERIFY(w->rows->locate(QStringLiteral("jenispembayaran"), shownBefore));
            w->edit();
            w->cancelEdit();
        }
        // Holds the name under which the row is looked up after saving, whether it was added or
        // changed.
        QString name = edited;
        if (edited.isEmpty()) {
            w->add();
            name = QStringLiteral("Jenis Baru");
            w->nameEdit->setText(name);
        } else {
            QVERIFY(w->rows->locate(QStringLiteral("jenispembayaran"), edited));
            w->edit();
        }
        // Checked before chooseKind(), which may replace the kind offered.
        QCOMPARE(chosenKind(w.get()), offered);
        chooseKind(w.get(), chosen);
        w->save();
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(w->viewState(), MasterDataWindow::ViewState::Browsing);
        // Casting each flag to int and joining them gives one text such as "0100", so a second
        // flag left set by mistake shows at once. Exactly one row may bear the name, so a change
        // must not have added another.
        const RowSet row = Connection::instance().query(
            "select concat(isbulanan::int, isangsuran::int, isperitem::int, issukarela::int) as flags, "
            "ispembayaran, kodesekolah from tmjenispembayaran where jenispembayaran = $1", {name});
        QCOMPARE(row.rowCount(), 1);
        QCOMPARE(row.value(0, "flags").toString(), flags);
        QVERIFY(row.value(0, "ispembayaran").toBool());
        QCOMPARE(row.value(0, "kodesekolah").toLongLong(), f.school());
    }

    // Names are refused when blank or already a payment type's or item's of
    // the school (case and blanks aside); a bookkeeping row's name is free.
    void typeAndItemNames_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("error");
        QTest::newRow("type blank") << "Tfmjenispembayaran" << "   " << "Isikan Jenis Pembayaran" << "";
        // Found to be the same as "SPP" once blanks and case are ignored.
        QTest::newRow("type taken") << "Tfmjenispembayaran" << " spp " << "" << "Jenis Pembayaran sudah ada";
        // Saved without a message, although a type of this name exists among the school's
        // bookkeeping rows.
        QTest::newRow("type named as a bookkeeping type") << "Tfmjenispembayaran" << "Dana BOS" << "" << "";
        QTest::newRow("item blank") << "Tfmuraianpembayaran" << "" << "Isikan Uraian Pembayaran" << "";
        QTest::newRow("item taken") << "Tfmuraianpembayaran" << "uang komite " << "" << "Uraian Pembayaran sudah ada";
        QTest::newRow("item named as a bookkeeping item") << "Tfmuraianpembayaran" << "Listrik dan Air" << "" << "";
    }
    void typeAndItemNames()
    {
        QFETCH(QString, window);
        QFETCH(QString, typed);
        QFETCH(QString, warning);
        QFETCH(QString, error);
        Fixture f;
        auto w = f.open(window);
        const qint64 before = w->rows->recordCount();
        w->add();
        // Both windows give their name box the same object name, so it can be found through the
        // base class.
        auto *name = w->findChild<QLineEdit *>(QStringLiteral("cxDBTextEdit1"));
        name->setText(typed);
        w->save();
        // Warnings and errors are both compared in each row, so a message of the wrong kind fails
        // as well as a missing one.
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(Messages::shownTexts(Messages::Kind::Error), error.isEmpty() ? QStringList() : QStringList{error});
        const bool saved = warning.isEmpty() && error.isEmpty();
        QCOMPARE(w->viewState(), saved ? MasterDataWindow::ViewState::Browsing
                                       : MasterDataWindow::ViewState::Editing);
        // A saved name has to appear in the window's own list, and a refused one must not.
        QCOMPARE(w->rows->recordCount(), before + (saved ? 1 : 0));
        // The text stays exactly as typed, blanks included, so the user can correct it.
        if (!saved)
            QCOMPARE(name->text(), typed);
    }

    // Level, major, type and item by name ("" for none), the amount as typed.
    void feeSetting_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("new") << QStringList{"XI", "IPS", "Seragam dan Buku", "Kartu Pelajar"} << "75000"
                             << "" << "" << qint64(75000);
        // The major may be left blank, unlike level, type and item. The amount is typed with its
        // separators and must still be read as 1250000.
        QTest::newRow("no major") << QStringList{"X", "", "Biaya Ujian", "Try Out"} << "1.250.000"
                                  << "" << "" << qint64(1250000);
        // The "-" entries count as choices, so nothing is refused, and an amount left empty is
        // stored as 0.
        QTest::newRow("the shared rows 0") << QStringList{"-", "-", "-", "-"} << "" << "" << "" << qint64(0);
        QTest::newRow("no level") << QStringList{"", "IPA", "SPP", "SPP"} << "1" << "Pilih Kelas" << "" << qint64(0);
        QTest::newRow("no type") << QStringList{"X", "IPA", "", "SPP"} << "1" << "Pilih Jenis Pembayaran" << ""
                                 << qint64(0);
        QTest::newRow("no item") << QStringList{"X", "IPA", "SPP", ""} << "1" << "Pilih Uraian Pembayaran" << ""
                                 << qint64(0);
        // The item differs from the one in "set already", so the negative amount is the only thing
        // to refuse.
        QTest::newRow("negative") << QStringList{"X", "IPA", "SPP", "Try Out"} << "-5000"
                                  << "Besar tidak boleh kurang dari nol" << "" << qint64(0);
        // The amount differs from nothing that matters: level, major, type and item alone decide
        // whether a setting is a duplicate.
        QTest::newRow("set already") << QStringList{"X", "IPA", "SPP", "SPP"} << "1" << ""
                                     << "Setting pembayaran sudah ada" << qint64(0);
    }
    void feeSetting()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QString, amount);
        QFETCH(QString, warning);
        QFETCH(QString, error);
        QFETCH(qint64, stored);
        Fixture f;
        auto w = f.open<Tfspembayaran>();
        const qint64 before = count("select count(*) from tspembayaran");
        w->add();
        QCOMPARE(QApplication::focusWidget(), w->levelBox);
        // In the order of the names in "chosen", so one index serves both.
        LookupBox *boxes[] = {w->levelBox, w->majorBox, w->typeBox, w->itemBox};
        for (int i = 0; i < 4; ++i)
            choose(boxes[i], chosen[i]);
        typeAmount(w->amountEdit, amount);
        w->save();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(Messages::shownTexts(Messages::Kind::Error), error.isEmpty() ? QStringList() : QStringList{error});
        const bool saved = warning.isEmpty() && error.isEmpty();
        // Counts the table itself, so a row stored despite a refusal is noticed even if the window
        // does not list it.
        QCOMPARE(count("select count(*) from tspembayaran"), before + (saved ? 1 : 0));
        if (!saved) {
            QCOMPARE(w->viewState(), MasterDataWindow::ViewState::Editing);
            // A refusal keeps the boxes as they were chosen, including one left blank.
            QCOMPARE(w->itemBox->currentText(), chosen[3]);
            return;
        }
        QCOMPARE(w->viewState(), MasterDataWindow::ViewState::Browsing);
        // The highest key is the row just added. Left joins keep it in the result when a setting
        // has no major; its name then reads as an empty text, which is what "chosen" holds.
        const RowSet row = Connection::instance().query(
            "select s.kode, s.kodesekolah, s.kodethnpelajaran, s.besar, s.ispembayaran, l.kelas, "
            "j.jurusan, t.jenispembayaran, u.uraianpembayaran from tspembayaran s "
            "left join tmkelas l on l.kode = s.kodekelas left join tmjurusan j on j.kode = s.kodejurusan "
            "left join tmjenispembayaran t on t.kode = s.kodejenispembayaran "
            "left join tmuraianpembayaran u on u.kode = s.kodeuraianpembayaran order by s.kode desc limit 1");
        QCOMPARE(row.value(0, "kodesekolah").toLongLong(), f.school());
        QCOMPARE(row.value(0, "kodethnpelajaran").toLongLong(), f.year());
        QVERIFY(row.value(0, "ispembayaran").toBool());
        QCOMPARE(Money::fromVariant(row.value(0, "besar")), Money::rupiah(stored));
        // The outer parentheses keep the commas within the braces from being taken as separators
        // of the macro's arguments.
        QCOMPARE((QStringList{row.value(0, "kelas").toString(), row.value(0, "jurusan").toString(),
                              row.value(0, "jenispembayaran").toString(),
                              row.value(0, "uraianpembayaran").toString()}),
                 chosen);
        // The new setting must be in the window's list too, without opening it again.
        QVERIFY(w->rows->locate(QStringLiteral("kode"), row.value(0, "kode")));
    }

    // The amount box groups the digits as they are typed; a text with
    // letters stays as typed and is no amount.
    void amountShownWithSeparators_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("isAmount");
        QTest::newRow("millions") << "1250000" << "1.250.000" << qint64(1250000) << true;
        QTest::newRow("thousands") << "75000" << "75.000" << qint64(75000) << true;
        // value() gives 0 here just as for an empty box; only amount(), which is then without a
        // value, tells the two apart.
        QTest::newRow("letters kept") << "12a3" << "12a3" << qint64(0) << false;
        QTest::newRow("minus") << "-5000" << "-5.000" << qint64(-5000) << true;
        // An empty box counts as the amount 0, which is why a setting can be saved without typing
        // one.
        QTest::newRow("empty") << "" << "" << qint64(0) << true;
    }
    void amountShownWithSeparators()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(qint64, value);
        QFETCH(bool, isAmount);
        // Used on its own, without window or database, as the grouping belongs to the box itself.
        MoneyEdit box;
        typeAmount(&box, typed);
        QCOMPARE(box.text(), shown);
        QCOMPARE(box.value(), Money::rupiah(value));
        QCOMPARE(box.amount().has_value(), isAmount);
    }

    // "Edit" changes the amount and keeps the rest; "Hapus" deletes the setting.
    void changeThenDelete()
    {
        Fixture f;
        auto w = f.open<Tfspembayaran>();
        // The key is kept because a row's position may change when the list is read again after
        // saving.
        const qint64 kode = w->rows->valueAt(0, QStringLiteral("kode")).toLongLong();
        // Reads the setting afresh from the server at each call, so the same lambda serves before
        // and after the change.
        auto row = [kode] {
            return Connection::instance()
                .query("select kodekelas, kodejurusan, kodejenispembayaran, kodeuraianpembayaran, besar "
                       "from tspembayaran where kode = $1", {kode});
        };
        const RowSet before = row();
        w->rows->setCurrentRow(0);
        w->edit();
        typeAmount(w->amountEdit, QStringLiteral("300000"));
        w->save();
        QVERIFY(Messages::shown().isEmpty());
        const RowSet after = row();
        QCOMPARE(Money::fromVariant(after.value(0, "besar")), Money::rupiah(300000));
        // Changing the amount must not move the setting to another level, major, type or item.
        for (const char *field : {"kodekelas", "kodejurusan", "kodejenispembayaran", "kodeuraianpembayaran"})
            QCOMPARE(after.value(0, field), before.value(0, field));

        // remove() works on the current row, so the setting is made current again after the save.
        QVERIFY(w->rows->locate(QStringLiteral("kode"), kode));
        w->remove();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Confirmation), QStringList{"Anda Ingin Hapus Data?"});
        // The setting must be gone from the table, and then from the window's list as well.
        QCOMPARE(count("select count(*) from tspembayaran where kode = $1", {kode}), 0);
        QVERIFY(!w->rows->locate(QStringLiteral("kode"), kode));
    }

    // A changed amount whose outcome the server tells only late (told
    // stored by hand: the setting has no witness row): the list shows the
    // amount stored, not the old one, and the edit is closed; while another
    // setting is being changed by then, that edit and the list stay.
    void amountStoredLater_data()
    {
        QTest::addColumn<bool>("movedOn");
        QTest::newRow("edit still open") << false;
        QTest::newRow("another setting changed meanwhile") << true;
    }
    void amountStoredLater()
    {
        QFETCH(bool, movedOn);
        Fixture f;
        auto w = f.open<Tfspembayaran>();
        // The second data row goes on to edit row 1, so two settings are needed.
        QVERIFY(w->rows->recordCount() >= 2);
        const qint64 kode = w->rows->valueAt(0, QStringLiteral("kode")).toLongLong();
        const Money old = Money::fromVariant(w->rows->valueAt(0, QStringLiteral("besar")));
        // If the amount were 300000 already, an unchanged list could not be told from an updated
        // one.
        QVERIFY(old != Money::rupiah(300000));
        // Builds the description expected in the late message: the names that are not empty, in
        // this order, then the new amount. A setting without a major is thus named without a gap.
        QStringList named;
        for (const char *field : {"kelas", "jurusan", "jenispembayaran", "uraianpembayaran"})
            if (const QString name = w->rows->valueAt(0, QString::fromLatin1(field)).toString(); !name.isEmpty())
                named << name;
        named << QStringLiteral("Rp. 300.000");

        // Must be in place before save(), whose outcome it holds back until tellStored().
        StoredLater later(f.db);
        w->rows->setCurrentRow(0);
        w->edit();
        typeAmount(w->amountEdit, QStringLiteral("300000"));
        w->save();
        QVERIFY(later.isWaiting());
        // While the outcome is unknown the edit stays open and is not treated as saved.
        QCOMPARE(w->viewState(), MasterDataWindow::ViewState::Editing);
        // Leaves the first setting and starts changing the second before the answer arrives; its
        // typed 50000 is what must survive.
        if (movedOn) {
            w->cancelEdit();
            w->rows->setCurrentRow(1);
            w->edit();
            typeAmount(w->amountEdit, QStringLiteral("50000"));
        }
        // Drops what was shown while waiting, so only the late message is compared below.
        Messages::clearShown();
        QVERIFY(later.tellStored());

        QCOMPARE(Messages::shownTexts(Messages::Kind::Information),
                 QStringList{QStringLiteral("Setting Pembayaran, ") + named.join(QStringLiteral(", "))
                             + QStringLiteral(": koneksi ke server sempat terputus saat menyimpan; data tersimpan.")});
        QCOMPARE(count("select count(*) from tspembayaran where kode = $1 and besar = 300000", {kode}), 1);
        // Goes back to the first setting, since the other case left row 1 current; value() below
        // reads the current row.
        QVERIFY(w->rows->locate(QStringLiteral("kode"), kode));
        if (movedOn) {
            QCOMPARE(w->viewState(), MasterDataWindow::ViewState::Editing);
            QCOMPARE(w->amountEdit->text(), QStringLiteral("50.000"));
            // The server already holds 300000, but the list keeps the old amount, as it is not
            // refreshed under an edit in progress.
            QCOMPARE(Money::fromVariant(w->rows->value(QStringLiteral("besar"))), old);
            return;
        }
        QCOMPARE(w->viewState(), MasterDataWindow::ViewState::Browsing);
        // With no other edit in the way, the late answer closes the edit and brings the stored
        // amount into the list.
        QCOMPARE(Money::fromVariant(w->rows->value(QStringLiteral("besar"))), Money::rupiah(300000));
    }
};

QTEST_MAIN(TestPaymentSetup)
#include "test_paymentsetup.moc"
