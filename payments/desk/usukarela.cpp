/*
 * Takes a contribution to an item of a voluntary type. A change of type clears the grids, lists
 * the items set for the school and year and selects the first; a change of item reads its dues
 * row, its payments and the amount owed. This kind has no outstanding box, so setOwed() fills only
 * the amount to pay. After a post just the payments are read again.
 */
#include "payments/desk/usukarela.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/moneyedit.h"
#include "kit/queryhelpers.h"

namespace {

// Type 1 is the fixed "-" row of the voluntary lists: listed, never payable.
const PaymentEntryDialog::Kind kVoluntary{
    "Tfsukarela", "Transaksi Sukarela", QSize(655, 423), "issukarela", 1,
    "Uraian Pembayaran", "Silahkan Pilih Uraian Pembayaran", false,
};

} // namespace

Tfsukarela::Tfsukarela(const WindowContext &context, const ReceiptTarget &target, QWidget *parent)
    : PaymentEntryDialog(context, target, kVoluntary, parent)
{
    items = new Dataset(QStringLiteral("adouraian"), this);
    setSecondList(items, QStringLiteral("dsuraian"), QStringLiteral("uraianpembayaran"),
                  QStringLiteral("kodeuraianpembayaran"));
    duesGrid->setColumns({{QStringLiteral("uraianpembayaran"), QStringLiteral("Uraian Pembayaran"), 200}});
}

// The first item of the type is taken at once.
void Tfsukarela::typeChosen()
{
    dues->clear();
    history->clear();
    const Session &s = context().session;
    OpenQuery(context().connection(), items,
              QStringLiteral("select kodeuraianpembayaran, uraianpembayaran from qruraianlook "
                             "where kodesekolah = $1 and kodethnpelajaran = $2 "
                             "and kodejenispembayaran = $3 order by uraianpembayaran"),
              {s.school, s.year, chosenType()});
    // The null key for an empty list avoids reading a row that does not exist; post() asks for an
    // item as long as the key is null.
    secondBox->setKeyValue(items->isEmpty() ? QVariant()
                                            : items->valueAt(0, QStringLiteral("kodeuraianpembayaran")));
}

void Tfsukarela::secondChosen()
{
    // tunggakan is read only to propose an amount, as the grid has no column for it.
    OpenQuery(context().connection(), dues,
              QStringLiteral("select uraianpembayaran, tunggakan from qrtunggakanperitem "
                             "where kode = $1 and kodejenispembayaran = $2 and kodeuraianpembayaran = $3"),
              {target().placement, chosenType(), chosenSecond().toLongLong()});
    loadItemHistory();
    setOwed(Money::fromVariant(dues->value(QStringLiteral("tunggakan"))));
}

PostedReceipt Tfsukarela::postEntry(Money paid)
{
    return EntryStore(context().connection(), context().session).postVoluntary(entryPayment(paid));
}

// Leaves dues and the amount alone: there is no outstanding figure to renew, and emptying the
// amount box is up to post().
void Tfsukarela::refresh()
{
    loadItemHistory();
}
