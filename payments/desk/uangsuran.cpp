/*
 * Loads what the chosen installment type owes and hands a part payment to EntryStore. Choosing a
 * type and refreshing after a post both run loadType(); m_afterPost tells its finish step which of
 * the two asked. Post is unavailable while a load runs and comes back only when one succeeds.
 */
#include "payments/desk/uangsuran.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/moneyedit.h"
#include "kit/oneshotaction.h"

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
    m_afterPost = false;
    loadType();
}

void Tfangsuran::loadType()
{
    LoadPlan plan;
    plan.before([this] { postAction->setAvailable(false); });
    plan.query(duesSource(),
               QStringLiteral("select jenispembayaran, besar, potongan, totalbayar, tunggakan, dibayar "
                              "from qrtunggakanangsuran where kode = $1 and kodejenispembayaran = $2"),
               {target().placement, chosenType()});
    planTypeHistory(plan);
    plan.finish([this](const LoadResult &result) {
        const Money owed = Money::fromVariant(dues->value(QStringLiteral("tunggakan")));
        // After a post only "Sisa Tagihan" follows; "Dibayar" stays as it is.
        if (m_afterPost)
            outstandingEdit->setValue(owed);
        else
            setOwed(owed);
        postAction->setAvailable(result.ok);
        // A request turned down during this load is served now. loadType() reads chosenType()
        // afresh, so several changes in between cost one reload, for the last type.
        if (m_reloadWhenDone) {
            m_reloadWhenDone = false;
            loadType();
        }
    });
    // A refused start means a load is still running; its finish step picks the flag up.
    if (!loader->start(plan))
        m_reloadWhenDone = true;
}

PostedReceipt Tfangsuran::postEntry(Money paid)
{
    return EntryStore(context().connection(), context().session).postInstallment(entryPayment(paid));
}

// What is still owed and paid, as the server holds them after a post.
void Tfangsuran::refresh()
{
    m_afterPost = true;
    loadType();
}
