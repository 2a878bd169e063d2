// The installment, per-item and voluntary dialogs as a cashier uses them:
// what they show as owed before and after a post, and that "Post" goes
// through the store's fresh figures.
#include "childnamed.h"
#include "entryfixture.h"
#include "faultproxy.h"
#include "testcontext.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/language.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/moneyedit.h"
#include "kit/oneshotaction.h"
#include "payments/desk/paymentstore.h"
#include "payments/desk/uangsuran.h"
#include "payments/desk/ubulanan.h"
#include "payments/desk/uperitem.h"
#include "payments/desk/usukarela.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QtTest>

namespace {

// The dialog's boxes and buttons, by their names; the second box and
// "Sisa Tagihan" are null where the kind has none.
struct EntryBoxes {
    explicit EntryBoxes(const QWidget *dialog)
        : typeBox(childNamed<LookupBox>(dialog, "cxLookupComboBox1")),
          secondBox(dialog->findChild<LookupBox *>("cxLookupComboBox2")),
          outstandingEdit(dialog->findChild<MoneyEdit *>("cxCurrencyEdit1")),
          paidEdit(childNamed<MoneyEdit>(dialog, "cxCurrencyEdit2")),
          postButton(childNamed<QPushButton>(dialog, "btnsimpan")),
          history(childNamed<Dataset>(dialog, "UniQuery1"))
    {
    }
    LookupBox *typeBox;
    LookupBox *secondBox;
    MoneyEdit *outstandingEdit;
    MoneyEdit *paidEdit;
    QPushButton *postButton;
    Dataset *history;
};

struct Dialogs : EntryFixture {
    TestContext context;
    ReceiptTarget target;
    QList<ReceiptOnScreen> receipts;

    Dialogs()
    {
        context.useSchool(QStringLiteral("DEMO"), QStringLiteral("2026/2027"));
        context.session().user = user;
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
        Messages::clearShown();
        target.placement = placement;
        target.date = kDay;
        target.counter = 1;
    }
    ~Dialogs() { Messages::clearResponder(); }

    template <class Dialog> std::unique_ptr<Dialog> open()
    {
        auto dialog = std::make_unique<Dialog>(context.context(), target);
        QObject::connect(dialog.get(), &PaymentEntryDialog::receiptChanged,
                         [this](const ReceiptOnScreen &r) { receipts << r; });
        dialog->show();
        if (!dialog->backgroundLoad()->wait())
            qFatal("the dialog's load did not end");
        return dialog;
    }

    // A dialog of the kind with a type of one item of 100,000 (or the fee)
    // chosen (the monthly one for its first month), "Dibayar" holding what is
    // owed.
    std::unique_ptr<PaymentEntryDialog> chosen(const QString &kind, qint64 fee = 100000)
    {
        std::unique_ptr<PaymentEntryDialog> dialog;
        const char *flag = kind == "monthly"       ? "isbulanan"
                           : kind == "installment" ? "isangsuran"
                           : kind == "per item"    ? "isperitem"
                                                   : "issukarela";
        const QList<qint64> keys = addType(flag, QStringLiteral("Biaya"), {fee});
        if (kind == "monthly")
            dialog = open<Tfbulanan>();
        else if (kind == "installment")
            dialog = open<Tfangsuran>();
        else if (kind == "per item")
            dialog = open<Tfperitem>();
        else
            dialog = open<Tfsukarela>();
        const EntryBoxes b(dialog.get());
        b.typeBox->setKeyValue(keys[0]);
        if (!dialog->backgroundLoad()->wait())
            qFatal("the type's load did not end");
        if (kind == "monthly")
            b.secondBox->setKeyValue(1);
        else if (kind == "per item")
            b.secondBox->setKeyValue(keys[1]);
        return dialog;
    }

    // Receipt lines of the placement written since the fixture was made.
    qint64 linesWritten() const { return lines() - linesBefore; }
    qint64 lines() const
    {
        return count("select count(*) from tdtransaksi d join tmtransaksi h on h.kode = d.kodemtransaksi "
                     "where h.kodeperiode = $1",
                     {placement});
    }
    const qint64 linesBefore = lines();

