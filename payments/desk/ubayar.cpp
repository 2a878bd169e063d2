/*
 * Asks how a receipt is paid and hands the answer to the m_settle callback, which does the
 * settling. The channel picks one of three pages, and the page on view decides whether a cash
 * amount is read. settleOnce() closes the dialog on success; on a refusal it either closes, or
 * takes over the total and balance the callback returned so that the cashier can try again.
 * m_total must stay what the window shows, since it goes out with each settlement and the change
 * is worked out from it.
 */
#include "payments/desk/ubayar.h"

#include "data/dataset.h"
#include "kit/buttons.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/moneyedit.h"
#include "kit/oneshotaction.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

MoneyEdit *moneyBox(const QString &name, QWidget *parent, bool readOnly = false)
{
    auto *box = new MoneyEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    if (readOnly)
        showReadOnly(box);
    return box;
}

QWidget *page(QWidget *parent, const QString &label, QWidget *field)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QFormLayout(widget);
    layout->addRow(label, field);
    return widget;
}

} // namespace

Tfbayar::Tfbayar(const WindowContext &context, Dataset *channels, Money total, Money balance, Settle settle,
                 QWidget *parent)
    : FormDialog(parent, QStringLiteral("Tfbayar"), QStringLiteral("Bayar"), QSize(311, 339)),
      m_total(total), m_settle(std::move(settle))
{
    totalEdit = moneyBox(QStringLiteral("txttotal"), this, true);
    totalEdit->setValue(total);
    channelBox = new LookupBox(this);
    channelBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    channelBox->setDataSource(new DataSource(channels, QStringLiteral("dsmelalui"), this),
                              QStringLiteral("melalui"));

    paidEdit = moneyBox(QStringLiteral("txtdibayar"), this);
    paidEdit->setCaption(QStringLiteral("Dibayar"));
    // Set before textChanged is connected, because the handler writes to changeEdit, which does
    // not exist yet.
    paidEdit->setValue(total);
    changeEdit = moneyBox(QStringLiteral("txtkembali"), this, true);
    changeEdit->setValue(Money());
    // With a total of 150.000, typing 200.000 shows 50.000; an amount below the total shows 0
    // rather than a negative change.
    connect(paidEdit, &QLineEdit::textChanged, this,
            [this] { changeEdit->setValue(std::max(paidEdit->value() - m_total, Money())); });
    balanceEdit = moneyBox(QStringLiteral("txtsaldo"), this, true);
    balanceEdit->setValue(balance);
    bankReferenceEdit = new QLineEdit(this);
    bankReferenceEdit->setObjectName(QStringLiteral("txtnorefbank"));
    bankReferenceEdit->setMaxLength(50);

    auto *cash = new QWidget(this);
    auto *cashLayout = new QFormLayout(cash);
    cashLayout->addRow(QStringLiteral("Dibayar"), paidEdit);
    cashLayout->addRow(QStringLiteral("Kembali"), changeEdit);
    pages = new QStackedWidget(this);
    // The order of the pages matters: channelChosen() matches it to the channel's position in the
    // list, and settleOnce() takes index 0 for cash.
    pages->addWidget(cash);
    pages->addWidget(page(this, QStringLiteral("Saldo Tabungan"), balanceEdit));
    pages->addWidget(page(this, QStringLiteral("No. Referensi Bank"), bankReferenceEdit));
    // Connected once pages exists and before the first channel is set, so that channel can bring
    // up its page.
    connect(channelBox, &LookupBox::keyChanged, this, &Tfbayar::channelChosen);
    if (channels->recordCount() > 0)
        channelBox->setKeyValue(channels->valueAt(0, QStringLiteral("kode")));

    okButton = newBarButton(QStringLiteral("btnok"), QStringLiteral("Ok"), this);
    closeButton = newBarButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"), this);
    okAction = new OneShotAction(okButton, [this] { return settleOnce(); });
    okAction->waitForSavesOn(context.connection());
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Total "), totalEdit);
    top->addRow(QStringLiteral("System Pembayaran"), channelBox);
    auto *bar = new QHBoxLayout;
    bar->addWidget(okButton);
    bar->addStretch();
    bar->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages);
    layout->addStretch();
    layout->addLayout(bar);
}

// The page follows the channel's place in the list; a later channel leaves
// the page as it is.
void Tfbayar::channelChosen()
{
    const int position = channelBox->currentIndex();
    if (position >= 0 && position < pages->count())
        pages->setCurrentIndex(position);
}

Settlement Tfbayar::settlement() const
{
    // receipt and version stay at their defaults here. The amount is m_paid, which settleOnce()
    // fills first, not the box's text.
    Settlement s;
    s.total = m_total;
    s.channel = channelBox->keyValue().toLongLong();
    s.paid = m_paid;
    s.bankReference = bankReferenceEdit->text();
    return s;
}

void Tfbayar::showTotal(Money total)
{
    m_total = total;
    totalEdit->setValue(total);
    // The textChanged handler does not run when only the total changes, so the change is worked
    // out again.
    changeEdit->setValue(std::max(paidEdit->value() - m_total, Money()));
}

bool Tfbayar::settleOnce()
{
    // Cleared so an amount from an earlier cash try is not sent with another channel.
    m_paid = Money();
    if (pages->currentIndex() == 0) {
        const std::optional<Money> paid = paidEdit->read();
        if (!paid)
            return false;
        m_paid = *paid;
        // Not held at zero as in the box: 100.000 paid on 150.000 gives -50.000, which raises no
        // question and goes on to m_settle.
        const Money change = m_paid - m_total;
        if (change > kLargestNote
            && !Messages::ask(QStringLiteral("Kembali Rp %1. Lanjutkan?").arg(change.format()))) {
            paidEdit->setFocus();
            return false;
        }
    }
    const std::optional<SettledReceipt> settled = m_settle(settlement());
    // No result at all keeps the dialog open, with no message from here.
    if (!settled)
        return false;
    if (settled->settled) {
        accept();
        return true;
    }
    Messages::warning(settled->refused);
    // Refused before anything was read (a box left empty), or nothing left
    // to settle here: the window shows the receipt as it is.
    if (!settled->balance || settled->shown.settled || settled->shown.lines.isEmpty()) {
        reject();
        return false;
    }
    // Still payable: the next Ok sends this fresh total instead of the refused one.
    showTotal(settled->shown.total);
    balanceEdit->setValue(*settled->balance);
    paidEdit->setFocus();
    return false;
}
