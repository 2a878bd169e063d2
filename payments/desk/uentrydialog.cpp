/*
 * Runs the payment entry that the concrete dialogs share: choose a type and perhaps a second key,
 * enter an amount, post it into a receipt. FormShow() loads the lists in the background and only
 * then frees the post button. A change of a box calls typeChosen() or secondChosen(), where a
 * subclass fills the dues and history datasets and calls setOwed(). post() checks the input, hands
 * the amount to postEntry() inside guardedSave(), and takes the stored receipt into m_target so
 * that the next post goes into the same one. While m_posting is set, reloads neither refill the
 * amount nor release the button.
 */
#include "payments/desk/uentrydialog.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/buttons.h"
#include "kit/dbgrideh.h"
#include "kit/fardate.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/moneyedit.h"
#include "kit/oneshotaction.h"
#include "kit/queryhelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

PaymentEntryDialog::PaymentEntryDialog(const WindowContext &context, const ReceiptTarget &target,
                                       const Kind &kind, QWidget *parent)
    : FormDialog(parent, QString::fromLatin1(kind.className), QString::fromLatin1(kind.caption),
                 kind.size),
      m_context(context), m_target(target), m_kind(kind)
{
    types = new Dataset(QStringLiteral("adojenispembayaran"), this);
    m_typesSource = new DataSource(types, QStringLiteral("dsjenispembayaran"), this);
    dues = new Dataset(QStringLiteral("adodetail"), this);
    m_duesSource = new DataSource(dues, QStringLiteral("dsdetail"), this);
    history = new Dataset(QStringLiteral("UniQuery1"), this);
    m_historySource = new DataSource(history, QStringLiteral("UniDataSource1"), this);

    auto *inputs = new QFormLayout;
    typeBox = new LookupBox(this);
    typeBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    typeBox->setDataSource(m_typesSource, QStringLiteral("jenispembayaran"));
    typeBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    typeBox->setMinimumContentsLength(18);
    // typeChosen() is virtual: the signal reaches the subclass only after this constructor has
    // ended, and before that the empty base version would run.
    connect(typeBox, &LookupBox::keyChanged, this, [this] { guarded([this] { typeChosen(); }); });
    inputs->addRow(QString::fromLatin1(kind.typeLabel), typeBox);
    // Stays nullptr for a kind without a secondLabel; chosenSecond(), post() and the release loop
    // below test for that.
    secondBox = nullptr;
    if (kind.secondLabel) {
        secondBox = new LookupBox(this);
        secondBox->setObjectName(QStringLiteral("cxLookupComboBox2"));
        secondBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        secondBox->setMinimumContentsLength(18);
        connect(secondBox, &LookupBox::keyChanged, this, [this] { guarded([this] { secondChosen(); }); });
        inputs->addRow(QString::fromLatin1(kind.secondLabel), secondBox);
    }
    outstandingEdit = nullptr;
    if (kind.showsOutstanding) {
        outstandingEdit = new MoneyEdit(this);
        outstandingEdit->setObjectName(QStringLiteral("cxCurrencyEdit1"));
        outstandingEdit->setReadOnly(true);
        outstandingEdit->setStyleSheet(QStringLiteral("background: #e0e0e0"));
        inputs->addRow(QStringLiteral("Sisa Tagihan"), outstandingEdit);
    }
    paidEdit = new MoneyEdit(this);
    paidEdit->setObjectName(QStringLiteral("cxCurrencyEdit2"));
    paidEdit->setCaption(QStringLiteral("Dibayar"));
    inputs->addRow(QStringLiteral("Dibayar"), paidEdit);

    duesGrid = new DBGridEh(this);
    duesGrid->setObjectName(QStringLiteral("DBGridEh2"));
    duesGrid->setDataSource(m_duesSource);
    historyGrid = new DBGridEh(this);
    historyGrid->setObjectName(QStringLiteral("DBGridEh1"));
    historyGrid->setColumns({{QStringLiteral("tgl"), QStringLiteral("Tanggal"), 80, GridFormat::Date},
                             {QStringLiteral("ket1"), QStringLiteral("Keterangan"), 300, GridFormat::Memo},
                             {QStringLiteral("debet"), QStringLiteral("Besar"), 110,
                              GridFormat::Currency, true}});
    historyGrid->setDataSource(m_historySource);

    postButton = newButton(QStringLiteral("btnsimpan"), QStringLiteral("Post"), this);
    closeButton = newButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Keluar"), this);
    for (QPushButton *b : {postButton, closeButton}) {
        b->setFixedSize(89, 49);
        b->setAutoDefault(false);
    }
    postAction = new OneShotAction(postButton, [this] { return post(); });
    // After a successful post the button stays held until an amount is typed or a box changes, so
    // a second press does not repeat the payment.
    postAction->setHoldAfterDone(true);
    postAction->waitForSavesOn(m_context.connection());
    postAction->releaseOnTyping(paidEdit);
    for (LookupBox *box : {typeBox, secondBox})
        if (box)
            connect(box, &LookupBox::keyChanged, this, [this] {
                // A refresh() inside a post may set a box again, as Tfperitem does with its item;
                // that is no new choice by the cashier and must not free the button.
                if (!m_posting)
                    postAction->release();
            });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *panel = new QHBoxLayout;
    panel->addLayout(inputs);
    panel->addWidget(duesGrid, 1);
    auto *bar = new QHBoxLayout;
    bar->addWidget(postButton);
    bar->addStretch();
    bar->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addWidget(historyGrid, 1);
    layout->addLayout(bar);

    busyIndicator = new BusyIndicator(this);
    loader = new BackgroundLoad(this, busyIndicator, m_context.loadConnection());
}

