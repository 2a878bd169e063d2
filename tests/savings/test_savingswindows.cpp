// The savings windows on the demo school, driven as a clerk would: the
// counter (deposit, withdrawal, "Baru", the receipt), the statement against
// the balance, the balance recap against its students' balances, and the
// report's class filter.
#include "../reports/reportfixture.h"
#include "childnamed.h"
#include "heldcommit.h"
#include "tests/records/studentfixture.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/modal.h"
#include "kit/moneyedit.h"
#include "kit/report/report.h"
#include "kit/unresolvedsaves.h"
#include "savings/movementdialog.h"
#include "savings/ukredittabungan.h"
#include "kit/studentpanel.h"
#include "savings/ulaporantabungan.h"
#include "savings/urekapsaldo.h"
#include "savings/urekaptabungan.h"
#include "savings/utabungansiswa.h"
#include "kit/daterange.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportFixture;

namespace {

// Runs a statement on the program's shared connection, so a change made here can be read back by
// the windows under test. The inserts, updates and deletes mostly end in "returning kode", which
// makes them yield a row set just as a select does.
RowSet sql(const QString &text, const QVariantList &params = {})
{
    return Connection::instance().query(text, params);
}

// Adds savings lookups to the student fixture. The balance is read from the database rather than
// from a window, so a test can hold what a window shows against what is stored. A null balance
// converts to 0, which is what a student without movements is expected to have.
struct Fixture : StudentFixture {
    qint64 balance(qint64 student) const
    {
        return qint64(sql("select saldo from qrsaldotabungan where kodesiswa = $1", {student}).scalar().toDouble());
    }

