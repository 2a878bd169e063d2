// The installment, per-item and voluntary dialogs as a cashier uses them:
// what they show as owed before and after a post, and that "Post" goes
// through the store's fresh figures.
#include "entryfixture.h"
#include "testcontext.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/language.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/moneyedit.h"
#include "payments/uangsuran.h"
#include "payments/uperitem.h"
#include "payments/usukarela.h"

#include <QPushButton>
#include <QtTest>

namespace {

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
        if (!dialog->loader->wait())
            qFatal("the dialog's load did not end");
        return dialog;
    }

    // Types the amount and posts; gives the warning shown, if any.
    QString post(PaymentEntryDialog *dialog, qint64 paid)
    {
        Messages::clearShown();
        dialog->paidEdit->setValue(Money::rupiah(paid));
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
        dialog->typeBox->setKeyValue(type);
        QVERIFY(!dialog->postButton->isEnabled());
        QVERIFY(dialog->loader->wait());
        QVERIFY(dialog->postButton->isEnabled());
        QCOMPARE(dialog->outstandingEdit->value(), Money::rupiah(400000));
        QCOMPARE(d.post(dialog.get(), 300000), QString());
        QVERIFY(dialog->loader->wait());
        QCOMPARE(dialog->outstandingEdit->value(), Money::rupiah(100000));
        QCOMPARE(dialog->history->recordCount(), 1);
        QCOMPARE(d.post(dialog.get(), 300000), "Pembayaran Lebih Besar Dari Tagihan");
        QCOMPARE(d.receipts.size(), 1);
        QCOMPARE(d.receipts.first().lines.rowCount(), 1);
    }

    // Choosing the item takes what it owes; the second part payment on the
    // same receipt is worded from what the server holds.
    void perItemTakesTheItemsRest()
    {
        Dialogs d;
        const QList<qint64> keys = d.addType("isperitem", "Buku", {150000});
        auto dialog = d.open<Tfperitem>();
        dialog->typeBox->setKeyValue(keys[0]);
        QCOMPARE(dialog->items->recordCount(), 1);
        dialog->secondBox->setKeyValue(keys[1]);
        QCOMPARE(dialog->outstandingEdit->value(), Money::rupiah(150000));
        QCOMPARE(d.post(dialog.get(), 50000), QString());
        QCOMPARE(dialog->outstandingEdit->value().rupiah(), 100000);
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
        dialog->typeBox->setKeyValue(1);
        QCOMPARE(d.post(dialog.get(), 5000), "Silahkan Pilih Jenis Pembayaran");
        dialog->typeBox->setKeyValue(keys[0]);
        QCOMPARE(dialog->secondBox->keyValue().toLongLong(), keys[1]);
        QCOMPARE(d.post(dialog.get(), 5000), QString());
        QCOMPARE(dialog->history->recordCount(), 1);
    }
};

QTEST_MAIN(TestEntryDialogs)
#include "test_entrydialogs.moc"