void PaymentEntryDialog::setSecondList(Dataset *list, const QString &sourceName,
                                       const QString &nameField, const QString &keyField)
{
    // Needs secondBox, so only a kind with a secondLabel may call this.
    m_secondSource = new DataSource(list, sourceName, this);
    secondBox->setDataSource(m_secondSource, nameField, keyField);
}

void PaymentEntryDialog::showTypeDues()
{
    duesGrid->setColumns({{QStringLiteral("jenispembayaran"), QStringLiteral("Jenis Pembayaran"), 120},
                          {QStringLiteral("besar"), QStringLiteral("Besar|Tagihan"), 80, GridFormat::Currency},
                          {QStringLiteral("potongan"), QStringLiteral("Besar|Potongan"), 80,
                           GridFormat::Currency},
                          {QStringLiteral("totalbayar"), QStringLiteral("Besar|Total Bayar"), 80,
                           GridFormat::Currency, true}});
}

EntryPayment PaymentEntryDialog::entryPayment(Money paid) const
{
    return {m_target, chosenType(), chosenSecond().toLongLong(), paid};
}

namespace {

// Shared by the direct and the background load, so both bring the same rows. The parameters are
// school, placement and type, in that order. Sorting by kode after tgl keeps several payments of
// one day in a fixed order.
const QString kTypeHistory = QStringLiteral(
    "select tgl, ket1, debet, kodejenispembayaran, kode from qrlaporanpembayaran "
    "where kodesekolah = $1 and kodeperiode = $2 and kodejenispembayaran = $3 order by tgl, kode");

} // namespace

void PaymentEntryDialog::loadTypeHistory()
{
    OpenQuery(m_context.connection(), history, kTypeHistory, {m_context.session.school, m_target.placement, chosenType()});
}

void PaymentEntryDialog::planTypeHistory(LoadPlan &plan)
{
    plan.query(m_historySource, kTypeHistory,
               {m_context.session.school, m_target.placement, chosenType()});
}

void PaymentEntryDialog::loadItemHistory()
{
    OpenQuery(m_context.connection(), history,
              QStringLiteral("select tgl, ket1, debet, kodejenispembayaran, kode "
                             "from qrlaporanpembayaranperitem where kodeperiode = $1 "
                             "and kodejenispembayaran = $2 and kodeuraianpembayaran = $3 "
                             "order by tgl, kode"),
              {m_target.placement, chosenType(), chosenSecond().toLongLong()});
}

void PaymentEntryDialog::FormShow()
{
    // Emptied before the load starts, so rows from an earlier showing are not taken for those of
    // the new choice.
    dues->clear();
    history->clear();
    // Post waits for the lists: a choice from a half-loaded list is no choice.
    postAction->setAvailable(false);
    LoadPlan plan;
    // The flag column is put into the text because a column name cannot be a bound parameter; for
    // the monthly kind the condition reads "kodesekolah = $1 and isbulanan". The placeholder row
    // comes along whatever its school or flag: with placeholderType 1, row 1 is listed too.
    plan.query(m_typesSource,
               QStringLiteral("select kode, jenispembayaran from tmjenispembayaran "
                              "where kode = $2 or (kodesekolah = $1 and %1) order by kode")
                   .arg(QLatin1String(m_kind.typeFlag)),
               {m_context.session.school, m_kind.placeholderType});
    planShow(plan);
    plan.finish([this](const LoadResult &result) {
        // A failed load leaves the button unavailable, and shown() is not called, so a subclass
        // can count on its lists there.
        postAction->setAvailable(result.ok);
        if (result.ok)
            shown();
    });
    loader->start(plan);
}