    // Types the amount and posts; gives the warning shown, if any.
    QString post(PaymentEntryDialog *dialog, qint64 paid)
    {
        Messages::clearShown();
        const EntryBoxes b(dialog);
        b.paidEdit->setValue(Money::rupiah(paid));
        dialog->post();
        QStringList texts;
        for (const Messages::Shown &m : Messages::shown())
            texts << m.text + m.detail;
        return texts.join('|');
    }
};

} // namespace

class TestEntryDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useIndonesian(*QCoreApplication::instance()); }

    // "Sisa Tagihan" goes down with each post, so 300000 twice against
    // 400000 is refused the second time; "Post" waits for the type's figures.
    void installmentOwedFollowsPosts()
    {
        Dialogs d;
        const qint64 type = d.addType("isangsuran", "Gedung", {400000}).first();
        auto dialog = d.open<Tfangsuran>();
        const EntryBoxes b(dialog.get());
        b.typeBox->setKeyValue(type);
        QVERIFY(!b.postButton->isEnabled());
        QVERIFY(dialog->backgroundLoad()->wait());
        QVERIFY(b.postButton->isEnabled());
        QCOMPARE(b.outstandingEdit->value(), Money::rupiah(400000));
        QCOMPARE(d.post(dialog.get(), 300000), QString());
        QVERIFY(dialog->backgroundLoad()->wait());
        QCOMPARE(b.outstandingEdit->value(), Money::rupiah(100000));
        QCOMPARE(b.history->recordCount(), 1);
        QCOMPARE(d.post(dialog.get(), 300000), "Pembayaran Lebih Besar Dari Tagihan");
        // The refusal shows the receipt again as the server read it: unchanged.
        QCOMPARE(d.receipts.size(), 2);
        QCOMPARE(d.receipts.last().receipt, d.receipts.first().receipt);
        QCOMPARE(d.receipts.first().lines.rowCount(), 1);
        QCOMPARE(d.receipts.last().lines.rowCount(), 1);
    }

    // Choosing the item takes what it owes; the second part payment on the
    // same receipt is worded from what the server holds.
    void perItemTakesTheItemsRest()
    {
        Dialogs d;
        const QList<qint64> keys = d.addType("isperitem", "Buku", {150000});
        auto dialog = d.open<Tfperitem>();
        const EntryBoxes b(dialog.get());
        b.typeBox->setKeyValue(keys[0]);
        QCOMPARE(dialog->items->recordCount(), 1);
        b.secondBox->setKeyValue(keys[1]);
        QCOMPARE(b.outstandingEdit->value(), Money::rupiah(150000));
        QCOMPARE(d.post(dialog.get(), 50000), QString());
        QCOMPARE(b.outstandingEdit->value().rupiah(), 100000);
        QCOMPARE(d.post(dialog.get(), 100000), QString());
        QCOMPARE(d.lineTexts(d.receipts.last().receipt).last().first(), "Pembayaran Buku A Angsuran ke 2");
        QCOMPARE(d.post(dialog.get(), 1), "Pembayaran Sudah Lunas");
    }

    // The type's first item is taken at once; the "-" type is not payable.
    void voluntaryGift()
    {
        Dialogs d;
        const QList<qint64> keys = d.addType("issukarela", "Derma", {0});
        auto dialog = d.open<Tfsukarela>();
        const EntryBoxes b(dialog.get());
        b.typeBox->setKeyValue(1);
        QCOMPARE(d.post(dialog.get(), 5000), "Silahkan Pilih Jenis Pembayaran");
        b.typeBox->setKeyValue(keys[0]);
        QCOMPARE(b.secondBox->keyValue().toLongLong(), keys[1]);
        QCOMPARE(d.post(dialog.get(), 5000), QString());
        QCOMPARE(b.history->recordCount(), 1);
    }

    // A fee of twelve digits shows whole in the dues grid of its dialog,
    // the footer sums too, with every column inside the grid.
    void twelveDigitFeeShowsWhole_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"monthly", "installment", "per item"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void twelveDigitFeeShowsWhole()
    {
        QFETCH(QString, kind);
        Dialogs d;
        auto dialog = d.chosen(kind, 999999999999);
        QCoreApplication::processEvents();
        const auto *grid = childNamed<DBGridEh>(dialog.get(), "DBGridEh2");
        QCOMPARE(grid->model()->rowCount(), 1);
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        const QFontMetrics cell(grid->font());
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
        for (int c = 0; c < grid->columns().size(); ++c) {
            const GridColumn &col = grid->columns()[c];
            QVERIFY2(grid->columnViewportPosition(c) + grid->columnWidth(c) <= grid->viewport()->width(),
                     qPrintable(col.title));
            if (col.format != GridFormat::Currency)
                continue;
            QVERIFY2(cell.horizontalAdvance(grid->cellText(0, col.field)) + 2 * margin <= grid->columnWidth(c),
                     qPrintable(col.title));
            if (col.footerSum)
                QVERIFY(cell.horizontalAdvance(grid->footerText(col.field)) + 7 <= grid->columnWidth(c));
        }
        QCOMPARE(grid->cellText(0, "totalbayar"), QLocale().toCurrencyString(999999999999.0, QString(), 0));
    }

    // One intended press posts once, in every entry dialog: a second click
    // 100 ms later, a second Space on the button, and clicks during a COMMIT
    // the server holds back 3 s (one delivered then, one queued for after).
    // "Dibayar" is emptied and "Post" waits for an edit of it, even to the
    // same amount. A COMMIT answered past the deadline is looked up, told
    // as stored, and pressing "Post" again adds nothing.
    void onePostPerPress_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("press");
        for (const char *kind : {"monthly", "installment", "per item", "voluntary"})
            for (const char *press : {"two clicks", "two spaces", "click during commit", "again after a late commit"})
                QTest::addRow("%s, %s", kind, press) << QString::fromLatin1(kind) << QString::fromLatin1(press);
    }
    void onePostPerPress()
    {
        QFETCH(QString, kind);
        QFETCH(QString, press);
        Dialogs d;
        FaultProxy proxy(d.db.tcpParams());
        auto dialog = d.chosen(kind);
        const EntryBoxes b(dialog.get());
        b.paidEdit->setValue(Money::rupiah(10000));
        QPushButton *postButton = b.postButton;
        QVERIFY(postButton->isEnabled());

        if (press == "two clicks") {
            QTest::mouseClick(postButton, Qt::LeftButton);
            QTest::qWait(100);
            QTest::mouseClick(postButton, Qt::LeftButton);
        } else if (press == "two spaces") {
            postButton->setFocus();
            QTest::keyClick(postButton, Qt::Key_Space);
            QTest::keyClick(postButton, Qt::Key_Space);
        } else if (press == "again after a late commit") {
            ConnectionParams late = proxy.params();
            late.statementTimeoutMs = 500;
            late.connectTimeoutS = 1;
            Connection::instance().setParams(late);
            // The Parse message of the statement "commit" itself.
            proxy.holdAt(QByteArray("\0commit\0", 8), FaultProxy::Hold::Answer);
            QTest::mouseClick(postButton, Qt::LeftButton);
            QCOMPARE(Messages::shown().size(), 1);
            // Named by the receipt the post was stored in.
            const QString nota = Connection(d.db.params())
                                     .query("select nota from tmtransaksi where kodeperiode = $1 order by kode desc limit 1", {d.placement})
                                     .scalar()
                                     .toString();
            QCOMPARE(Messages::shown().first().text,
                     QStringLiteral("Transaksi Pembayaran, nota %1: koneksi ke server sempat terputus saat "
                                    "menyimpan; data tersimpan.").arg(nota));
            QTest::mouseClick(postButton, Qt::LeftButton);
            QTest::keyClick(postButton, Qt::Key_Space);
            Connection::instance().setParams(d.db.params());
        } else {
            Connection::instance().setParams(proxy.params());
            proxy.holdAt("commit", FaultProxy::Hold::Answer);
            bool pressed = false;
            Connection::setWaitHook([&](int elapsedMs, bool done) {
                if (done || proxy.heldBytes() == 0)
                    return;
                if (!pressed) {
                    pressed = true;
                    QTest::mouseClick(postButton, Qt::LeftButton);
                    const QPointF at = QRectF(postButton->rect()).center();
                    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                        QCoreApplication::postEvent(
                            postButton, new QMouseEvent(type, at, postButton->mapToGlobal(at), Qt::LeftButton,
                                                        type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                         : Qt::NoButton,
                                                        Qt::NoModifier));
                }
                if (elapsedMs >= 3000)
                    proxy.release();
            });
            QTest::mouseClick(postButton, Qt::LeftButton);
            Connection::setWaitHook({});
            QCoreApplication::processEvents();
            Connection::instance().setParams(d.db.params());
            QVERIFY(pressed);
        }
        QCOMPARE(d.receipts.size(), 1);
        QCOMPARE(d.linesWritten(), 1);
        QVERIFY(b.paidEdit->text().isEmpty());
        QVERIFY(!postButton->isEnabled());

        // The same amount again, typed: a second equal payment is a new intent
        // (of another month: a receipt holds a month of a type once).
        QVERIFY(dialog->backgroundLoad()->wait());
        if (kind == "monthly") {
            b.secondBox->setKeyValue(2);
            b.paidEdit->clear();
            QVERIFY(postButton->isEnabled());   // a choice changed
        }
        b.paidEdit->setFocus();
        QTest::keyClicks(b.paidEdit, QStringLiteral("10000"));
        QVERIFY(postButton->isEnabled());
        QTest::mouseClick(postButton, Qt::LeftButton);
        QCOMPARE(d.linesWritten(), 2);
    }

    // Space on "Post" posts and puts the focus in "Dibayar"; a second Space
    // 100 ms later types a blank there, which is no new amount: "Post"
    // stays off and nothing more is written.
    void strayKeyAfterPost()
    {
        Dialogs d;
        auto dialog = d.chosen(QStringLiteral("voluntary"));
        const EntryBoxes b(dialog.get());
        QApplication::setActiveWindow(dialog.get());
        b.paidEdit->setValue(Money::rupiah(10000));
        b.postButton->setFocus();
        QTest::keyClick(b.postButton, Qt::Key_Space);
        QCOMPARE(d.linesWritten(), 1);
        QCOMPARE(QApplication::focusWidget(), b.paidEdit);
        QTest::qWait(100);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(!b.postButton->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(d.linesWritten(), 1);
        QVERIFY(dialog->isVisible());
    }

    // What the box holds is what is paid: a pasted "Rp 150.000,00" pays
    // 150,000; a text that is no amount is refused naming the box, writes
    // nothing and stays for correction.
    void amountReadAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("paid");   // 0: refused
        QTest::newRow("pasted with Rp and cents") << "Rp 150.000,00" << qint64(150000);
        QTest::newRow("exponent") << "1e20" << qint64(0);
        QTest::newRow("a 16th digit") << "1.234.567.890.123.456" << qint64(0);
        QTest::newRow("a fraction") << "2,50" << qint64(0);
    }
    void amountReadAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, paid);
        Dialogs d;
        auto dialog = d.chosen(QStringLiteral("voluntary"));
        const EntryBoxes b(dialog.get());
        b.paidEdit->selectAll();
        QGuiApplication::clipboard()->setText(typed);
        b.paidEdit->paste();
        QCOMPARE(b.paidEdit->text(), typed);
        Messages::clearShown();
        QTest::mouseClick(b.postButton, Qt::LeftButton);
        if (paid == 0) {
            QCOMPARE(Messages::shownTexts(Messages::Kind::Warning),
                     QStringList{"Isi Dibayar dengan angka yang benar"});
            QCOMPARE(d.linesWritten(), 0);
            QCOMPARE(b.paidEdit->text(), typed);
            QCOMPARE(dialog->focusWidget(), b.paidEdit);
            QVERIFY(b.postButton->isEnabled());
        } else {
            QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), QStringList());
            QCOMPARE(d.amounts(d.receipts.last().receipt), QList<qint64>{paid});
        }
    }

    // A receipt dated more than a year from today asks once when it is
    // posted; No writes nothing, Yes posts.
    void farDateAsksFirst()
    {
        Dialogs d;
        d.target.date = QDate::currentDate().addYears(2);
        auto dialog = d.chosen(QStringLiteral("voluntary"));
        const EntryBoxes b(dialog.get());
        for (const QString &answer : {QStringLiteral("No"), QStringLiteral("Yes")}) {
            Messages::clearShown();
            Messages::setResponder([answer](const Messages::Shown &s) {
                return s.kind == Messages::Kind::Confirmation ? answer : QString();
            });
            b.paidEdit->setValue(Money::rupiah(5000));
            dialog->post();
            QCOMPARE(Messages::shownTexts(Messages::Kind::Confirmation),
                     QStringList{QStringLiteral("Tanggal %1 lebih dari satu tahun dari hari ini. Lanjutkan?")
                                     .arg(d.target.date.toString("dd/MM/yyyy"))});
            QCOMPARE(d.linesWritten(), answer == "Yes" ? 1 : 0);
        }
    }

    // Two cashiers post the whole fee on the same new number at once: the
    // other one's post is stored first, this one's is refused, and the
    // receipt handed to the window and the history are what the server
    // holds, the other cashier's receipt under that number included.
    void refusalShowsTheReceiptStoredMeanwhile_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"monthly", "installment", "per item"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void refusalShowsTheReceiptStoredMeanwhile()
    {
        QFETCH(QString, kind);
        Dialogs d;
        auto dialog = d.chosen(kind);
        const EntryBoxes b(dialog.get());
        QVERIFY(dialog->backgroundLoad()->wait());
        QCOMPARE(b.history->recordCount(), 0);
        const qint64 type = d.count("select max(kode) from tmjenispembayaran");
        const qint64 item = d.count("select max(kode) from tmuraianpembayaran");
        Connection other(d.db.params());
        PostedReceipt theirs;
        if (kind == "monthly") {
            MonthlyPayment p;
            static_cast<HeaderRequest &>(p) = d.target;
            p.type = type;
            p.months = {1};
            p.paid = Money::rupiah(100000);
            theirs = PaymentStore(other, d.school, d.year, d.user).postMonthly(p);
        } else {
            EntryPayment p = d.entry(type, kind == "per item" ? item : 0, 100000);
            static_cast<HeaderRequest &>(p) = d.target;
            theirs = kind == "per item" ? d.entries(other).postPerItem(p) : d.entries(other).postInstallment(p);
        }
        QCOMPARE(theirs.refused, QString());
        QCOMPARE(theirs.counter, d.target.counter);

        QCOMPARE(d.post(dialog.get(), 100000), "Pembayaran Sudah Lunas");
        QCOMPARE(d.linesWritten(), 1);
        QCOMPARE(d.receipts.size(), 1);
        QCOMPARE(d.receipts.last().receipt, theirs.receipt);
        QCOMPARE(d.receipts.last().nota, theirs.nota);
        QCOMPARE(d.receipts.last().total, Money::rupiah(100000));
        QCOMPARE(d.receipts.last().lines.rowCount(), 1);
        QVERIFY(dialog->backgroundLoad()->wait());
        QCOMPARE(b.history->recordCount(), 1);
        QCOMPARE(b.history->valueAt(0, "debet").toDouble(), 100000.0);
        QCOMPARE(b.outstandingEdit->value(), Money());
    }

    // A refusal shows what the server read: another cashier paid part of
    // the installment meanwhile, so "Sisa Tagihan" follows and "Dibayar"
    // keeps what was typed.
    void refusalShowsWhatIsOwedNow()
    {
        Dialogs d;
        auto dialog = d.chosen(QStringLiteral("installment"));
        const EntryBoxes b(dialog.get());
        QCOMPARE(b.outstandingEdit->value(), Money::rupiah(100000));
        Connection other(d.db.params());
        EntryPayment elsewhere = d.entry(d.count("select max(kode) from tmjenispembayaran"), 0, 60000);
        elsewhere.date = kDay.addDays(1);
        QVERIFY(d.entries(other).postInstallment(elsewhere).refused.isEmpty());
        b.paidEdit->setText(QStringLiteral("50.000"));
        QCOMPARE(d.post(dialog.get(), 50000), "Pembayaran Lebih Besar Dari Tagihan");
        QCOMPARE(b.outstandingEdit->value(), Money::rupiah(40000));
        QCOMPARE(b.paidEdit->text(), QStringLiteral("50.000"));
    }
};

QTEST_MAIN(TestEntryDialogs)
#include "test_entrydialogs.moc"
