/*
 * Pays one monthly fee type for one month, on top of the shared entry dialog. The months load in
 * the background together with the types, and shown() then picks the first row. A change of either
 * box runs the dues query for type and month together, and the row it finds supplies the amount
 * owed. The base's post() calls postEntry() and afterwards refresh(), which reads dues and history
 * again.
 */
#include "payments/desk/ubulanan.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/moneyedit.h"
#include "kit/queryhelpers.h"

namespace {

const PaymentEntryDialog::Kind kMonthly{
    "Tfbulanan", "Transaksi Bulanan", QSize(880, 474), "isbulanan", 0,
    "Bulan", "Silahkan Pilih Bulan", true,
};

} // namespace

Tfbulanan::Tfbulanan(const WindowContext &context, const ReceiptTarget &target, QWidget *parent)
    : PaymentEntryDialog(context, target, kMonthly, parent)
{
    months = new Dataset(QStringLiteral("adobulan"), this);
    setSecondList(months, QStringLiteral("dsbulan"), QStringLiteral("bulan"));
    showTypeDues();
}

void Tfbulanan::planShow(LoadPlan &plan)
{
    plan.query(secondSource(), QStringLiteral("select kode, bulan from tmbulan order by kode"));
}

// The first month of the school year is chosen once the list is there.
void Tfbulanan::shown()
{
    if (months->recordCount() > 0)
        secondBox->setKeyValue(months->valueAt(0, QStringLiteral("kode")));
}

// The history depends on the type alone, so this reloads both, while a change of month reloads
// only the dues.
void Tfbulanan::typeChosen()
{
    loadDues();
    loadTypeHistory();
}

void Tfbulanan::secondChosen()
{
    loadDues();
}

void Tfbulanan::loadDues()
{
    const Session &s = context().session;
    // While no month is chosen its key converts to 0, and the query runs for month 0.
    OpenQuery(context().connection(), dues,
              QStringLiteral("select jenispembayaran, besar, potongan, totalbayar, tunggakan, dibayar "
                             "from qrtunggakanbulanan where kode = $1 and kodesekolah = $2 "
                             "and kodethnpelajaran = $3 and kodejenispembayaran = $4 and kodebulan = $5"),
              {target().placement, s.school, s.year, chosenType(), chosenSecond().toLongLong()});
    setOwed(Money::fromVariant(dues->value(QStringLiteral("tunggakan"))));
}

PostedReceipt Tfbulanan::postEntry(Money paid)
{
    const MonthlyPayment payment{target(), chosenType(), {chosenSecond().toLongLong()}, paid};
    return PaymentStore(context().connection(), context().session).postMonthly(payment);
}

// What is owed and paid, as the server holds them after a post.
void Tfbulanan::refresh()
{
    loadDues();
    loadTypeHistory();
}