// Gives 0 both for an empty box and for the placeholder row, so callers have one value to test.
// With placeholderType 1, key 1 becomes 0 and key 7 stays 7.
qint64 PaymentEntryDialog::chosenType() const
{
    const qint64 type = typeBox->keyValue().toLongLong();
    return type == m_kind.placeholderType ? 0 : type;
}

QVariant PaymentEntryDialog::chosenSecond() const
{
    return secondBox ? secondBox->keyValue() : QVariant();
}

// With 150000 owed, a choice made by the cashier puts 150000 into both boxes; the same call during
// a post changes only the outstanding one.
void PaymentEntryDialog::setOwed(Money owed)
{
    if (outstandingEdit)
        outstandingEdit->setValue(owed);
    if (!m_posting)
        paidEdit->setValue(owed);
}

// The checks run from the type to the receipt's date and stop at the first that fails, before
// anything is sent. True means the payment was stored within this call; one whose outcome becomes
// known only later is handled by the second callback and is not reported here.
bool PaymentEntryDialog::post()
{
    if (chosenType() == 0) {
        Messages::warning(QStringLiteral("Silahkan Pilih Jenis Pembayaran"));
        typeBox->setFocus();
        return false;
    }
    if (secondBox && chosenSecond().isNull()) {
        Messages::warning(QString::fromLatin1(m_kind.secondMissing));
        secondBox->setFocus();
        return false;
    }
    const std::optional<Money> paid = paidEdit->read();
    if (!paid)
        return false;
    if (*paid <= Money()) {
        Messages::warning(QStringLiteral("Isikan Besar Bayarnya"));
        paidEdit->setFocus();
        return false;
    }
    if (!confirmDateNearToday(m_target.date))
        return false;
    bool done = false;
    m_posting = true;
    // A copy, because a successful post overwrites m_target; the late callback needs the receipt
    // this post was aimed at to compare with.
    const ReceiptTarget posting = m_target;
    guardedSave(m_context.connection(), this, posting.subject(), [&] {
        const PostedReceipt result = postEntry(*paid);
        if (!result.refused.isEmpty()) {
            Messages::warning(result.refused);
            if (result.owed && outstandingEdit)
                outstandingEdit->setValue(*result.owed);
            // Refused too, the window and the history show what the server
            // holds: the receipt under this number may be another cashier's,
            // stored meanwhile. The dialog still posts into none but its own.
            if (result.shown.receipt != 0)
                emit receiptChanged(result.shown);
            refresh();
            paidEdit->setFocus();
            return;
        }
        if (result.renumbered)
            Messages::information(QStringLiteral("No. Nota %1 sudah dipakai kasir lain, nota ini menjadi %2")
                                      .arg(m_target.nota, result.nota));
        // From here on the dialog is bound to the stored receipt, and the next postEntry() carries
        // its key, counter and number. A refusal returns above and leaves m_target as it was.
        m_target.heldReceipt = result.receipt;
        m_target.counter = result.counter;
        m_target.nota = result.nota;
        emit receiptChanged(result.shown);
        // The owed figure in the result does not yet count this payment: 150000 owed and 100000
        // paid shows 50000. Paying more than was owed shows 0, not a negative amount.
        if (result.owed && outstandingEdit)
            outstandingEdit->setValue(std::max(*result.owed - *paid, Money()));
        // Must run while m_posting is still set, otherwise setOwed() would put the remaining debt
        // into the amount box.
        refresh();
        // Emptied, not refilled: a second press must not pay the rest.
        paidEdit->clear();
        done = true;
    }, [this, posting] {
        // Stored after all: as after a post, while the dialog still posts
        // into that receipt.
        if (!m_target.sameReceipt(posting))
            return;
        // The order matters. This can run after m_posting was reset, so the refresh inside may
        // refill the amount through setOwed() and release the button through a changed box;
        // clearing and holding afterwards undo both.
        reloadReceipt();
        paidEdit->clear();
        postAction->hold();
        paidEdit->setFocus();
    });
    m_posting = false;
    if (done)
        paidEdit->setFocus();
    return done;
}

// Looks the receipt up by placement, date and counter, not by key, because a post whose answer was
// lost may have created a receipt whose key the dialog was never told. If none is found, m_target
// stays as it is, but the window still gets the result of the read.
void PaymentEntryDialog::reloadReceipt()
{
    const ReceiptOnScreen stored = CashierReads(m_context.connection(), m_context.session)
                                       .receipt(m_target.placement, m_target.date, m_target.counter);
    if (stored.receipt != 0) {
        m_target.heldReceipt = stored.receipt;
        m_target.counter = stored.counter;
        m_target.nota = stored.nota;
    }
    emit receiptChanged(stored);
    refresh();
}