    // An active placement of this year without savings (the nth found):
    // its barcode and student.
    std::pair<QString, qint64> saver(int nth = 0)
    {
        // The "not exists" clause makes the student start from a zero balance, so expected amounts
        // can be written as plain numbers. Ordering by p.kode fixes which student the nth is.
        // Since having savings excludes a student, the same call after a deposit finds somebody
        // else: take every student a test needs before posting anything.
        const RowSet r = sql("select s.barcode, s.kode from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                             "where p.kodesekolah = $1 and p.kodethnpelajaran = $2 and p.isaktif "
                             "and not exists (select 1 from ttabungan t where t.kodesiswa = s.kode) "
                             "order by p.kode limit 1 offset $3",
                             {context.session().school, context.session().year, nth});
        return {r.value(0, 0).toString(), r.value(0, 1).toLongLong()};
    }
};

// Answers the next dialog with an amount (and a note), pressing "Post".
void postWith(Fixture &f, qint64 amount, const QString &note = QString(), bool *stayedOpen = nullptr)
{
    // The lambda copies amount, note and the stayedOpen pointer, because it runs later, when a
    // button opens the dialog, and postWith has returned by then. The bool behind stayedOpen must
    // therefore outlive that click. The handler stays in f.drive until another replaces it. What
    // it returns stands for the dialog's result: a refused post leaves result() short of Accepted,
    // so the window is told Rejected.
    f.drive = [=](QDialog *d) {
        auto *dialog = qobject_cast<MovementDialog *>(d);
        childNamed<MoneyEdit>(dialog, "cxCurrencyEdit1")->setValue(Money::rupiah(amount));
        if (auto *noteEdit = dialog->findChild<QPlainTextEdit *>("cxMemo1"))   // withdrawals only
            noteEdit->setPlainText(note);
        childNamed<QPushButton>(dialog, "btnhapus")->click();
        // A post that succeeds accepts the dialog, which also hides it. Still visible and not
        // accepted therefore means that the dialog refused the amount and is waiting for another.
        if (stayedOpen)
            *stayedOpen = d->isVisible() && d->result() != QDialog::Accepted;
        return d->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
}

// The first character the box shows as painted: 0 when its text shows from the start.
int firstShown(QLineEdit *box)
{
    // QLineEdit works out its horizontal scroll while painting, so grab() forces a paint before
    // the position is asked for. Without it the answer could come from the scroll of an earlier
    // text or width. The point lies 5 pixels in from the left edge at half height, on the first
    // visible character.
    box->grab();
    return box->cursorPositionAt(QPoint(5, box->height() / 2));
}

// Whether the box shows its whole text: with its end in view, the start still is.
bool showsWhole(QLineEdit *box)
{
    // Moving the caret to the end makes a text that is too wide scroll left, so the first visible
    // character is no longer number 0; a text that fits does not scroll and still gives 0. The
    // caret is put back afterwards, but a selection is not. Check the box's own starting position
    // before calling this, since it moves the view.
    const int at = box->cursorPosition();
    box->end(false);
    const bool whole = firstShown(box) == 0;
    box->setCursorPosition(at);
    return whole;
}

// The window's printout lays out from its list with every name it uses bound.
void checkPrintout(Report *report)
{
    // QVERIFY returns from this helper only: after a failure the calling test is marked failed but
    // runs on. The warnings are read after prepare(), because laying out the report is what brings
    // up names that are not bound.
    QVERIFY(report->isLoaded());
    QVERIFY(report->prepare());
    QVERIFY2(report->warnings().isEmpty(), qPrintable(report->warnings().join(", ")));
}

} // namespace

// Drives the savings windows through their own widgets and checks both the widgets and the
// database. Each test builds its Fixture before its window, so the window is destroyed first and
// never outlives the context it was given. FormShow() is called by hand, f.drive answers the
// dialogs a click opens, and windows that load in the background need BackgroundLoad::waitAll()
// before their lists are read.
class TestSavingsWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    // The amount as pasted: "Rp 150.000,00" deposits 150,000, never
    // 15,000,000; "1e20" is refused naming the box and writes nothing.
    void depositReadAsTyped()
    {
        Fixture f;
        const auto [barcode, student] = f.saver();
        Tftabungansiswa w(f.context);
        w.FormShow();
        w.studentPanel->barcodeEdit->setText(barcode);
        QTest::keyClick(w.studentPanel->barcodeEdit, Qt::Key_Return);
        w.dateEdit->setDate(QDate(2027, 2, 8));
        QStringList warnings;
        // The refused text goes first, while the balance is still 0, so any stored movement would
        // show. Clearing the messages on each pass keeps the first warning from being collected
        // twice. The list compared after the loop has exactly one entry, which also proves that
        // the valid amount raised no warning.
        for (const QString &typed : {QStringLiteral("1e20"), QStringLiteral("Rp 150.000,00")}) {
            Messages::clearShown();
            f.drive = [typed](QDialog *d) {
                auto *dialog = qobject_cast<MovementDialog *>(d);
                // setText() is used instead of setValue() because the reading of the text is what
                // is tested. In "Rp 150.000,00" the dot groups thousands and the comma starts the
                // decimals; merely dropping the punctuation would leave 15000000, a hundred times
                // too much.
                childNamed<MoneyEdit>(dialog, "cxCurrencyEdit1")->setText(typed);
                childNamed<QPushButton>(dialog, "btnhapus")->click();
                return d->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
            };
            w.depositButton->click();
            warnings << Messages::shownTexts(Messages::Kind::Warning);
            if (typed == QLatin1String("1e20"))
                QCOMPARE(f.balance(student), qint64(0));
        }
        QCOMPARE(warnings, QStringList{"Isi Sebesar dengan angka yang benar"});
        QCOMPARE(f.balance(student), qint64(150000));
    }

