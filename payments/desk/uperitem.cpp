/*
 * Pays one item of a fee type, in full or in parts. Choosing a type queries the student's items
 * twice with the same keys: once for the second box and once for the grid. Choosing an item loads
 * its payments and takes the amount owed from the row already read into items, without asking the
 * server again. After a post both lists are reloaded and the item is put back.
 */
#include "payments/desk/uperitem.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/moneyedit.h"
#include "kit/queryhelpers.h"

namespace {

const PaymentEntryDialog::Kind kPerItem{
    "Tfperitem", "Transaksi Per Item", QSize(1040, 458), "isperitem", 0,
    "Uraian Pembayaran", "Silahkan Pilih Uraian Pembayaran", true,
};

} // namespace

Tfperitem::Tfperitem(const WindowContext &context, const ReceiptTarget &target, QWidget *parent)
    : PaymentEntryDialog(context, target, kPerItem, parent)
{
    items = new Dataset(QStringLiteral("adouraian"), this);
    setSecondList(items, QStringLiteral("dsuraian"), QStringLiteral("uraianpembayaran"),
                  QStringLiteral("kodeuraianpembayaran"));
    duesGrid->setColumns({{QStringLiteral("uraianpembayaran"), QStringLiteral("Uraian Pembayaran"), 120},
                          {QStringLiteral("besar"), QStringLiteral("Besar|Tagihan"), 80, GridFormat::Currency},
                          {QStringLiteral("potongan"), QStringLiteral("Besar|Potongan"), 80,
                           GridFormat::Currency},
                          {QStringLiteral("totalbayar"), QStringLiteral("Besar|Total Bayar"), 80,
                           GridFormat::Currency, true},
                          {QStringLiteral("tunggakan"), QStringLiteral("Besar|Tunggakan"), 80,
                           GridFormat::Currency, true}});
}

// Only the grid's query leaves out settled items. Of two items owing 50000 and 0, the box lists
// both and the grid shows the first.
void Tfperitem::loadItems()
{
    const QVariantList keys{target().placement, chosenType()};
    OpenQuery(context().connection(), items,
              QStringLiteral("select kodeuraianpembayaran, uraianpembayaran, tunggakan "
                             "from qrtunggakanperitem where kode = $1 and kodejenispembayaran = $2 "
                             "order by kodeuraianpembayaran"),
              keys);
    OpenQuery(context().connection(), dues,
              QStringLiteral("select uraianpembayaran, besar, potongan, totalbayar, tunggakan, dibayar "
                             "from qrtunggakanperitem where kode = $1 and kodejenispembayaran = $2 "
                             "and tunggakan > 0 order by kodeuraianpembayaran"),
              keys);
}

void Tfperitem::typeChosen()
{
    loadItems();
    // The history belongs to one item, so it stays empty, and the amount 0, until an item of the
    // new type is chosen.
    history->clear();
    secondBox->clearChoice();
    setOwed(Money());
}

void Tfperitem::secondChosen()
{
    loadItemHistory();
    // locate() moves items to the chosen row, which is the row value() then reads. Without a match
    // the amount becomes 0, not that of whichever row was current.
    const bool found = items->locate(QStringLiteral("kodeuraianpembayaran"), chosenSecond());
    setOwed(found ? Money::fromVariant(items->value(QStringLiteral("tunggakan"))) : Money());
}

PostedReceipt Tfperitem::postEntry(Money paid)
{
    return EntryStore(context().connection(), context().session).postPerItem(entryPayment(paid));
}

// The item owes less now; the choice stays for a further payment (the
// reload empties the box).
void Tfperitem::refresh()
{
    // Read before loadItems(), which empties the box.
    const QVariant item = chosenSecond();
    loadItems();
    secondBox->setKeyValue(item);
}
