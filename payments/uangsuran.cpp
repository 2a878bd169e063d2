/*
 * Takes an instalment on a payment type that still has arrears. Choosing a type loads its dues and
 * history through the loader, the balance found becomes the amount owed, and a post runs the same
 * load again to show what is left.
 */
#include "payments/uangsuran.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"

#include <QPushButton>

namespace {

PaymentEntryDialog::Kind installmentKind()
{
    PaymentEntryDialog::Kind kind{"Tfangsuran", "Transaksi Angsuran", QSize(880, 428), "isangsuran", 0,
                                  nullptr, nullptr, true};
    kind.typeLabel = "Transaksi Angsuran";
    return kind;
}

} // namespace

Tfangsuran::Tfangsuran(const WindowContext &context, const ReceiptTarget &target, QWidget *parent)
    : PaymentEntryDialog(context, target, installmentKind(), parent)
{
    showTypeDues();
}

void Tfangsuran::typeChosen()
{
    LoadPlan plan;
    // Posting stays off until the load ends well, so no instalment is entered against the balance
    // of the type shown before.
    plan.before([this] { postButton->setEnabled(false); });
    plan.query(duesSource(),
               QStringLiteral("select jenispembayaran, besar, potongan, totalbayar, tunggakan, dibayar "
                              "from qrtunggakanangsuran where kode = $1 and kodejenispembayaran = $2"),
               {target().placement, chosenType()});
    planTypeHistory(plan);
    plan.finish([this](const LoadResult &result) {
        setOwed(Money::fromVariant(dues->value(QStringLiteral("tunggakan"))));
        postButton->setEnabled(result.ok);
        if (m_reloadWhenDone) {
            m_reloadWhenDone = false;
            typeChosen();
        }
    });
    // When the loader refuses the plan, the choice is only remembered; the finish step then loads
    // once more, with whatever type is chosen by that time.
    if (!loader->start(plan))
        m_reloadWhenDone = true;
}

PostedReceipt Tfangsuran::postEntry()
{
    return EntryStore(context().connection(), context().session).postInstallment(entryPayment());
}

// What is still owed went down with the post.
void Tfangsuran::posted()
{
    typeChosen();
}