    // A withdrawal's "Keterangan" is left by Tab for "Sebesar", typing no
    // tab; entered back by Backtab, the caret is at the end of the note.
    void withdrawalNoteFromTheKeyboard()
    {
        Fixture f;
        Tfkredittabungan d(f.context);
        d.show();
        // QApplication::focusWidget() is null unless a window of the program is active, so the
        // dialog has to be activated, and waited for, before the focus checks below mean anything.
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto *note = childNamed<QPlainTextEdit>(&d, "cxMemo1");
        note->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(note, QStringLiteral("Biaya study tour"));
        QTest::keyClick(note, Qt::Key_Tab);
        QCOMPARE(note->toPlainText(), QStringLiteral("Biaya study tour"));
        auto *amount = childNamed<MoneyEdit>(&d, "cxCurrencyEdit1");
        QCOMPARE(QApplication::focusWidget(), amount);
        // Typing left the caret at the end already. It is moved to the start first, so that
        // finding it at the end after Backtab shows that entering the box put it there.
        note->moveCursor(QTextCursor::Start);
        QTest::keyClick(amount, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), note);
        QVERIFY(note->textCursor().atEnd());
    }

    // Deposit, withdrawal within the balance, one above it, then the receipt.
    void counterRecordsAndPrints()
    {
        Fixture f;
        const auto [barcode, student] = f.saver();
        Tftabungansiswa w(f.context);
        w.FormShow();
        QVERIFY(!w.cancelButton->isEnabled());
        w.studentPanel->barcodeEdit->setText(barcode);
        QTest::keyClick(w.studentPanel->barcodeEdit, Qt::Key_Return);
        QCOMPARE(w.studentPanel->student(), student);
        QCOMPARE(w.balanceEdit->text(), "0");

        const QDate day(2027, 2, 8);
        w.dateEdit->setDate(day);
        postWith(f, 150000);
        w.depositButton->click();
        // The number is the kind (1 for a deposit, 2 for a withdrawal), the student's key, the
        // date as ddMMyy and a sequence number. For a student with key 57, the first deposit on 8
        // February 2027 gives 1, 57, 080227 and 1, that is 1570802271.
        QCOMPARE(w.nota(), QStringLiteral("1%1%2").arg(student).arg("0802271"));
        QCOMPARE(w.movements->recordCount(), 1);
        QCOMPARE(w.balanceEdit->text(), "150.000");
        // An older movement stored under the same number is not this one's:
        // the list reads the movement by its key.
        sql("insert into ttabungan (kodesiswa, tgl, ke, nota, ket, debet, isdebet) "
            "values ($1, '2127-02-08', 1, $2, 'Debet', 100000, true) returning kode",
            {student, w.nota()});
        QTest::keyClick(w.studentPanel->barcodeEdit, Qt::Key_Return);
        QCOMPARE(w.movements->recordCount(), 1);
        QCOMPARE(w.movements->valueAt(0, "besar").toDouble(), 150000.0);
        // The extra row has to go before the withdrawals. Left in place, its 100000 would raise
        // the balance to 250000, and the withdrawal of 150001 that must be refused would fit.
        sql("delete from ttabungan where kodesiswa = $1 and tgl = '2127-02-08' returning kode", {student});

        // One rupiah above the balance tests the limit itself. The button's click returns after
        // the handler has run, so stayedOpen is already set when it is checked.
        bool stayedOpen = false;
        postWith(f, 150001, QStringLiteral("Beli buku"), &stayedOpen);
        w.withdrawButton->click();
        QVERIFY(stayedOpen);
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning),
                 QStringList{"Saldo Tabungan Tidak Cukup, Saldo : Rp. 150.000"});
        QCOMPARE(f.balance(student), 150000);

        postWith(f, 40000, QStringLiteral("Beli buku"));
        w.withdrawButton->click();
        // The withdrawal ends in sequence 1 although a deposit was made on the same day: the two
        // kinds are counted separately, and the leading 2 keeps the numbers apart. The balance
        // becomes 150000 - 40000 = 110000.
        const QString nota = QStringLiteral("2%1%2").arg(student).arg("0802271");
        QCOMPARE(w.nota(), nota);
        QCOMPARE(w.balanceEdit->text(), "110.000");
        QCOMPARE(w.grid->cellText(0, "ket"), "Beli buku");

        QTemporaryDir dir;
        const QString pdf = dir.filePath("kwitansi.pdf");
        QString error;
        QVERIFY2(w.receipt->exportPdf(pdf, &error), qPrintable(error));
        QVERIFY2(w.receipt->warnings().isEmpty(), qPrintable(w.receipt->warnings().join(", ")));
        // A PDF measures in points, 72 to the inch: 100 / 25.4 * 72 = 283.46, which the page size
        // reports as 283.
        QVERIFY2(pdfInfo(pdf).contains("Page size:       283 x"), qPrintable(pdfInfo(pdf)));   // 100 mm
        const QString text = pdfText(pdf, 1);
        const QString name = sql("select nama from tsiswa where kode = $1", {student}).scalar().toString();
        QVERIFY2(text.contains("Kwitansi Pembayaran"), qPrintable(text));
        QVERIFY(text.contains(nota));
        // The spacing between extracted columns is not fixed, hence \s+ between the label, the
        // colon and the value. The name comes from the database and is escaped, so a dot or
        // bracket in it is matched literally.
        QVERIFY(text.contains(QRegularExpression("Nama\\s+:\\s+" + QRegularExpression::escape(name))));
        QVERIFY(text.contains(QRegularExpression("Tanggal\\s+:\\s+08/02/2027")));
        QVERIFY(text.contains(QRegularExpression("\\b1\\s+Beli buku\\s+40.000")));
        QVERIFY(text.contains(QRegularExpression("Total\\s+40.000")));
        QVERIFY(text.contains("08 Februari 2027"));
        QVERIFY(text.contains(QRegularExpression("Petugas\\s+Kasir Uji")));
    }

    // "Baru" forgets the student, whatever barcode a real student has, and a
    // movement without a student is refused before any dialog.
    void newClearsTheStudent()
    {
        Fixture f;
        const auto [barcode, student] = f.saver();
        // "xx" is made the barcode of a real student. If "Baru" cleared the panel by searching for
        // some made-up code, a code such as this one would bring a student back; the panel must
        // end with student 0 whatever barcodes exist.
        sql("update tsiswa set barcode = 'xx' where kode = $1 returning kode", {student});
        Tftabungansiswa w(f.context);
        w.FormShow();
        w.studentPanel->barcodeEdit->setText("xx");
        QTest::keyClick(w.studentPanel->barcodeEdit, Qt::Key_Return);
        QCOMPARE(w.studentPanel->student(), student);
        w.newMovementButton->click();
        QCOMPARE(w.studentPanel->student(), 0);
        QVERIFY(w.studentPanel->nameEdit->text().isEmpty());
        QVERIFY(w.balanceEdit->text().isEmpty());
        QCOMPARE(w.movements->recordCount(), 0);

        int dialogs = 0;
        // The handler counts any dialog that opens, so a count of 0 shows that the refusal came
        // before the amount was asked for, not from within the dialog.
        f.drive = [&](QDialog *) { ++dialogs; return int(QDialog::Rejected); };
        w.depositButton->click();
        QCOMPARE(dialogs, 0);
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), QStringList{"Siswa Belum Dipilih"});
        QCOMPARE(f.count("select count(*) from ttabungan where kodesiswa = 0 or kodesiswa is null"), 0);
    }

    // Over a range covering all of a student's movements, deposits less
    // withdrawals on the statement are the balance, receipts paid from
    // savings included; after "Baru" nothing is listed.
    void statementAddsUpToTheBalance()
    {
        Fixture f;
        // Picks an active student who has a printed receipt with kodemelalui 2, so that the
        // statement has a payment line to show. The check for "Pembayaran Nota" below makes sure
        // it is really there; without it the sums could agree for a student who never paid this
        // way.
        const RowSet r = sql("select s.barcode, s.kode from tmtransaksi h join tperiode p on p.kode = h.kodeperiode "
                             "join tsiswa s on s.kode = p.kodesiswa where h.kodesekolah = $1 and h.isprint "
                             "and h.kodemelalui = 2 and p.isaktif and p.kodethnpelajaran = $2 "
                             "order by h.kode limit 1",
                             {f.context.session().school, f.context.session().year});
        QCOMPARE(r.rowCount(), 1);
        const QString barcode = r.value(0, 0).toString();
        const qint64 student = r.value(0, 1).toLongLong();
        Tfrekaptabungan w(f.context);
        w.FormShow();
        w.dateRange->cxDateEdit1->setDate(QDate(2000, 1, 1));
        w.dateRange->cxDateEdit2->setDate(QDate(2099, 12, 31));
        w.studentPanel->barcodeEdit->setText(barcode);
        QTest::keyClick(w.studentPanel->barcodeEdit, Qt::Key_Return);
        QVERIFY(BackgroundLoad::waitAll(&w));
        QCOMPARE(w.studentPanel->student(), student);
        bool paymentListed = false;
        for (int i = 0; i < w.list->recordCount(); ++i)
            paymentListed |= w.list->valueAt(i, "ket").toString().startsWith("Pembayaran Nota");
        QVERIFY(paymentListed);
        // The stored balance has no date limit, so the two agree only while the range set above
        // spans all the student's movements. Narrowing the dates would drop rows from the sums but
        // not from the balance.
        const qint64 net = (w.list->sum("debet") - w.list->sum("kredit")).rupiah();
        QCOMPARE(net, f.balance(student));
        checkPrintout(w.report);

        // In this window btnsimpan is the "Baru" button and empties the list. In the balance recap
        // a button of the same name loads the list, so the object name alone does not tell what a
        // click does.
        w.findChild<QPushButton *>("btnsimpan")->click();
        QVERIFY(BackgroundLoad::waitAll(&w));
        QCOMPARE(w.list->recordCount(), 0);
        QVERIFY(w.studentPanel->barcodeEdit->text().isEmpty());
    }

    // "Rekap Tabungan" in its tab on a 1366x768 laptop and a 1600x1000
    // screen: the student panel takes the width the dates leave, so a name
    // of 75 characters and an address of two lines show whole; a name too
    // wide for its box (and a longer address) shows from its start, whole as
    // the box's tooltip.
    void statementShowsTheStudent_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("whole");
        const QString name = QStringLiteral("Raden Roro Ayu Kusumawardhani Anindyaswari Prameswari Setyaningsih Putriani");
        const QString address = QStringLiteral("Jl. Raya Cihampelas Gang Sukamaju III No. 145 RT 002 RW 005 "
                                               "Kelurahan Cipaganti Kecamatan Coblong Kota Bandung");
        // As long as the ordinary name, 75 characters, but made of a very wide letter: the rows
        // differ in painted width, not in length. The longer address joins four copies of the
        // address, more lines than the box can show at once.
        const QString wide = QString(75, QLatin1Char('W'));
        const QString longer = QStringList(4, address).join(QStringLiteral(", "));
        const QSize laptop(1366 - 261, 600), screen(1600 - 261, 830);
        QTest::newRow("laptop") << laptop << name << address << true;
        QTest::newRow("screen") << screen << name << address << true;
        QTest::newRow("laptop, too wide") << laptop << wide << longer << false;
        QTest::newRow("screen, too wide") << screen << wide << longer << false;
    }
    void statementShowsTheStudent()
    {
        QFETCH(QSize, size);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(bool, whole);
        QCOMPARE(name.size(), 75);
        Fixture f;
        const auto [barcode, student] = f.saver();
        sql("update tsiswa set nama = $1, alamat = $2 where kode = $3", {name, address, student});
        Tfrekaptabungan w(f.context);
        // The window gets its size and is exposed before the student is searched, so the boxes
        // have their laid-out widths when the texts arrive. Whether a text fits, and so whether it
        // needs a tooltip, depends on those widths.
        w.resize(size);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.FormShow();
        StudentPanel *panel = w.studentPanel;
        panel->barcodeEdit->setText(barcode);
        QTest::keyClick(panel->barcodeEdit, Qt::Key_Return);
        QVERIFY(BackgroundLoad::waitAll(&w));
        QCOMPARE(panel->student(), student);

        for (QLineEdit *box : {panel->studentNumberEdit, panel->nisnEdit, panel->nameEdit, panel->classEdit,
                               panel->guardianPhoneEdit}) {
            const QString what = box->objectName() + ": " + box->text();
            QVERIFY2(!box->text().isEmpty(), qPrintable(what));
            // This check must come before showsWhole(), which scrolls the box to the end of its
            // text.
            QVERIFY2(firstShown(box) == 0, qPrintable(what));
            const bool boxWhole = showsWhole(box);
            // Only the name may be cut, and only in the "too wide" rows. There whole is false, so
            // the name box expects false || false = false, while the class box, being another box,
            // expects true. A box that shows everything has no tooltip; a cut one carries its full
            // text.
            QVERIFY2(boxWhole == (whole || box != panel->nameEdit), qPrintable(what));
            QCOMPARE(box->toolTip(), boxWhole ? QString() : box->text());
        }
        QPlainTextEdit *addressBox = panel->addressEdit;
        QCOMPARE(addressBox->verticalScrollBar()->value(), 0);
        // A scroll bar whose maximum is 0 has nothing to scroll, meaning that all lines of the
        // address fit. The value 0 checked before it means that the view starts at the first line.
        QCOMPARE(addressBox->verticalScrollBar()->maximum() == 0, whole);
        QCOMPARE(addressBox->toolTip(), whole ? QString() : address);
    }

    // The recap of a class adds up to its students' balances.
    void recapOfAClass()
    {
        Fixture f;
        const qint64 klass = f.count("select min(p.kodeskelas) from tperiode p join ttabungan t on "
                                    "t.kodesiswa = p.kodesiswa where p.kodesekolah = $1 and p.kodethnpelajaran = $2",
                                    {f.context.session().school, f.context.session().year});
        const qint64 expected = f.count("select sum(q.saldo)::bigint from tperiode p join qrsaldotabungan q "
                                       "on q.kodesiswa = p.kodesiswa where p.kodeskelas = $1 "
                                       "and p.kodethnpelajaran = $2",
                                       {klass, f.context.session().year});
        // Without this a class whose balances come to nothing would let an empty recap pass, as 0
        // would equal 0.
        QVERIFY(expected > 0);
        Tfrekapsaldo w(f.context);
        w.FormShow();
        QCOMPARE(w.list->recordCount(), 0);
        w.classBox->setKeyValue(klass);
        w.findChild<QPushButton *>("btnsimpan")->click();
        QVERIFY(BackgroundLoad::waitAll(&w));
        QVERIFY(w.list->recordCount() > 0);
        QCOMPARE(w.list->sum("saldo").rupiah(), expected);
        checkPrintout(w.report);
    }

    // The class filter lists the class's movements with the class name of
    // this school, and never another school's.
    void reportByClass()
    {
        Fixture f;
        const qint64 school = f.context.session().school;
        const RowSet r = sql("select p.kodeskelas, p.kodesiswa from tperiode p join ttabungan t on "
                             "t.kodesiswa = p.kodesiswa where p.kodesekolah = $1 and p.kodethnpelajaran = $2 "
                             "order by p.kode limit 1", {school, f.context.session().year});
        const qint64 klass = r.value(0, 0).toLongLong();
        // The "in" subquery counts each movement once, however many placements its student has in
        // the class. With a join, a student with two placements and three movements would count as
        // six.
        const qint64 expected = f.count("select count(*) from qrlaporantabungan where kodesekolah = $1 and "
                                       "kodesiswa in (select kodesiswa from tperiode where kodeskelas = $2)",
                                       {school, klass});
        Tflaporantabungan w(f.context);
        w.FormShow();
        QVERIFY(BackgroundLoad::waitAll(&w));
        w.dateRange->cxDateEdit1->setDate(QDate(2000, 1, 1));
        w.dateRange->cxDateEdit2->setDate(QDate(2099, 12, 31));
        // This handler stays set for the whole test, so the second click on btnedit further down
        // filters by the same class again. It holds klass by reference, which is fine while both
        // live in this function.
        f.drive = [&](QDialog *d) {
            auto *box = d->findChild<LookupBox *>("cxLookupComboBox1");
            box->setKeyValue(klass);
            d->findChild<QPushButton *>("RzBitBtn3")->click();
            return d->result();
        };
        w.findChild<QPushButton *>("btnedit")->click();
        QVERIFY(BackgroundLoad::waitAll(&w));
        QCOMPARE(qint64(w.list->recordCount()), expected);
        QVERIFY(expected > 0);
        for (int i = 0; i < w.list->recordCount(); ++i)
            QVERIFY(!w.list->valueAt(i, "skelas").toString().isEmpty());
        // A placement of the same student in another school, newer than
        // this school's, never names the class shown here.
        const qint64 student = r.value(0, 1).toLongLong();
        // The class name is noted before the foreign placement exists, to have something to
        // compare with after the reload.
        QString ownClass;
        for (int i = 0; i < w.list->recordCount(); ++i)
            if (w.list->valueAt(i, "kodesiswa").toLongLong() == student)
                ownClass = w.list->valueAt(i, "skelas").toString();
        QVERIFY(!ownClass.isEmpty());
        // Builds the other school from the top down, each insert handing its new key to the next:
        // school, level, class, placement. The placement has the same student and year and is
        // active too, so the school is what must keep it out of the list.
        const qint64 other = f.count("insert into tmsekolah (kodeyayasan, sekolah, idproduct) select kodeyayasan, "
                                     "'SMA Lain', 'LAIN' from tmsekolah where kode = $1 returning kode", {school});
        const qint64 level = f.count("insert into tmkelas (kodesekolah, kelas) values ($1, 'KELAS LAIN') "
                                     "returning kode", {other});
        const qint64 otherClass = f.count("insert into tskelas (kodesekolah, kodekelas) values ($1, $2) "
                                          "returning kode", {other, level});
        f.count("insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif) "
                "values ($1, $2, $3, $4, true) returning kode",
                {other, f.context.session().year, student, otherClass});
        w.findChild<QPushButton *>("btnedit")->click();
        QVERIFY(BackgroundLoad::waitAll(&w));
        for (int i = 0; i < w.list->recordCount(); ++i)
            if (w.list->valueAt(i, "kodesiswa").toLongLong() == student)
                QCOMPARE(w.list->valueAt(i, "skelas").toString(), ownClass);
        w.findChild<QPushButton *>("RzBitBtn1")->click();   // loads the signer; the preview opens
        checkPrintout(w.report);
        for (QWidget *preview : QApplication::topLevelWidgets())
            if (preview->objectName() == "frxPreview")
                preview->close();
    }

    // A deposit whose outcome the server tells only after the deadline: the
    // dialog still open closes as after a post with the movement stored;
    // closed meanwhile, the counter lists it itself, with the balance, while
    // it still shows that student. Another student shown keeps their list,
    // found again too; the movement is listed, with its receipt, at the next
    // search that finds its own student, found by key: another clerk's
    // movement of the same amount at the number proposed is not it. The
    // message names the movement and the student.
    void movementStoredLater_data()
    {
        // A row with otherStudent set needs closed as well: the other student is scanned only in
        // the closed branch, while the checks at the end expect that student whenever otherStudent
        // is true.
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("otherStudent");
        QTest::addColumn<bool>("otherClerk");
        QTest::newRow("dialog still open") << false << false << false;
        QTest::newRow("dialog closed") << true << false << false;
        QTest::newRow("dialog closed, another student shown") << true << true << false;
        QTest::newRow("another student shown, another clerk took the number") << true << true << true;
    }
    void movementStoredLater()
    {
        QFETCH(bool, closed);
        QFETCH(bool, otherStudent);
        QFETCH(bool, otherClerk);
        Fixture f;
        const auto [barcode, student] = f.saver();
        const auto [otherBarcode, other] = f.saver(1);
        QVERIFY(other != 0 && other != student);
        Tftabungansiswa w(f.context);
        w.FormShow();
        const auto scan = [&w](const QString &typed) {
            w.studentPanel->barcodeEdit->setText(typed);
            QTest::keyClick(w.studentPanel->barcodeEdit, Qt::Key_Return);
        };
        scan(barcode);
        QCOMPARE(w.studentPanel->student(), student);
        const QString name = w.studentPanel->current()->row.value("nama").toString();
        // Read before the dialog opens and for the date the counter shows, so it is the number the
        // dialog will propose. Nothing is stored for this student yet.
        const QString proposed = SavingsStore(Connection::instance(), f.context.session())
                                     .proposal(student, w.dateEdit->date(), SavingsKind::Deposit)
                                     .nota;
        const qint64 school = f.context.session().school;
        const qint64 clerk = f.context.session().user;
        qint64 otherKode = 0;
        // Keeps the outcome of the counter's save unknown until release() is called. The test
        // chooses that moment: inside the handler while the dialog is open, or after it has
        // closed.
        HeldCommit held(f.db);
        bool unknown = false, told = false;
        SavedMovement handed;
        f.drive = [&](QDialog *d) {
            auto *dialog = qobject_cast<MovementDialog *>(d);
            if (otherClerk) {
                // Another clerk's deposit takes the number shown here first.
                Connection desk(f.db.params());
                // The second clerk saves over a separate connection and under another user's key.
                // The amount is the same on purpose: amount and number cannot tell the two
                // deposits apart, so the row's key has to.
                const qint64 otherUser = f.count("select min(kode) from tuser where kodesekolah = $1 "
                                                 "and kode <> $2", {school, clerk});
                otherKode = SavingsStore(desk, school, otherUser)
                                .save({SavingsKind::Deposit, student, w.dateEdit->date(), Money::rupiah(125000), {}})
                                .kode;
            }
            childNamed<MoneyEdit>(dialog, "cxCurrencyEdit1")->setValue(Money::rupiah(125000));
            childNamed<QPushButton>(dialog, "btnhapus")->click();
            unknown = UnresolvedSaves::instance().isWaiting(Connection::instance());
            // The wait runs the event loop, which lets the open dialog learn the outcome and
            // finish by itself. saved() is copied inside the handler because the dialog is not
            // available once the click has returned.
            if (!closed) {
                held.release();
                told = QTest::qWaitFor([] { return !UnresolvedSaves::instance().isWaiting(); }, 20000);
                handed = dialog->saved();
            }
            return d->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        Messages::clearShown();
        w.depositButton->click();
        QVERIFY(unknown);
        QVERIFY(closed || told);
        if (closed) {
            QCOMPARE(w.movements->recordCount(), 0);
            if (otherStudent) {
                // The other student is scanned before the release, so the outcome arrives while
                // the counter shows somebody else. The messages are cleared after that, leaving
                // just the late one to compare.
                scan(otherBarcode);
                QCOMPARE(w.studentPanel->student(), other);
            }
            Messages::clearShown();
            held.release();
            QVERIFY(QTest::qWaitFor([] { return !UnresolvedSaves::instance().isWaiting(); }, 20000));
        } else {
            QVERIFY(handed.kode != 0);
            QCOMPARE(handed.nota, proposed);
            QCOMPARE(handed.balance, Money::rupiah(125000));
        }
        if (otherClerk)
            QCOMPARE(f.count("select count(*) from ttabungan where kode = $1 and nota = $2 and kodeuser <> $3",
                             {otherKode, proposed, clerk}), 1);
        // The user's key separates this clerk's deposit from the other's. Exactly one row also
        // shows that the delayed save was not stored twice.
        const RowSet mine = sql("select kode, nota from ttabungan where kodesiswa = $1 and kodeuser = $2",
                                {student, clerk});
        QCOMPARE(mine.rowCount(), 1);
        const qint64 kode = mine.value(0, "kode").toLongLong();
        const QString nota = mine.value(0, "nota").toString();
        QCOMPARE(nota == proposed, !otherClerk);
        const QStringList information = Messages::shownTexts(Messages::Kind::Information);
        // The message names the number stored, the proposed one or the next.
        QCOMPARE(information, QStringList{QStringLiteral("Tabungan, Debet %1 (%2): koneksi ke server sempat "
                                                         "terputus saat menyimpan; data tersimpan.")
                                              .arg(nota, name)});
        // Both deposits belong to the same student, so with the other clerk's the balance is 2 *
        // 125000 = 250000, although the list shows one movement of 125000.
        const Money balance = Money::rupiah(otherClerk ? 250000 : 125000);
        QCOMPARE(f.balance(student), balance.rupiah());
        if (otherStudent) {
            QCOMPARE(w.studentPanel->student(), other);
            QCOMPARE(w.movements->recordCount(), 0);
            QVERIFY(w.nota().isEmpty());
            QCOMPARE(w.balanceEdit->text(), Money().format());
            // Searching the other student again must not bring up the waiting movement; searching
            // its own student must. The checks after this block then hold for all four rows of the
            // test.
            scan(otherBarcode);
            QCOMPARE(w.movements->recordCount(), 0);
            QVERIFY(w.nota().isEmpty());
            scan(barcode);
            QCOMPARE(w.studentPanel->student(), student);
        }
        QCOMPARE(w.nota(), nota);
        QCOMPARE(w.movements->recordCount(), 1);
        QCOMPARE(w.movements->valueAt(0, "kode").toLongLong(), kode);
        QCOMPARE(w.movements->valueAt(0, "kodesiswa").toLongLong(), student);
        QCOMPARE(Money::fromVariant(w.movements->valueAt(0, "besar")), Money::rupiah(125000));
        QCOMPARE(w.balanceEdit->text(), balance.format());

        // "Print" gives the receipt of that deposit, for its own student.
        QTemporaryDir dir;
        const QString pdf = dir.filePath("kwitansi.pdf");
        QString error;
        QVERIFY2(w.receipt->exportPdf(pdf, &error), qPrintable(error));
        const QString text = pdfText(pdf, 1);
        QVERIFY2(text.contains("Kwitansi Pembayaran"), qPrintable(text));
        QVERIFY(text.contains(nota));
        QVERIFY(text.contains(QRegularExpression("Nama\\s+:\\s+" + QRegularExpression::escape(name))));
        // A deposit has no note of its own, so its receipt line reads "Debet" where a withdrawal
        // prints what the clerk typed.
        QVERIFY(text.contains(QRegularExpression("\\b1\\s+Debet\\s+125.000")));
        QVERIFY(text.contains(QRegularExpression("Total\\s+125.000")));
    }
};

QTEST_MAIN(TestSavingsWindows)
#include "test_savingswindows.moc"
